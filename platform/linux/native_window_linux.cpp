#include <GL/glx.h>

#include "platform/native_window.h"

namespace tarnek::platform {

// freeglut makes its X window itself the GLX drawable, so the current drawable
// is the window's X id.
WindowHandle current_native_window() { return static_cast<WindowHandle>(glXGetCurrentDrawable()); }

}  // namespace tarnek::platform
