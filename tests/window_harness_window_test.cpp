// The real-window harness against a window of the test's own, so that what a
// host test reads, types and answers is known to be right: the picture decodes
// to the page drawn into it, keys arrive as typed, the close request is the
// one a window manager sends, and the platform's message boxes answer to
// Return and Escape.
#include "tests/support/window_harness.h"

// gtest first: Xlib defines macros that clash with its names.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <stdlib.h>

#include <future>
#include <thread>

#include "host/frame_builder.h"
#include "platform/native_message_box.h"

// SDL keeps a few allocations of its dialog code for the life of the process;
// the leak checker of sanitizer builds is told they are not this test's.
extern "C" const char* __lsan_default_suppressions() { return "leak:libSDL2"; }

namespace tarnek::testing {
namespace {

// A plain X window titled "Untitled" showing one frame of a page.
class OwnWindow {
public:
    OwnWindow(const std::string& display_name, const TextScreen& page) {
        display_ = XOpenDisplay(display_name.c_str());
        if (display_ == nullptr) return;
        window_ =
            XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, 640, 400, 0, 0, 0);
        XStoreName(display_, window_, "Untitled");
        delete_window_ = XInternAtom(display_, "WM_DELETE_WINDOW", False);
        XSetWMProtocols(display_, window_, &delete_window_, 1);
        XSelectInput(display_, window_, KeyPressMask | KeyReleaseMask | ExposureMask);
        XMapWindow(display_, window_);
        XSync(display_, False);

        auto slots = std::make_unique<FrameSlots>();
        FrameBuilder builder;
        builder.build(page, *slots, 8);
        frame_.assign(slots->front().pixels.begin(), slots->front().pixels.end());
        draw();
    }
    ~OwnWindow() {
        if (display_ != nullptr) XCloseDisplay(display_);
    }
    OwnWindow(const OwnWindow&) = delete;
    OwnWindow& operator=(const OwnWindow&) = delete;

    void draw() {
        XImage* image = XCreateImage(display_, DefaultVisual(display_, 0), 24, ZPixmap, 0,
                                     reinterpret_cast<char*>(frame_.data()), 640, 400, 32, 0);
        XPutImage(display_, window_, DefaultGC(display_, 0), image, 0, 0, 0, 0, 640, 400);
        image->data = nullptr;  // the pixels belong to frame_
        XDestroyImage(image);
        XSync(display_, False);
    }

    // Key presses (as text, with "<Name+mods>" for keys without a character)
    // and close requests that arrived within `duration`.
    std::string events_within(std::chrono::milliseconds duration) {
        std::string seen;
        const auto deadline = std::chrono::steady_clock::now() + duration;
        while (std::chrono::steady_clock::now() < deadline) {
            while (XPending(display_) > 0) {
                XEvent event{};
                XNextEvent(display_, &event);
                if (event.type == Expose) draw();
                if (event.type == ClientMessage &&
                    static_cast<Atom>(event.xclient.data.l[0]) == delete_window_) {
                    seen += "<close>";
                }
                if (event.type != KeyPress) continue;
                char text[8] = {};
                KeySym symbol = NoSymbol;
                const int length = XLookupString(&event.xkey, text, sizeof text, &symbol, nullptr);
                if (length == 1 && text[0] >= 0x20 && text[0] < 0x7F) {
                    seen += text[0];
                } else if (!IsModifierKey(symbol)) {
                    seen += std::string("<") + XKeysymToString(symbol) +
                            ((event.xkey.state & ControlMask) != 0 ? "+ctrl" : "") +
                            ((event.xkey.state & Mod1Mask) != 0 ? "+alt" : "") + ">";
                }
            }
            std::this_thread::sleep_for(10ms);
        }
        return seen;
    }

    Display* display_ = nullptr;
    Window window_ = 0;
    Atom delete_window_ = 0;
    std::vector<std::uint32_t> frame_;
};

TEST(WindowHarness, ReadsTheWindowAsPageCellsAndFindsItsSize) {
    WindowHarness harness;
    ASSERT_TRUE(harness.ok());
    auto page = std::make_unique<TextScreen>();
    const std::string text = "Press any key to continue";
    for (std::size_t i = 0; i < text.size(); ++i) {
        set_cell(*page, 25, static_cast<int>(i) + 1, {static_cast<std::uint8_t>(text[i]), 0x07});
    }
    set_cell(*page, 1, 80, {'X', 0x4E});
    page->cursor_visible = 1;
    page->cursor_row = 25;
    page->cursor_col = 26;
    OwnWindow own(harness.display_name(), *page);
    ASSERT_NE(own.display_, nullptr);

    const auto window = harness.program_window();
    ASSERT_TRUE(window.has_value());
    EXPECT_EQ(*window, own.window_);
    EXPECT_EQ(harness.window_title(*window), "Untitled");
    EXPECT_EQ(harness.window_size(*window), (WindowHarness::Size{640, 400}));

    const auto screen = harness.wait_for_screen(
        *window, [&](const ScreenImage& image) { return image.row_text(25) == text; });
    ASSERT_TRUE(screen.found) << screen.last.text();
    EXPECT_EQ(screen.last.row_text(1), std::string(79, ' ') + "X");
    EXPECT_EQ(screen.last.row_attributes(1)[79], 0x4E);
    EXPECT_EQ(screen.last.cursor(), (CellPosition{25, 26}));

    harness.resize(*window, 300, 200);
    EXPECT_EQ(harness.window_size(*window), (WindowHarness::Size{300, 200}));
    EXPECT_FALSE(harness.capture(*window).has_value()) << "a smaller window has no full picture";
}

TEST(WindowHarness, TypesKeysAndSendsTheCloseRequest) {
    WindowHarness harness;
    ASSERT_TRUE(harness.ok());
    auto page = std::make_unique<TextScreen>();
    OwnWindow own(harness.display_name(), *page);
    ASSERT_NE(own.display_, nullptr);
    const auto window = harness.program_window();
    ASSERT_TRUE(window.has_value());

    harness.type_text(*window, "Ab1?.-E+\n\b");
    harness.press_chord(*window, {"Alt_L", "F4"});
    harness.press_key(*window, "Pause");
    harness.press_chord(*window, {"Control_L", "Pause"});  // X names it Break
    harness.press_key(*window, "Escape");
    harness.send_close_request(*window);
    EXPECT_EQ(own.events_within(500ms),
              "Ab1?.-E+<Return><BackSpace><F4+alt><Pause><Break+ctrl><Escape><close>");
}

TEST(WindowHarness, UnderOpenboxFindsReadsAndTypesIntoTheClientWindow) {
    WindowHarness harness(WindowManager::openbox);
    ASSERT_TRUE(harness.ok());
    ASSERT_TRUE(harness.has_window_manager());
    auto page = std::make_unique<TextScreen>();
    set_cell(*page, 1, 1, {'W', 0x07});
    OwnWindow own(harness.display_name(), *page);
    ASSERT_NE(own.display_, nullptr);

    const auto window = harness.program_window();
    ASSERT_TRUE(window.has_value());
    EXPECT_EQ(*window, own.window_) << "the client window, not the manager's frame";
    // The manager maps its frame after reparenting; the client is then redrawn on Expose.
    own.events_within(200ms);
    const auto screen = harness.wait_for_screen(
        *window, [](const ScreenImage& image) { return image.row_text(1)[0] == 'W'; });
    ASSERT_TRUE(screen.found) << screen.last.text();
    harness.type_text(*window, "ok");
    EXPECT_EQ(own.events_within(500ms), "ok");
}

TEST(WindowHarness, AnswersPlatformMessageBoxes) {
    WindowHarness harness;
    ASSERT_TRUE(harness.ok());
    // SDL opens its dialog on the display named by DISPLAY.
    setenv("DISPLAY", harness.display_name().c_str(), 1);
    EXPECT_TRUE(harness.no_message_box_within(200ms));

    struct Case {
        const char* key;
        platform::MessageButtons buttons;
        platform::MessageAnswer answer;
    };
    const Case cases[] = {
        {"Return", platform::MessageButtons::yes_no, platform::MessageAnswer::yes},
        {"Escape", platform::MessageButtons::yes_no, platform::MessageAnswer::no},
        {"Return", platform::MessageButtons::ok, platform::MessageAnswer::ok},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        platform::MessageBoxRequest request;
        request.caption = "Unhandled Error #5 - probe";
        request.text = "Line: 7 (in main module)\nIllegal function call\nContinue?";
        request.buttons = c.buttons;
        auto answer = std::async(std::launch::async,
                                 [request] { return platform::show_native_message_box(request); });
        const auto box = harness.wait_for_message_box();
        ASSERT_TRUE(box.has_value());
        EXPECT_EQ(box->title, request.caption);
        harness.answer_message_box(box->id, c.key);
        ASSERT_EQ(answer.wait_for(screen_timeout), std::future_status::ready);
        EXPECT_EQ(answer.get(), c.answer);
        // The box is gone before the next one.
        const auto deadline = std::chrono::steady_clock::now() + screen_timeout;
        while (!harness.no_message_box_within(0ms) && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(20ms);
        }
    }
    unsetenv("DISPLAY");
}

TEST(ChildProcess, ReportsExitStatusAndKillsOnTimeout) {
    ChildProcess exits("/bin/sh", {"-c", "exit 3"});
    EXPECT_EQ(exits.wait_for_exit(exit_timeout), 3);
    ChildProcess sleeps("/bin/sleep", {"30"});
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(sleeps.wait_for_exit(300ms), std::nullopt);
    EXPECT_FALSE(sleeps.running());
    EXPECT_LT(std::chrono::steady_clock::now() - started, 10s);
    ChildProcess environment("/bin/sh", {"-c", "test \"$PROBE\" = yes"}, {"PROBE=yes"});
    EXPECT_EQ(environment.wait_for_exit(exit_timeout), 0);
}

}  // namespace
}  // namespace tarnek::testing
