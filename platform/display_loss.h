// The display lost under a running program: the X server going away, or the
// program window destroyed by another client. Either way nothing more can be
// shown or typed, so the process ends at once with status 1, through the one
// end of the process (end_process), however many threads notice it.
#pragma once

#include "platform/message_box.h"

namespace tarnek::platform {

// From now on a lost connection to the display, on any of the process's
// connections (the window's, the key state's, the message boxes'), ends the
// process with status 1, and a write to a lost connection no longer ends it
// by a signal. Called once at start-up, before the first connection.
void end_process_on_display_loss();

// From now on the destruction of `window` by anyone but this process ends the
// process with status 1. Runs on the window thread with the window's GL
// context current; false when the platform could not arrange it.
bool end_process_on_window_loss(WindowHandle window);

}  // namespace tarnek::platform
