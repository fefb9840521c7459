// The supervisor thread's frame of the displayed page, built into the
// process's frame slots.
#pragma once

namespace tarnek {

// Supervisor thread: builds a frame of the displayed page, skipping the work
// when nothing it would show has changed.
void build_frame();

}  // namespace tarnek
