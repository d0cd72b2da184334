# hv_add_test(<name> [UNITY] SOURCES <files...> [SEPARATE <files...>] [LIBS <targets...>])
# One GoogleTest executable per module; its tests are registered with CTest.
# Every test program links hvtestsupport, whose main() pins time zone and
# locale and points ODBC and the settings store at temporary files first.
# UNITY compiles the sources together, a batch of them per unit: the
# GoogleTest and Qt templates they share are then instantiated once. A file
# whose helpers clash with another's by name is named under SEPARATE and
# compiled on its own.
function(hv_add_test name)
  if(NOT BUILD_TESTING)
    return()
  endif()
  cmake_parse_arguments(ARG "UNITY" "" "SOURCES;SEPARATE;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES} ${ARG_SEPARATE})
  hv_test_unity(${name} ${ARG_UNITY} "${ARG_SEPARATE}")
  target_link_libraries(${name} PRIVATE hvtestmain hvtestsupport GTest::gtest GTest::gmock ${ARG_LIBS})
  set_property(GLOBAL APPEND PROPERTY HV_TEST_PROGRAMS ${name})
  gtest_discover_tests(${name}
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()

# hv_add_gui_test(<name> [UNITY] SOURCES <files...> [SEPARATE <files...>] [LIBS <targets...>])
# As hv_add_test, for tests that build widgets: a QApplication on the
# offscreen platform.
function(hv_add_gui_test name)
  if(NOT BUILD_TESTING)
    return()
  endif()
  cmake_parse_arguments(ARG "UNITY" "" "SOURCES;SEPARATE;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES} ${ARG_SEPARATE})
  hv_test_unity(${name} ${ARG_UNITY} "${ARG_SEPARATE}")
  target_link_libraries(${name} PRIVATE hvtestguimain hvtestsupport GTest::gtest GTest::gmock Qt6::Test ${ARG_LIBS})
  set_property(GLOBAL APPEND PROPERTY HV_GUI_TEST_PROGRAMS ${name})
  gtest_discover_tests(${name}
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()

function(hv_test_unity name unity separate)
  if(NOT unity)
    return()
  endif()
  set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
  set_source_files_properties(${separate} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
  # A fixture in an anonymous namespace is no fault when its file is included into the batch's unit.
  target_compile_options(${name} PRIVATE -Wno-subobject-linkage)
endfunction()

if(BUILD_TESTING)
  find_package(GTest REQUIRED)
  include(GoogleTest)
endif()
