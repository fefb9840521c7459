// The window thread's half of the display: putting the newest frame on the
// window, keeping the window at the frame's size, and the full-screen cycle.
#pragma once

namespace tarnek {

// Display callback.
void show_frame();

// Reshape callback: the client area is now width x height.
void on_reshape(int width, int height);

// Alt+Enter: windowed -> full screen (the frame scaled to fit) -> windowed.
void step_full_screen();

}  // namespace tarnek
