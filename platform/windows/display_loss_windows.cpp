// Win32 has no display connection to lose, and another process cannot destroy
// TARNEK's window (only the thread that made a window can destroy it).
#include "platform/display_loss.h"

namespace tarnek::platform {

void end_process_on_display_loss() {}

bool end_process_on_window_loss(WindowHandle) { return true; }

}  // namespace tarnek::platform
