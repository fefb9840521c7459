// The window: created by freeglut on the window thread, titled "Untitled",
// 640 x 400, with every callback the host needs.
#pragma once

namespace tarnek {

// Initialises freeglut with the command line, opens the window, records it as
// the owner of message boxes, loads the OpenGL entry points and registers the
// callbacks. Ends the process with status 1 when the display mode is not
// available.
void open_window(int& argc, char** argv);

// Runs the window's event loop; never returns.
[[noreturn]] void run_window_loop();

}  // namespace tarnek
