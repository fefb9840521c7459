# tarnek_public_headers(target [PRIVATE header...])
# The headers among a library's sources are its public header set: a target
# that links the library includes them as "folder/name.h" from the
# repository's root. Those named PRIVATE are the library's own (they may
# include what it uses privately, such as cairo) and form a private set.
# With CMAKE_VERIFY_INTERFACE_HEADER_SETS on (the clang preset), the target
# all_verify_interface_header_sets compiles each public header alone against
# the library's usage requirements, so a public header that needs a library
# its target does not pass on fails there.
function(tarnek_public_headers target)
  cmake_parse_arguments(PARSE_ARGV 1 headers "" "" "PRIVATE")
  get_target_property(sources ${target} SOURCES)
  list(FILTER sources INCLUDE REGEX "\\.h$")
  if(headers_PRIVATE)
    list(REMOVE_ITEM sources ${headers_PRIVATE})
    target_sources(${target} PRIVATE FILE_SET private_headers TYPE HEADERS
      BASE_DIRS ${PROJECT_SOURCE_DIR} FILES ${headers_PRIVATE})
  endif()
  target_sources(${target} PUBLIC FILE_SET HEADERS BASE_DIRS ${PROJECT_SOURCE_DIR}
    FILES ${sources} ${headers_UNPARSED_ARGUMENTS})
endfunction()
