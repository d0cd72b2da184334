# hv_add_library(<name> [SHARED|STATIC] <sources...>)
# A library of the project: every header is included from the repository root
# ("platform/odbc/...", "app/shell/..."), and Qt's meta-object code is made
# for whatever declares Q_OBJECT.
function(hv_add_library name)
  add_library(${name} ${ARGN})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  set_target_properties(${name} PROPERTIES AUTOMOC ON)
  if("${ARGV1}" STREQUAL "SHARED")
    install(TARGETS ${name} LIBRARY DESTINATION lib)
  endif()
endfunction()
