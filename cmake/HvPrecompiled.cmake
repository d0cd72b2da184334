# Precompiled headers: the standard, Qt and GoogleTest headers that nearly
# every unit includes are compiled once for each kind of unit and reused by
# every target of that kind. GCC takes a precompiled header only when it was
# made with the unit's code model (-fPIC for libraries, -fPIE for programs)
# and the same Qt modules, so there is one holder per kind; -Winvalid-pch
# says when a unit cannot use its header.
# HV_PRECOMPILE_HEADERS=OFF builds without them, to check that each file
# includes what it uses.
option(HV_PRECOMPILE_HEADERS "Precompile the common standard, Qt and GoogleTest headers" ON)

set(HV_PCH_CORE
  <algorithm> <cmath> <functional> <map> <memory> <optional> <string> <vector>
  <QByteArray> <QCoreApplication> <QDateTime> <QDir> <QFile> <QFileInfo> <QHash> <QList> <QObject>
  <QRegularExpression> <QString> <QStringList> <QTemporaryDir> <QVariant>)
set(HV_PCH_WIDGETS ${HV_PCH_CORE}
  <QAction> <QApplication> <QCheckBox> <QComboBox> <QDialog> <QGroupBox> <QHBoxLayout> <QHeaderView> <QImage>
  <QKeyEvent> <QLabel> <QLineEdit> <QPainter> <QPlainTextEdit> <QPushButton> <QTreeView> <QVBoxLayout> <QWidget>)

# hv_precompile_headers_of_all()
# Called once every target exists: gives each library of the project (made
# with hv_add_library) and each test program the holder of its kind.
function(hv_precompile_headers_of_all)
  if(NOT HV_PRECOMPILE_HEADERS)
    return()
  endif()
  set(holder_source ${PROJECT_SOURCE_DIR}/cmake/pchholder.cpp)

  add_library(hvpch_core OBJECT ${holder_source})
  target_link_libraries(hvpch_core PRIVATE Qt6::Core)
  target_precompile_headers(hvpch_core PRIVATE ${HV_PCH_CORE})

  add_library(hvpch_widgets OBJECT ${holder_source})
  target_link_libraries(hvpch_widgets PRIVATE Qt6::Widgets)
  target_precompile_headers(hvpch_widgets PRIVATE ${HV_PCH_WIDGETS})

  get_property(libraries GLOBAL PROPERTY HV_PRECOMPILED_TARGETS)
  foreach(target IN LISTS libraries)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "INTERFACE_LIBRARY")
      continue()
    endif()
    hv_links_qt_module(${target} Widgets widgets)
    hv_links_qt_module(${target} Core core)
    if(widgets)
      target_precompile_headers(${target} REUSE_FROM hvpch_widgets)
    elseif(core)
      target_precompile_headers(${target} REUSE_FROM hvpch_core)
    endif()
  endforeach()

  if(NOT BUILD_TESTING)
    return()
  endif()
  # The test programs' holders are programs themselves (-fPIE), never run.
  add_executable(hvpch_test ${holder_source})
  target_link_libraries(hvpch_test PRIVATE Qt6::Core GTest::gtest)
  target_precompile_headers(hvpch_test PRIVATE ${HV_PCH_CORE} <gtest/gtest.h>)

  # Without Qt6::Test and <QTest>: a header made with other definitions than
  # the unit's own is refused by GCC.
  add_executable(hvpch_guitest ${holder_source})
  target_link_libraries(hvpch_guitest PRIVATE Qt6::Widgets GTest::gtest)
  target_precompile_headers(hvpch_guitest PRIVATE ${HV_PCH_WIDGETS} <gtest/gtest.h>)
  set_target_properties(hvpch_test hvpch_guitest PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/pch)

  get_property(tests GLOBAL PROPERTY HV_TEST_PROGRAMS)
  foreach(target IN LISTS tests)
    target_precompile_headers(${target} REUSE_FROM hvpch_test)
  endforeach()
  get_property(tests GLOBAL PROPERTY HV_GUI_TEST_PROGRAMS)
  foreach(target IN LISTS tests)
    target_precompile_headers(${target} REUSE_FROM hvpch_guitest)
  endforeach()
endfunction()

# hv_links_qt_module(<target> <module> <result>)
# Whether the target links Qt6::<module>, directly or through the libraries it links.
function(hv_links_qt_module target module result)
  set(seen "")
  set(queue ${target})
  set(found FALSE)
  while(queue)
    list(POP_FRONT queue current)
    if(current IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${current})
    if(current STREQUAL "Qt6::${module}")
      set(found TRUE)
      break()
    endif()
    if(NOT TARGET ${current})
      continue()
    endif()
    get_target_property(imported ${current} IMPORTED)
    if(imported)
      continue()
    endif()
    get_target_property(type ${current} TYPE)
    set(links "")
    if(NOT type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(own ${current} LINK_LIBRARIES)
      if(own)
        list(APPEND links ${own})
      endif()
    endif()
    get_target_property(interface ${current} INTERFACE_LINK_LIBRARIES)
    if(interface)
      list(APPEND links ${interface})
    endif()
    foreach(link IN LISTS links)
      string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" link "${link}")
      list(APPEND queue ${link})
    endforeach()
  endwhile()
  set(${result} ${found} PARENT_SCOPE)
endfunction()
