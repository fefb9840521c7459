#include "host/window.h"

// GLEW must come before any other GL header; a block of its own keeps it first.
#include <GL/glew.h>

#include <GL/freeglut.h>

#include <algorithm>
#include <string>

#include "console/run_control.h"
#include "host/core/key_handlers.h"
#include "host/core/supervisor.h"
#include "host/display.h"
#include "host/frame_slots.h"
#include "host/glut_keys.h"
#include "host/window_icon.h"
#include "platform/display_loss.h"
#include "platform/message_box.h"
#include "platform/native_window.h"
#include "platform/process.h"
#include "platform/window_events.h"
#include "platform/window_geometry.h"
#include "platform/window_identity.h"
#include "platform/window_keys.h"

namespace tarnek {

namespace {

constexpr unsigned display_mode = GLUT_DOUBLE | GLUT_RGBA | GLUT_DEPTH | GLUT_MULTISAMPLE;
constexpr unsigned first_redraw_ms = 8;
constexpr int redraws_per_second = 60;
constexpr unsigned redraw_sleep_ms = 4;

void on_character_down(unsigned char character, int, int) {
    if (character != 0) on_key_down(KeyInput::character(character));
}

void on_character_up(unsigned char character, int, int) {
    if (character != 0) on_key_up(KeyInput::character(character));
}

void on_special_down(int glut_key, int, int) {
    if (const auto key = key_from_glut_special(glut_key)) on_key_down(*key);
}

void on_special_up(int glut_key, int, int) {
    if (const auto key = key_from_glut_special(glut_key)) on_key_up(*key);
}

void hand_over_window_key(platform::WindowKeyEvent event) {
    if (event.down) {
        on_key_down(event.key);
    } else {
        on_key_up(event.key);
    }
}

// Where the platform reads every key itself, freeglut's key callbacks only
// tell that a key event came in: the platform's copy of it, sent by the server
// at the same moment, is taken at once instead of at the next redraw timer,
// up to 16 ms later.
void take_window_keys_now(unsigned char, int, int) {
    platform::drain_window_keys(hand_over_window_key);
}

void take_window_keys_now_special(int, int, int) {
    platform::drain_window_keys(hand_over_window_key);
}

void on_mouse_button(int, int, int, int) {}
void on_mouse_motion(int, int) {}

void on_window_close() { run_control().close_requests.fetch_or(1, std::memory_order_relaxed); }

// Paces the display: a redraw request about every 16 ms, the 4 ms sleep
// counted into the interval. It is also the window thread's moment to take
// the keys that the platform reads from the window itself.
void on_redraw_timer(int) {
    glutPostRedisplay();
    platform::drain_window_keys(hand_over_window_key);
    const int interval_ms = 1000 / redraws_per_second;
    platform::sleep_ms(redraw_sleep_ms);
    const int rearm_ms = std::max(interval_ms - static_cast<int>(redraw_sleep_ms), 1);
    glutTimerFunc(static_cast<unsigned>(rearm_ms), on_redraw_timer, 0);
}

void report_glew_failure(GLenum error) {
    platform::MessageBoxRequest box;
    box.owner = run_control().owner_window.load(std::memory_order_relaxed);
    box.caption = "Alert";
    box.text = reinterpret_cast<const char*>(glewGetErrorString(error));
    box.buttons = platform::MessageButtons::ok;
    platform::show_message_box(box);
}

// Without a window manager freeglut would put the window at (-1, -1), partly
// off the screen; centre it instead.
void place_window() {
    const int screen_width = glutGet(GLUT_SCREEN_WIDTH);
    const int screen_height = glutGet(GLUT_SCREEN_HEIGHT);
    glutInitWindowPosition(std::max((screen_width - frame_width) / 2, 0),
                           std::max((screen_height - frame_height) / 2, 0));
}

}  // namespace

void open_window(int& argc, char** argv) {
    glutInit(&argc, argv);
    glutInitDisplayMode(display_mode);
    glutInitWindowSize(frame_width, frame_height);
    if (glutGet(GLUT_DISPLAY_MODE_POSSIBLE) == 0) platform::end_process(1);
    place_window();
    // Should the window ever be destroyed after all, the loop goes on and the
    // supervisor ends the process.
    glutSetOption(GLUT_ACTION_ON_WINDOW_CLOSE, GLUT_ACTION_CONTINUE_EXECUTION);
    glutCreateWindow("Untitled");

    const platform::WindowHandle window = platform::current_native_window();
    run_control().owner_window.store(window, std::memory_order_relaxed);
    platform::set_window_identity(window, tarnek_window_identity());
    platform::fix_window_size(window, frame_width, frame_height);
    platform::intercept_window_close(window, on_window_close);
    platform::end_process_on_window_loss(window);
    const platform::WatchedKeys watched = platform::watch_window_keys(window);

    if (const GLenum error = glewInit(); error != GLEW_OK) report_glew_failure(error);

    glutDisplayFunc(show_frame);
    glutTimerFunc(first_redraw_ms, on_redraw_timer, 0);
    // Key repeat stays as the user has set it up: glutSetKeyRepeat would
    // change it for the whole X server. freeglut delivers the repeats, and
    // each becomes one more keystroke, as on a PC keyboard.
    // Where the platform reads every key itself, freeglut's callbacks would
    // report each key a second time, with less to tell it by.
    if (watched != platform::WatchedKeys::every_key) {
        glutKeyboardFunc(on_character_down);
        glutKeyboardUpFunc(on_character_up);
        glutSpecialFunc(on_special_down);
        glutSpecialUpFunc(on_special_up);
    } else {
        glutKeyboardFunc(take_window_keys_now);
        glutKeyboardUpFunc(take_window_keys_now);
        glutSpecialFunc(take_window_keys_now_special);
        glutSpecialUpFunc(take_window_keys_now_special);
    }
    glutReshapeFunc(on_reshape);
    glutMouseFunc(on_mouse_button);
    glutMotionFunc(on_mouse_motion);
    glutPassiveMotionFunc(on_mouse_motion);
    glutCloseFunc(on_window_close);
    set_full_screen_step(step_full_screen);
}

void run_window_loop() {
    glutMainLoop();
    // Only reached if freeglut lost the window; the supervisor ends the process.
    for (;;) platform::sleep_ms(16);
}

}  // namespace tarnek
