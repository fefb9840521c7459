// The Win32 side of the OS seam on a plain window of its own: the subclassed
// window procedure (close, damage, the keys freeglut drops), the process
// services and the message box's failure answer. Built for Windows only.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "platform/message_box.h"
#include "platform/native_message_box.h"
#include "platform/process.h"
#include "platform/window_events.h"
#include "platform/window_geometry.h"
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

    // Every key event the platform hands on, in order; the first drain names
    // the handler.
    static std::vector<WindowKeyEvent>& handed_on() {
        static std::vector<WindowKeyEvent> events;
        return events;
    }
    static void drain() {
        drain_window_keys([](WindowKeyEvent event) { handed_on().push_back(event); });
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

// Handed on from the window procedure itself, each before the message that
// follows it, so that they keep their place among freeglut's keys.
TEST_F(WindowsPlatform, OnlyTheKeysFreeglutDropsAreHandedOnAtOnceInOrder) {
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
    // Sent before any handler is named: kept for the first drain.
    SendMessageA(window_, WM_KEYDOWN, VK_PAUSE, 0);
    drain();
    ASSERT_EQ(handed_on().size(), 1u) << "the key sent before the first drain";
    handed_on().clear();

    std::size_t expected_so_far = 0;
    for (const Case& key : sent) {
        set_control_held(key.control);
        SendMessageA(window_, key.message, key.virtual_key, 0);
        if (key.virtual_key != 'A' && key.virtual_key != VK_F4) ++expected_so_far;
        EXPECT_EQ(handed_on().size(), expected_so_far)
            << "handed on before the next message, after key " << key.virtual_key;
    }
    set_control_held(false);
    ASSERT_EQ(handed_on().size(), std::size(expected));
    for (std::size_t i = 0; i < handed_on().size(); ++i) {
        EXPECT_EQ(handed_on()[i].key, expected[i].key) << "event " << i;
        EXPECT_EQ(handed_on()[i].down, expected[i].down) << "event " << i;
    }
    drain();
    EXPECT_EQ(handed_on().size(), std::size(expected)) << "a later drain repeats none";
}

TEST_F(WindowsPlatform, DamageIsTakenOncePerPaint) {
    take_window_damage();
    EXPECT_FALSE(take_window_damage());
    SendMessageA(window_, WM_PAINT, 0, 0);
    EXPECT_TRUE(take_window_damage());
    EXPECT_FALSE(take_window_damage());
}

// freeglut moves a window by its frame but reports its client area; the
// position read here must be the one a move to it keeps.
TEST(WindowsGeometry, FixedSizeKeepsTheClientAreaAndThePositionIsTheFramesCorner) {
    HWND window = CreateWindowA("STATIC", "geometry", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, nullptr,
                                nullptr, GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(fix_window_size(windows::handle_of(window), 640, 400));
    const LONG_PTR style = GetWindowLongPtrA(window, GWL_STYLE);
    EXPECT_EQ(style & WS_THICKFRAME, 0) << "no sizing border";
    EXPECT_EQ(style & WS_MAXIMIZEBOX, 0) << "no maximise box";
    RECT client{};
    GetClientRect(window, &client);
    EXPECT_EQ(client.right - client.left, 640);
    EXPECT_EQ(client.bottom - client.top, 400);

    SetWindowPos(window, nullptr, 120, 90, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    const auto position = window_position(windows::handle_of(window));
    ASSERT_TRUE(position.has_value());
    EXPECT_EQ(position->x, 120);
    EXPECT_EQ(position->y, 90);
    DestroyWindow(window);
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
    EXPECT_EQ(show_native_message_box(request), MessageAnswer::failed);
}

}  // namespace
}  // namespace tarnek::platform
