#include "platform/linux/sdl_library.h"

#include <dlfcn.h>

#include <optional>

namespace tarnek::platform {

namespace {

// The runtime library of Debian's libsdl2-2.0-0, the one the headers describe.
constexpr const char* sdl_file = "libSDL2-2.0.so.0";

template <typename Function>
bool resolve(void* library, const char* name, Function& function) {
    void* const symbol = dlsym(library, name);
    function = reinterpret_cast<Function>(symbol);
    return symbol != nullptr;
}

std::optional<SdlLibrary> load() {
    void* const library = dlopen(sdl_file, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) return std::nullopt;
    SdlLibrary sdl;
    const bool all = resolve(library, "SDL_SetHintWithPriority", sdl.set_hint_with_priority) &&
                     resolve(library, "SDL_InitSubSystem", sdl.init_sub_system) &&
                     resolve(library, "SDL_CreateWindowFrom", sdl.create_window_from) &&
                     resolve(library, "SDL_ShowMessageBox", sdl.show_message_box);
    // Never closed: SDL keeps state for the life of the process.
    if (!all) return std::nullopt;
    return sdl;
}

}  // namespace

const SdlLibrary* sdl_library() {
    static const std::optional<SdlLibrary> sdl = load();
    return sdl ? &*sdl : nullptr;
}

}  // namespace tarnek::platform
