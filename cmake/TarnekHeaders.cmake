# tarnek_public_headers(target [header...])
# The headers among a library's sources, and those named here, are its public
# header set: a target that links the library includes them as
# "folder/name.h" from the repository's root. With
# CMAKE_VERIFY_INTERFACE_HEADER_SETS on (the clang preset), the target
# all_verify_interface_header_sets compiles each header alone against the
# library's own usage requirements, so a header that needs a library its
# target does not declare fails there.
function(tarnek_public_headers target)
  get_target_property(sources ${target} SOURCES)
  list(FILTER sources INCLUDE REGEX "\\.h$")
  target_sources(${target} PUBLIC FILE_SET HEADERS BASE_DIRS ${PROJECT_SOURCE_DIR}
    FILES ${sources} ${ARGN})
endfunction()
