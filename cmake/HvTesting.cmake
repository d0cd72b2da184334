# hv_add_test(<name> [UNITY] [BATCHES <n>] SOURCES <files...> [SEPARATE <files...>] [LIBS <targets...>])
# One GoogleTest executable per module. Every test program links
# hvtestsupport, whose main() pins time zone and locale and points ODBC and
# the settings store at temporary files first.
# UNITY compiles the sources together, a batch of them per unit: the
# GoogleTest and Qt templates they share are then instantiated once. A file
# whose helpers clash with another's by name is named under SEPARATE and
# compiled on its own.
# Its tests are registered with CTest in batches, and one by one for
# "ctest -C each" (see hv_register_tests).
function(hv_add_test name)
  if(NOT BUILD_TESTING)
    return()
  endif()
  cmake_parse_arguments(ARG "UNITY" "BATCHES" "SOURCES;SEPARATE;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES} ${ARG_SEPARATE})
  hv_test_unity(${name} ${ARG_UNITY} "${ARG_SEPARATE}")
  target_link_libraries(${name} PRIVATE hvtestmain hvtestsupport GTest::gtest GTest::gmock ${ARG_LIBS})
  set_property(GLOBAL APPEND PROPERTY HV_TEST_PROGRAMS ${name})
  hv_register_tests(${name} "${ARG_BATCHES}")
endfunction()

# hv_add_gui_test(<name> [UNITY] [BATCHES <n>] SOURCES <files...> [SEPARATE <files...>] [LIBS <targets...>])
# As hv_add_test, for tests that build widgets: a QApplication on the
# offscreen platform.
function(hv_add_gui_test name)
  if(NOT BUILD_TESTING)
    return()
  endif()
  cmake_parse_arguments(ARG "UNITY" "BATCHES" "SOURCES;SEPARATE;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES} ${ARG_SEPARATE})
  hv_test_unity(${name} ${ARG_UNITY} "${ARG_SEPARATE}")
  target_link_libraries(${name} PRIVATE hvtestguimain hvtestsupport GTest::gtest GTest::gmock Qt6::Test ${ARG_LIBS})
  set_property(GLOBAL APPEND PROPERTY HV_GUI_TEST_PROGRAMS ${name})
  hv_register_tests(${name} "${ARG_BATCHES}")
endfunction()

# A program's tests in <batches> processes (GoogleTest's shards, 1 by
# default), named <program>:<i>/<batches> and labelled "batch": what a plain
# ctest runs. Starting a process (loading its libraries, a server backend for
# each connection) cost more than most tests; a batch of five seconds or so
# keeps the run's tail short on eight cores.
# Each test alone, in a process of its own, under its GoogleTest name and
# labelled "each", is there when ctest is given the configuration "each"
# (ctest -C each -R <name>). Registering both always made a plain ctest run
# every test twice.
function(hv_register_tests name batches)
  if(NOT batches)
    set(batches 1)
  endif()
  get_property(kept DIRECTORY PROPERTY TEST_INCLUDE_FILES)
  gtest_discover_tests(${name}
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" LABELS each)
  # The discovered tests' include file is taken back and read only under "each".
  get_property(discovered DIRECTORY PROPERTY TEST_INCLUDE_FILES)
  if(kept)
    list(REMOVE_ITEM discovered ${kept})
  endif()
  set_property(DIRECTORY PROPERTY TEST_INCLUDE_FILES ${kept})

  set(content "if(CTEST_CONFIGURATION_TYPE MATCHES \"^[Ee][Aa][Cc][Hh]$\")\n")
  foreach(file IN LISTS discovered)
    string(APPEND content "  include(\"${file}\")\n")
  endforeach()
  string(APPEND content "else()\n")
  math(EXPR last "${batches} - 1")
  foreach(index RANGE ${last})
    math(EXPR number "${index} + 1")
    set(test "[=[${name}:${number}/${batches}]=]")
    string(APPEND content
      "  add_test(${test} \"$<TARGET_FILE:${name}>\")\n"
      "  set_tests_properties(${test} PROPERTIES LABELS batch"
      " WORKING_DIRECTORY \"${CMAKE_CURRENT_BINARY_DIR}\""
      " ENVIRONMENT \"QT_QPA_PLATFORM=offscreen;GTEST_TOTAL_SHARDS=${batches};GTEST_SHARD_INDEX=${index}\")\n")
  endforeach()
  string(APPEND content "endif()\n")
  set(register ${CMAKE_CURRENT_BINARY_DIR}/${name}_register.cmake)
  file(GENERATE OUTPUT ${register} CONTENT "${content}")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${register})
endfunction()

function(hv_test_unity name unity separate)
  if(NOT unity)
    return()
  endif()
  # Our own batch files rather than CMake's: those include each source by its
  # absolute path, so no other clone of the sources ever hit the compiler
  # cache with them. These include it from the repository root.
  get_target_property(sources ${name} SOURCES)
  set(batch "")
  set(count 0)
  set(index 0)
  set(units "")
  foreach(source IN LISTS sources)
    if(source IN_LIST separate OR NOT source MATCHES "\\.cpp$")
      continue()
    endif()
    cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR} OUTPUT_VARIABLE path)
    cmake_path(RELATIVE_PATH path BASE_DIRECTORY ${PROJECT_SOURCE_DIR})
    string(APPEND batch "#include \"${path}\"\n")
    set_source_files_properties(${source} PROPERTIES HEADER_FILE_ONLY ON)
    math(EXPR count "${count} + 1")
    if(count EQUAL 8)
      set(unit ${CMAKE_CURRENT_BINARY_DIR}/${name}_batch${index}.cpp)
      file(GENERATE OUTPUT ${unit} CONTENT "${batch}")
      list(APPEND units ${unit})
      set(batch "")
      set(count 0)
      math(EXPR index "${index} + 1")
    endif()
  endforeach()
  if(count GREATER 0)
    set(unit ${CMAKE_CURRENT_BINARY_DIR}/${name}_batch${index}.cpp)
    file(GENERATE OUTPUT ${unit} CONTENT "${batch}")
    list(APPEND units ${unit})
  endif()
  target_sources(${name} PRIVATE ${units})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  # A fixture in an anonymous namespace is no fault when its file is included into the batch's unit.
  target_compile_options(${name} PRIVATE -Wno-subobject-linkage)
endfunction()

if(BUILD_TESTING)
  find_package(GTest REQUIRED)
  include(GoogleTest)
endif()
