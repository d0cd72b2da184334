# hv_add_test(<name> SOURCES <files...> [LIBS <targets...>])
# One GoogleTest executable per module; its tests are registered with CTest.
# Every test program links hvtestsupport, whose main() pins time zone and
# locale and points ODBC and the settings store at temporary files first.
function(hv_add_test name)
  if(NOT BUILD_TESTING)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE hvtestmain hvtestsupport GTest::gtest GTest::gmock ${ARG_LIBS})
  set_property(GLOBAL APPEND PROPERTY HV_TEST_PROGRAMS ${name})
  gtest_discover_tests(${name}
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()

# hv_add_gui_test(<name> SOURCES <files...> [LIBS <targets...>])
# As hv_add_test, for tests that build widgets: a QApplication on the
# offscreen platform.
function(hv_add_gui_test name)
  if(NOT BUILD_TESTING)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE hvtestguimain hvtestsupport GTest::gtest GTest::gmock Qt6::Test ${ARG_LIBS})
  set_property(GLOBAL APPEND PROPERTY HV_GUI_TEST_PROGRAMS ${name})
  gtest_discover_tests(${name}
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()

if(BUILD_TESTING)
  find_package(GTest REQUIRED)
  include(GoogleTest)
endif()
