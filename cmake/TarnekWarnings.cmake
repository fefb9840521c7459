# Options every target of our own code gets: strict warnings, and floating point
# exactly as written (no contraction into fused multiply-add, no fast-math).
# Warnings become errors where the project's own builds run (the presets and
# CI turn TARNEK_WARNINGS_AS_ERRORS on); a user's build with other compilers
# or flags still gets the warnings but is not stopped by them.
option(TARNEK_WARNINGS_AS_ERRORS "Treat compiler warnings as errors" OFF)

function(tarnek_code_options target)
  target_compile_options(${target} PRIVATE
    -Wall -Wextra -Wpedantic -Wshadow -Wconversion
    -Wnon-virtual-dtor -Wold-style-cast
    -ffp-contract=off -fno-fast-math)
  if(TARNEK_WARNINGS_AS_ERRORS)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()
