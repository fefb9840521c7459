// The Win32 side of the OS seam on a plain window of its own: the subclassed
// window procedure (close, damage, the keys freeglut drops), the process
// services and the message box's failure answer. Built for Windows only.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "platform/message_box.h"
#include "platform/process.h"
#include "platform/window_events.h"
#include "platform/window_keys.h"
#include "platform/windows/window_handle.h"

namespace tarnek::platform {
namespace {

// The subclass is installed once per process, so the suite shares one window.
class WindowsPlatform : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        WNDCLASSA plain{};
        plain.lpfnWndProc = DefWindowProcA;
        plain.hInstance = GetModuleHandleA(nullptr);
        plain.lpszClassName = "TarnekPlatformTest";
        RegisterClassA(&plain);
        window_ = CreateWindowA(plain.lpszClassName, "platform test", WS_OVERLAPPEDWINDOW, 0, 0, 64,
                                64, nullptr, nullptr, plain.hInstance, nullptr);
        ASSERT_NE(window_, nullptr);
        ASSERT_TRUE(intercept_window_close(windows::handle_of(window_), [] { ++close_calls_; }));
        ASSERT_EQ(watch_window_keys(windows::handle_of(window_)), WatchedKeys::unreported);
    }

    static std::vector<WindowKeyEvent> drained() {
        static std::vector<WindowKeyEvent> events;
        events.clear();
        drain_window_keys([](WindowKeyEvent event) { events.push_back(event); });
        return events;
    }

    static void set_control_held(bool held) {
        BYTE state[256] = {};
        GetKeyboardState(state);
        state[VK_CONTROL] = held ? 0x80 : 0;
        SetKeyboardState(state);
    }

    static inline HWND window_ = nullptr;
    static inline int close_calls_ = 0;
};

TEST_F(WindowsPlatform, CloseCallsTheHandlerAndKeepsTheWindow) {
    const int before = close_calls_;
    SendMessageA(window_, WM_CLOSE, 0, 0);
    EXPECT_EQ(close_calls_, before + 1);
    EXPECT_TRUE(IsWindow(window_));
}

TEST_F(WindowsPlatform, OnlyTheKeysFreeglutDropsAreCollectedInOrder) {
    struct Case {
        UINT message;
        WPARAM virtual_key;
        bool control;
    };
    const Case sent[] = {
        {WM_KEYDOWN, VK_PAUSE, false},   {WM_KEYUP, VK_PAUSE, false},
        {WM_KEYDOWN, 'A', false},        {WM_KEYDOWN, VK_CANCEL, true},
        {WM_KEYDOWN, VK_PAUSE, true},    {WM_SYSKEYDOWN, VK_SCROLL, false},
        {WM_SYSKEYUP, VK_SCROLL, false}, {WM_KEYDOWN, VK_CAPITAL, false},
        {WM_KEYDOWN, VK_F4, false},
    };
    const WindowKeyEvent expected[] = {
        {KeyInput::control(ControlKey::pause), true},
        {KeyInput::control(ControlKey::pause), false},
        {KeyInput::control(ControlKey::break_key), true},
        {KeyInput::control(ControlKey::break_key), true},
        {KeyInput::control(ControlKey::scroll_lock), true},
        {KeyInput::control(ControlKey::scroll_lock), false},
        {KeyInput::control(ControlKey::caps_lock), true},
    };
    drained();
    for (const Case& key : sent) {
        set_control_held(key.control);
        SendMessageA(window_, key.message, key.virtual_key, 0);
    }
    set_control_held(false);
    const std::vector<WindowKeyEvent> events = drained();
    ASSERT_EQ(events.size(), std::size(expected));
    for (std::size_t i = 0; i < events.size(); ++i) {
        EXPECT_EQ(events[i].key, expected[i].key) << "event " << i;
        EXPECT_EQ(events[i].down, expected[i].down) << "event " << i;
    }
    EXPECT_TRUE(drained().empty()) << "a drain takes the events";
}

TEST_F(WindowsPlatform, DamageIsTakenOncePerPaint) {
    take_window_damage();
    EXPECT_FALSE(take_window_damage());
    SendMessageA(window_, WM_PAINT, 0, 0);
    EXPECT_TRUE(take_window_damage());
    EXPECT_FALSE(take_window_damage());
}

TEST(WindowsProcess, ExecutableFolderBecomesTheWorkingDirectory) {
    const auto folder = executable_folder();
    ASSERT_TRUE(folder.has_value());
    EXPECT_NE(folder->back(), '\\');
    const std::filesystem::path before = std::filesystem::current_path();
    ASSERT_TRUE(set_working_directory(*folder));
    EXPECT_TRUE(std::filesystem::equivalent(std::filesystem::current_path(), *folder));
    EXPECT_TRUE(std::filesystem::exists("platform_windows_test.exe"));
    EXPECT_FALSE(set_working_directory(*folder + "\\no such folder"));
    std::filesystem::current_path(before);
}

TEST(WindowsMessageBox, AnOwnerThatIsNoWindowMeansTheBoxFailed) {
    MessageBoxRequest request;
    request.owner = 0xDEAD0;  // a handle no window has
    request.text = "never shown";
    request.caption = "never shown";
    request.buttons = MessageButtons::yes_no;
    EXPECT_EQ(show_message_box(request), MessageAnswer::failed);
}

}  // namespace
}  // namespace tarnek::platform
