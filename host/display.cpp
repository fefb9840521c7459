#include "host/display.h"

// GLEW first: Windows' own gl.h stops at OpenGL 1.1, before GL_BGRA.
#include <GL/glew.h>
// freeglut comes after it.
#include <GL/freeglut.h>

#include <algorithm>

#include "console/run_control.h"
#include "host/frame_slots.h"
#include "platform/window_events.h"
#include "platform/window_geometry.h"

namespace tarnek {

namespace {

// What is on the window now. Owned by the window thread; only the display,
// reshape and full-screen callbacks touch it.
struct WindowPicture {
    const FrameSlot* slot = nullptr;  // the frame drawn last, nullptr before the first
    std::uint64_t sequence = 0;
    int drawn_width = 0;  // client area when it was drawn
    int drawn_height = 0;
    int width = 0;  // client area now
    int height = 0;
    bool full_screen = false;
    int window_left = 0;  // where the window was before full screen
    int window_top = 0;
    bool size_freed = false;  // the fixed size is lifted for a full screen
};
WindowPicture picture;

// Where the frame goes: 1:1 at the top left in a window, as large as fits and
// centred on a full screen (whole multiples when the screen is big enough,
// so that every character keeps its shape).
struct Placement {
    float scale = 1.0f;
    int left = 0;
    int top = 0;  // from the bottom edge, as OpenGL counts
};

Placement place_frame(int width, int height, bool full_screen) {
    if (!full_screen) return {1.0f, 0, height};
    const float fit = std::min(static_cast<float>(width) / static_cast<float>(frame_width),
                               static_cast<float>(height) / static_cast<float>(frame_height));
    const float scale = fit >= 1.0f ? static_cast<float>(static_cast<int>(fit)) : fit;
    const int shown_width = static_cast<int>(scale * static_cast<float>(frame_width));
    const int shown_height = static_cast<int>(scale * static_cast<float>(frame_height));
    return {scale, (width - shown_width) / 2, height - (height - shown_height) / 2};
}

void draw(const FrameSlot* slot) {
    glViewport(0, 0, picture.width, picture.height);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (slot != nullptr) {
        const Placement at = place_frame(picture.width, picture.height, picture.full_screen);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(0.0, picture.width, 0.0, picture.height, -1.0, 1.0);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        // A raster position on the top edge may be clipped away, so start
        // inside the window and move up with an empty bitmap, which does not.
        glRasterPos2i(at.left, 0);
        glBitmap(0, 0, 0.0f, 0.0f, 0.0f, static_cast<float>(at.top), nullptr);
        // Frame rows run top first, so draw downwards.
        glPixelZoom(at.scale, -at.scale);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        glDrawPixels(frame_width, frame_height, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV,
                     slot->pixels.data());
    }
    glutSwapBuffers();
    picture.slot = slot;
    picture.sequence = slot != nullptr ? slot->sequence.load(std::memory_order_relaxed) : 0;
    picture.drawn_width = picture.width;
    picture.drawn_height = picture.height;
}

bool is_paused() {
    return (run_control().pause_flags.load(std::memory_order_relaxed) & paused_bit) != 0;
}

}  // namespace

void show_frame() {
    // While paused the slot on display stays the one on the window, so that a
    // damaged picture can still be drawn again from it.
    const bool paused = is_paused();
    const FrameSlot* slot = picture.slot;
    if (!paused) slot = choose_frame_to_show().slot;

    // The size comes from the reshape callback: asking freeglut costs a round
    // trip to the X server on every redraw.
    if (picture.width == 0) {
        picture.width = glutGet(GLUT_WINDOW_WIDTH);
        picture.height = glutGet(GLUT_WINDOW_HEIGHT);
    }
    if (!picture.full_screen && (picture.width != frame_width || picture.height != frame_height)) {
        glutReshapeWindow(frame_width, frame_height);
    }

    const bool damaged = platform::take_window_damage();
    const bool same_size =
        picture.width == picture.drawn_width && picture.height == picture.drawn_height;
    const bool same_frame =
        slot == picture.slot &&
        (slot == nullptr || slot->sequence.load(std::memory_order_relaxed) == picture.sequence);
    const bool drawn_before = picture.drawn_width != 0;
    if (same_frame && same_size && !damaged && drawn_before) return;
    draw(slot);
}

void on_reshape(int width, int height) {
    picture.width = width;
    picture.height = height;
    // Back from a full screen: the size is fixed again once the window has it.
    if (!picture.full_screen && picture.size_freed && width == frame_width &&
        height == frame_height) {
        picture.size_freed = !platform::fix_window_size(
            run_control().owner_window.load(std::memory_order_relaxed), frame_width, frame_height);
    }
    glutPostRedisplay();
}

// Without a window manager freeglut places a full-screen window off by the
// window's own position, so the window goes to the corner first; leaving full
// screen puts it back where it was, at the frame's size.
void step_full_screen() {
    picture.full_screen = !picture.full_screen;
    if (picture.full_screen) {
        // Read where freeglut's move puts it back; its own glutGet gives the
        // client area's corner on Windows, which is not that.
        const auto window = run_control().owner_window.load(std::memory_order_relaxed);
        const auto position = platform::window_position(window);
        picture.window_left = position ? position->x : glutGet(GLUT_WINDOW_X);
        picture.window_top = position ? position->y : glutGet(GLUT_WINDOW_Y);
        picture.size_freed = platform::free_window_size(window);
        glutPositionWindow(0, 0);
        glutFullScreen();
        // Leaving a full screen leaves freeglut a resize to the window's size
        // for its next round of work; asked for again before that round, the
        // full screen would be shrunk by it. The screen's size replaces it.
        glutReshapeWindow(glutGet(GLUT_SCREEN_WIDTH), glutGet(GLUT_SCREEN_HEIGHT));
    } else {
        glutLeaveFullScreen();
        glutPositionWindow(picture.window_left, picture.window_top);
        glutReshapeWindow(frame_width, frame_height);
    }
    glutPostRedisplay();
}

}  // namespace tarnek
