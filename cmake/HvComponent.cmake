# The version header, made once from the project's version: hvversion.h for
# any target that links hvversion.
configure_file(${CMAKE_CURRENT_LIST_DIR}/version.h.in ${PROJECT_BINARY_DIR}/generated/hvversion.h @ONLY)
add_library(hvversion INTERFACE)
target_include_directories(hvversion INTERFACE ${PROJECT_BINARY_DIR}/generated)

# The registry file of the build tree: programs in bin/ read ../lib/hvcomponents.ini.
set(HV_BUILD_COMPONENT_REGISTRY ${CMAKE_LIBRARY_OUTPUT_DIRECTORY}/hvcomponents.ini)

# hv_add_component(<name> SOURCES <files...> [PUBLIC <targets...>] [PRIVATE <targets...>])
# A component library (HVCorvenaData, HVCorvenaBusiness, HVlogonDBdata,
# HVlogonDBbusiness, ...): a shared library, loaded by component creation
# through the registry, that reports the project's version. Every build
# registers its classes in the build tree's registry, and the install in the
# installed one, so a new component needs nothing more than this call.
function(hv_add_component name)
  cmake_parse_arguments(ARG "" "" "SOURCES;PUBLIC;PRIVATE" ${ARGN})
  hv_add_library(${name} SHARED ${ARG_SOURCES})
  target_link_libraries(${name} PUBLIC ${ARG_PUBLIC} PRIVATE hvversion ${ARG_PRIVATE})
  hv_register_component(${name})
endfunction()

# hv_register_component(<name>)
# Registers the classes of a shared library of the project (a component, or
# the control library whose controls hosts create by ProgID) in the build
# tree's registry at every build, and in the installed registry at install.
function(hv_register_component name)
  add_dependencies(${name} HVregister)
  add_custom_command(TARGET ${name} POST_BUILD
    COMMAND HVregister -s --registry ${HV_BUILD_COMPONENT_REGISTRY} $<TARGET_FILE:${name}>
    VERBATIM)
  # DESTDIR stages the install: the registry is written there but names the
  # library where it will finally be.
  install(CODE "
    set(hv_stage \"\$ENV{DESTDIR}\")
    set(hv_root_arguments)
    if(hv_stage)
      set(hv_root_arguments --root \"\${hv_stage}\")
    endif()
    execute_process(COMMAND \"$<TARGET_FILE:HVregister>\" -s \${hv_root_arguments}
                            --registry \"\${hv_stage}\${CMAKE_INSTALL_PREFIX}/lib/hvcomponents.ini\"
                            \"\${hv_stage}\${CMAKE_INSTALL_PREFIX}/lib/$<TARGET_FILE_NAME:${name}>\"
                    RESULT_VARIABLE hv_register_result)
    if(NOT hv_register_result EQUAL 0)
      message(FATAL_ERROR \"${name} could not be registered\")
    endif()")
endfunction()
