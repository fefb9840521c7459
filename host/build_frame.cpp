// The supervisor thread's frame building for the displayed page.
#include "host/build_frame.h"

#include "host/frame_builder.h"

namespace tarnek {

void build_frame() {
    // What each of the process's slots holds. Owned by the supervisor thread,
    // the only caller of build_frame. Never destroyed: the process may end
    // through exit on another thread (freeglut does so when the display goes
    // away) while the supervisor is still building.
    static FrameBuilder* const builder = new FrameBuilder;
    builder->build(displayed_page(), frame_slots(), frame_count());
}

}  // namespace tarnek
