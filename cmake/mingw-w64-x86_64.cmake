# Cross-building TARNEK for 64-bit Windows with MinGW-w64. The -posix compilers
# are the ones whose C++ library has std::thread.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(mingw_triplet x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${mingw_triplet}-gcc-posix)
set(CMAKE_CXX_COMPILER ${mingw_triplet}-g++-posix)
set(CMAKE_RC_COMPILER ${mingw_triplet}-windres)

# Libraries, headers and packages come only from the MinGW sysroot and from
# the prefixes given in CMAKE_PREFIX_PATH (the cross-built freeglut, GLEW and
# GoogleTest), never from the build machine's own /usr; programs are the build
# machine's own.
set(CMAKE_FIND_ROOT_PATH /usr/${mingw_triplet} ${CMAKE_PREFIX_PATH})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# One self-contained .exe: no libgcc, libstdc++ or winpthread DLLs beside it.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# pkg-config (cairo for tarnek-plan) looks only into the cross-built prefixes
# and the MinGW sysroot, and gives what a static link needs.
set(pkg_config_dirs "")
foreach(prefix IN LISTS CMAKE_PREFIX_PATH)
  list(APPEND pkg_config_dirs ${prefix}/lib/pkgconfig)
endforeach()
list(APPEND pkg_config_dirs /usr/${mingw_triplet}/lib/pkgconfig)
list(JOIN pkg_config_dirs ":" pkg_config_path)
set(ENV{PKG_CONFIG_LIBDIR} "${pkg_config_path}")
set(ENV{PKG_CONFIG_PATH} "")
# The sysroot's own folders are the compiler's already; named again (zlib's
# .pc file does), they would come before the C++ library's own headers.
set(ENV{PKG_CONFIG_SYSTEM_INCLUDE_PATH} /usr/${mingw_triplet}/include)
set(ENV{PKG_CONFIG_SYSTEM_LIBRARY_PATH} /usr/${mingw_triplet}/lib)
set(PKG_CONFIG_ARGN --static)
