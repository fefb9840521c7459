#include <windows.h>

#include "platform/shared_library.h"

namespace tarnek::platform {

// Never freed: the program keeps using the library until it ends.
void* open_shared_library(const char* file) { return LoadLibraryA(file); }

void* shared_library_function(void* library, const char* name) {
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(library), name));
}

}  // namespace tarnek::platform
