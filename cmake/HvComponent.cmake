# The version header, made once from the project's version: hvversion.h for
# any target that links hvversion.
configure_file(${CMAKE_CURRENT_LIST_DIR}/version.h.in ${PROJECT_BINARY_DIR}/generated/hvversion.h @ONLY)
add_library(hvversion INTERFACE)
target_include_directories(hvversion INTERFACE ${PROJECT_BINARY_DIR}/generated)

# hv_add_component(<name> SOURCES <files...> [PUBLIC <targets...>] [PRIVATE <targets...>])
# A component library (HVCorvenaData, HVCorvenaBusiness, HVlogonDBdata,
# HVlogonDBbusiness): a shared library, loaded by component creation, that
# reports the project's version.
function(hv_add_component name)
  cmake_parse_arguments(ARG "" "" "SOURCES;PUBLIC;PRIVATE" ${ARGN})
  hv_add_library(${name} SHARED ${ARG_SOURCES})
  target_link_libraries(${name} PUBLIC ${ARG_PUBLIC} PRIVATE hvversion ${ARG_PRIVATE})
endfunction()
