// On Windows freeglut registers the window's class itself and gives it the
// icon named GLUT_ICON in the program file's resources (tarnek.rc), so there
// is nothing left to set.
#include "platform/window_identity.h"

namespace tarnek::platform {

bool set_window_identity(WindowHandle, const WindowIdentity&) { return true; }

}  // namespace tarnek::platform
