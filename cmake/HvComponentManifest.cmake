# hv_component_manifest(<target> PROGIDS <progIds...>)
# Writes <library>.manifest beside a component library: the classes it
# offers, each with a class id made from its ProgID, so that the component
# host can install the library without running any of its code.
function(hv_component_manifest target)
  cmake_parse_arguments(ARG "" "" "PROGIDS" ${ARGN})
  set(entries "")
  foreach(progid IN LISTS ARG_PROGIDS)
    string(UUID uuid NAMESPACE 6ba7b811-9dad-11d1-80b4-00c04fd430c8 NAME "urn:halvenor:class:${progid}"
           TYPE SHA1 UPPER)
    list(APPEND entries "    {\"progId\": \"${progid}\", \"classId\": \"{${uuid}}\"}")
  endforeach()
  list(JOIN entries ",\n" body)
  file(GENERATE OUTPUT "$<TARGET_FILE:${target}>.manifest"
       CONTENT "{\n  \"format\": \"halvenor-component-manifest/1\",\n  \"classes\": [\n${body}\n  ]\n}\n")
endfunction()
