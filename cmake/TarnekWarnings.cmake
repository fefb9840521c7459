# Options every target of our own code gets: strict warnings, and floating point
# exactly as written (no contraction into fused multiply-add, no fast-math).
function(tarnek_code_options target)
  target_compile_options(${target} PRIVATE
    -Wall -Wextra -Wpedantic -Wshadow -Wconversion
    -Wnon-virtual-dtor -Wold-style-cast -Werror
    -ffp-contract=off -fno-fast-math)
endfunction()
