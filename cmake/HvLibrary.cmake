# hv_add_library(<name> [SHARED|STATIC|OBJECT|MODULE|INTERFACE] <sources...>)
# A library of the project: every header is included from the repository root
# ("platform/odbc/...", "app/shell/..."), and Qt's meta-object code is made
# for whatever declares Q_OBJECT.
function(hv_add_library name)
  add_library(${name} ${ARGN})
  if("${ARGV1}" STREQUAL "INTERFACE")
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    return()
  endif()
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  hv_automoc_where_needed(${name})
  if("${ARGV1}" STREQUAL "SHARED")
    install(TARGETS ${name} LIBRARY DESTINATION lib)
  endif()
  set_property(GLOBAL APPEND PROPERTY HV_PRECOMPILED_TARGETS ${name})
endfunction()

# Runs moc for a target only when one of its sources, or the header of the
# same name beside one, declares a meta-object: every AUTOMOC target costs a
# scan step and a compiled unit of its own.
function(hv_automoc_where_needed target)
  get_target_property(sources ${target} SOURCES)
  get_target_property(dir ${target} SOURCE_DIR)
  foreach(source IN LISTS sources)
    cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${dir} OUTPUT_VARIABLE path)
    set(candidates ${path})
    if(path MATCHES "\\.cpp$")
      string(REGEX REPLACE "\\.cpp$" ".h" header ${path})
      list(APPEND candidates ${header})
    endif()
    foreach(candidate IN LISTS candidates)
      if(EXISTS ${candidate})
        file(STRINGS ${candidate} hits REGEX "Q_OBJECT|Q_GADGET|Q_NAMESPACE" LIMIT_COUNT 1)
        if(hits)
          set_target_properties(${target} PROPERTIES AUTOMOC ON)
          return()
        endif()
      endif()
    endforeach()
  endforeach()
endfunction()

# hv_build_paths(<target> <function> <path> [<function> <path> ...])
# Paths of this build (programs, libraries, source folders) that a target's
# code needs, as functions `const char *hv::build::<function>()` declared in
# "buildpaths.h". An absolute path on the compile line would make the compiler
# cache miss for every unit of the target in every new clone; this way only
# one small generated unit carries them. Generator expressions are allowed.
function(hv_build_paths target)
  set(folder ${CMAKE_CURRENT_BINARY_DIR}/${target}_paths)
  set(declarations "")
  set(definitions "")
  set(args ${ARGN})
  list(LENGTH args count)
  math(EXPR last "${count} - 1")
  foreach(i RANGE 0 ${last} 2)
    math(EXPR j "${i} + 1")
    list(GET args ${i} function)
    list(GET args ${j} path)
    string(APPEND declarations "const char *${function}();\n")
    string(APPEND definitions "const char *${function}()\n{\n    return \"${path}\";\n}\n")
  endforeach()
  file(GENERATE OUTPUT ${folder}/buildpaths.h
       CONTENT "#pragma once\n\n// Generated: this build's own paths.\nnamespace hv::build {\n${declarations}}\n")
  file(GENERATE OUTPUT ${folder}/buildpaths.cpp
       CONTENT "// Generated: this build's own paths.\n#include \"buildpaths.h\"\n\nnamespace hv::build {\n${definitions}}\n")
  target_sources(${target} PRIVATE ${folder}/buildpaths.cpp)
  target_include_directories(${target} PRIVATE ${folder})
endfunction()
