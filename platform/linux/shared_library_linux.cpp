#include <dlfcn.h>

#include "platform/shared_library.h"

namespace tarnek::platform {

// Never closed: the program keeps using the library until it ends.
void* open_shared_library(const char* file) { return dlopen(file, RTLD_NOW | RTLD_LOCAL); }

void* shared_library_function(void* library, const char* name) { return dlsym(library, name); }

}  // namespace tarnek::platform
