// Shared libraries opened while the program runs, for a library that only one
// rarely used part of a program needs: linked, it would be mapped (with all
// it pulls in) at every start, and the program could not start without it.
#pragma once

namespace tarnek::platform {

// The library of that file name, opened once and kept for the life of the
// process; nullptr when the system cannot open it.
void* open_shared_library(const char* file);

// The address of the function `name` in an open library; nullptr when it has
// none of that name.
void* shared_library_function(void* library, const char* name);

}  // namespace tarnek::platform
