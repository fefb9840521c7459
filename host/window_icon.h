// TARNEK's icon as the window gives it to the desktop: the same picture as
// the icon files of the packages, drawn here from the window's own font and
// palette so that the program reads no file for it.
#pragma once

#include <vector>

#include "platform/window_identity.h"

namespace tarnek {

// The sizes a panel or task switcher picks from (16 to 128 pixels), smallest
// first.
std::vector<platform::WindowIconImage> window_icon_images();

// The window's class and icon: instance "tarnek", class "Tarnek" (the desktop
// entry's StartupWMClass).
platform::WindowIdentity tarnek_window_identity();

}  // namespace tarnek
