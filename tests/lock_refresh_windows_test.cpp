// The lock-key refresh on Windows, where the window delivers no Num Lock
// (freeglut reports none and the window's watch takes only Caps and Scroll
// Lock): a Num Lock toggle reaches the key handlers only as the refresh's
// replay, a press when it comes on and a release when it goes off, so it ends
// a pause, and with Ctrl held begins one. Caps Lock, which the window
// delivers, is only noted. The toggle states are set in this thread's key
// state, which GetKeyState reads. Built for Windows only.
#include <windows.h>

#include <gtest/gtest.h>

#include "console/key_buffer.h"
#include "console/run_control.h"
#include "host/core/key_handlers.h"
#include "host/system_keys.h"
#include "platform/window_keys.h"
#include "tests/support/page_text.h"

namespace tarnek {
namespace {

constexpr KeyInput ctrl = KeyInput::control(ControlKey::left_ctrl);
constexpr KeyInput pause = KeyInput::control(ControlKey::pause);
constexpr KeyInput num_lock = KeyInput::control(ControlKey::num_lock);
constexpr KeyInput caps_lock = KeyInput::control(ControlKey::caps_lock);

void set_toggled(int virtual_key, bool on) {
    BYTE state[256] = {};
    GetKeyboardState(state);
    state[virtual_key] = static_cast<BYTE>((state[virtual_key] & 0x80) | (on ? 1 : 0));
    SetKeyboardState(state);
}

bool paused() { return (run_control().pause_flags.load() & paused_bit) != 0; }

class LockRefresh : public ::testing::Test {
protected:
    void SetUp() override {
        set_toggled(VK_NUMLOCK, false);
        set_toggled(VK_CAPITAL, false);
        testing::reset_console();
        reset_held_keys();
        refresh_lock_keys();
    }
    void TearDown() override {
        set_toggled(VK_NUMLOCK, false);
        set_toggled(VK_CAPITAL, false);
        testing::reset_console();
        reset_held_keys();
    }
};

TEST_F(LockRefresh, OnWindowsOnlyNumLockIsLeftToTheRefresh) {
    EXPECT_FALSE(platform::window_delivers_lock_key(ControlKey::num_lock));
    EXPECT_TRUE(platform::window_delivers_lock_key(ControlKey::caps_lock));
    EXPECT_TRUE(platform::window_delivers_lock_key(ControlKey::scroll_lock));
}

TEST_F(LockRefresh, NumLockComingOnOrGoingOffIsReplayedOnce) {
    set_toggled(VK_NUMLOCK, true);
    refresh_lock_keys();
    EXPECT_TRUE(key_is_held(num_lock));
    set_toggled(VK_NUMLOCK, false);
    refresh_lock_keys();
    EXPECT_FALSE(key_is_held(num_lock));

    // Switched on while paused: the replayed press ends the pause, once; the
    // passes after it replay nothing more.
    on_key_down(pause);
    on_key_up(pause);
    ASSERT_TRUE(paused());
    set_toggled(VK_NUMLOCK, true);
    refresh_lock_keys();
    EXPECT_FALSE(paused());
    on_key_down(pause);
    refresh_lock_keys();
    refresh_lock_keys();
    EXPECT_TRUE(paused()) << "a second replay of the same toggle";
    EXPECT_TRUE(key_buffer().read_index.load() == key_buffer().write_index.load());
}

TEST_F(LockRefresh, CtrlNumLockPausesWhenNumLockComesOnAndNotWhenItGoesOff) {
    set_toggled(VK_NUMLOCK, true);
    refresh_lock_keys();
    on_key_down(ctrl);
    set_toggled(VK_NUMLOCK, false);
    refresh_lock_keys();
    EXPECT_FALSE(paused()) << "a release pauses nothing";
    set_toggled(VK_NUMLOCK, true);
    refresh_lock_keys();
    EXPECT_TRUE(paused());
    EXPECT_NE(run_control().check_requested.load(), 0u);
}

TEST_F(LockRefresh, CapsLockThatTheWindowDeliversIsOnlyNoted) {
    on_key_down(pause);
    on_key_up(pause);
    set_toggled(VK_CAPITAL, true);
    refresh_lock_keys();
    EXPECT_TRUE(key_is_held(caps_lock));
    EXPECT_TRUE(paused()) << "a noted lock ends no pause";
}

TEST_F(LockRefresh, NumLockOnAtStartUpIsPressedAfterTheHeldKeys) {
    set_toggled(VK_NUMLOCK, true);
    seed_held_keys();
    EXPECT_TRUE(key_is_held(num_lock));
    EXPECT_FALSE(paused()) << "no Ctrl held";
}

}  // namespace
}  // namespace tarnek
