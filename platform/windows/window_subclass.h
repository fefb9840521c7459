// The program window's own window procedure, put in front of freeglut's.
//
// freeglut's Win32 backend destroys its window on WM_CLOSE and reports no
// Pause, Break, Scroll Lock or Caps Lock key. A subclass sees every message
// first: it keeps the window on close, notes damage, and hands on the keys
// freeglut drops before passing each message on. All of it runs on the window
// thread, which owns the window and pumps its messages.
#pragma once

#include <windows.h>

#include "platform/window_events.h"
#include "platform/window_keys.h"

namespace tarnek::platform::windows {

// Puts the subclass in place once; later calls only check the window.
bool subclass_window(HWND window);

void set_close_handler(CloseHandler on_close);
void start_collecting_keys();

// Hands the key events collected so far to `handler`, oldest first, and
// from then on every new one as the window procedure sees it, so that Pause,
// Break and Scroll Lock keep their order among the keys freeglut reports.
void drain_collected_keys(WindowKeyHandler handler);

// True once after a WM_PAINT since the last call. Starts true.
bool take_damage();

}  // namespace tarnek::platform::windows
