// The supervisor thread's frame building for the displayed page.
#include "host/build_frame.h"

#include "host/frame_builder.h"

namespace tarnek {

void build_frame() {
    // What each of the process's slots holds. Owned by the supervisor thread,
    // the only caller of build_frame.
    static FrameBuilder builder;
    builder.build(displayed_page(), frame_slots(), frame_count());
}

}  // namespace tarnek
