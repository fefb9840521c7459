// TARNEK's Windows build, end to end: the real tarnek.exe under Wine on the
// harness's private X display. Wine's windows are X windows, so the program
// window and the message boxes are found, read and typed into like the Linux
// build's. Runs only when TARNEK_WINDOWS_EXE names the .exe and WINE names
// wine64 (tools/run_windows_tests.sh sets both, and a prefix of its own).
#include <gtest/gtest.h>

// After gtest: Xlib's macros (None, Bool) clash with its names.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/program_run.h"
#include "tests/support/window_harness.h"

namespace tarnek::testing {
namespace {

constexpr const char* first_prompt = "                 for GROUP 1?";
constexpr const char* power_line = "                *** Estimated Power = .1809371 ***";
constexpr const char* interval_line = "                *** 95% CI = 6.465056E-02 to .3391608 ***";
constexpr const char* error_caption = "Unhandled Error #5 - tarnek.exe";
constexpr const char* closing_message = "Press any key to continue";
// The six values after the first correlation, as the worked example has them.
constexpr const char* other_values = "0.1\n0.2\n60\n60\n1\n1\n";

std::optional<std::string> environment(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr || *value == '\0') return std::nullopt;
    return std::string(value);
}

// The 1-based row that reads `text`, or 0.
int row_of(const ScreenImage& image, const std::string& text) {
    for (int row = 1; row <= 25; ++row) {
        if (image.row_text(row) == text) return row;
    }
    return 0;
}

auto shows(std::vector<std::string> rows) {
    return [rows = std::move(rows)](const ScreenImage& image) {
        for (const std::string& text : rows) {
            if (row_of(image, text) == 0) return false;
        }
        return true;
    };
}

// Wine draws the frame and caption of a window without a window manager
// itself, so the 640 x 400 client area is a child X window of the top-level
// one; pictures are read from it.
std::optional<WindowId> client_area(const std::string& display_name, WindowId frame) {
    Display* display = XOpenDisplay(display_name.c_str());
    if (display == nullptr) return std::nullopt;
    std::optional<WindowId> found;
    const auto deadline = std::chrono::steady_clock::now() + screen_timeout;
    while (!found && std::chrono::steady_clock::now() < deadline) {
        Window root = 0, parent = 0;
        Window* children = nullptr;
        unsigned count = 0;
        if (XQueryTree(display, frame, &root, &parent, &children, &count) != 0) {
            for (unsigned i = 0; i < count && !found; ++i) {
                XWindowAttributes attributes{};
                if (XGetWindowAttributes(display, children[i], &attributes) != 0 &&
                    attributes.map_state == IsViewable && attributes.width == ScreenImage::width &&
                    attributes.height == ScreenImage::height) {
                    found = children[i];
                }
            }
            if (children != nullptr) XFree(children);
        }
        if (!found) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    XCloseDisplay(display);
    return found;
}

// The titles of the mapped top-level windows, for failure messages.
std::string top_level_titles(WindowHarness& harness) {
    std::string titles;
    for (const auto& window : harness.top_level_windows()) titles += " \"" + window.title + "\"";
    return titles;
}

struct Position {
    int x = 0;
    int y = 0;
    friend bool operator==(const Position&, const Position&) = default;
};

// The top-left corner of a window on the screen.
Position screen_position(const std::string& display_name, WindowId window) {
    Position at;
    Display* display = XOpenDisplay(display_name.c_str());
    if (display == nullptr) return at;
    Window child = 0;
    XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &at.x, &at.y, &child);
    XCloseDisplay(display);
    return at;
}

// Wine's own windows: those with a WM_CLASS, which Wine gives every window a
// program makes (the program's file name). Its X11 driver also maps a 1 x 1
// window of its own without one, which nobody sees.
std::vector<std::string> wine_window_classes(const std::string& display_name,
                                             const std::vector<WindowHarness::TopLevel>& windows) {
    std::vector<std::string> classes;
    Display* display = XOpenDisplay(display_name.c_str());
    if (display == nullptr) return classes;
    for (const auto& window : windows) {
        XClassHint hint{};
        if (XGetClassHint(display, window.id, &hint) == 0) continue;
        classes.push_back(std::string(hint.res_class != nullptr ? hint.res_class : "") + " \"" +
                          window.title + "\"");
        if (hint.res_name != nullptr) XFree(hint.res_name);
        if (hint.res_class != nullptr) XFree(hint.res_class);
    }
    XCloseDisplay(display);
    return classes;
}

bool eventually(const std::function<bool()>& condition) {
    const auto deadline = std::chrono::steady_clock::now() + screen_timeout;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

// One Xvfb for the whole suite: Wine keeps its session (wineserver and
// explorer) on the display it started with.
class WindowsWindow : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        exe_ = environment("TARNEK_WINDOWS_EXE");
        wine_ = environment("WINE");
        if (exe_ && wine_) harness_ = std::make_unique<WindowHarness>();
    }
    // Wine's session goes first, while its display is still there.
    static void TearDownTestSuite() {
        if (harness_) end_wine_session();
        harness_.reset();
    }

    void SetUp() override {
        if (!exe_ || !wine_) GTEST_SKIP() << "TARNEK_WINDOWS_EXE and WINE are not set";
        ASSERT_TRUE(harness_->ok());
    }

    // Starts tarnek.exe and waits for its window to ask for the first value;
    // `arguments` go to wine before the program.
    void start(std::vector<std::string> arguments = {}) {
        arguments.push_back(*exe_);
        process_ = harness_->launch(*wine_, arguments);
        const auto frame = harness_->program_window();
        ASSERT_TRUE(frame.has_value()) << "no window titled Untitled";
        window_ = *frame;
        const auto client = client_area(harness_->display_name(), window_);
        ASSERT_TRUE(client.has_value()) << "no 640 x 400 client area in the window";
        picture_ = *client;
        const auto first =
            harness_->wait_for_screen(picture_, shows({first_prompt}), window_timeout);
        ASSERT_TRUE(first.found) << first.last.text();
    }

    WindowHarness& harness() { return *harness_; }
    Position position() { return screen_position(harness_->display_name(), window_); }

    // The error dialogs on the display other than `except`.
    std::optional<WindowId> error_dialog(WindowId except = 0) {
        for (const auto& window : harness_->top_level_windows()) {
            if (window.title == error_caption && window.id != except) return window.id;
        }
        return std::nullopt;
    }

    // Esc at the error dialog `box`: it must go on asking, as the same window
    // or, asked again, as a new one with the same caption.
    std::optional<WindowId> escape_at(WindowId box) {
        harness_->answer_message_box(box, "Escape");
        std::optional<WindowId> asking;
        if (eventually([&] { return (asking = error_dialog(box)).has_value(); })) return asking;
        if (error_dialog() == box) return box;  // never closed
        return std::nullopt;
    }

    std::string screen_text() { return harness_->capture(picture_).value_or(ScreenImage{}).text(); }

    // Starts the program, types -1 and the other values so that the error
    // dialog opens, and presses Esc there; `box` is the dialog still asking.
    void open_error_dialog_and_press_escape(WindowId& box) {
        ASSERT_NO_FATAL_FAILURE(start());
        harness().type_text(window_, std::string("-1\n") + other_values);
        const auto first = harness().find_window(error_caption);
        ASSERT_TRUE(first.has_value())
            << "no error dialog; windows:" << top_level_titles(harness()) << "\n"
            << screen_text();
        const auto asking = escape_at(*first);
        ASSERT_TRUE(asking.has_value()) << "Esc closed the dialog:\n" << screen_text();
        box = *asking;
    }

    // Waits until the prefix's wineserver has ended, with every key state it
    // kept for the session.
    static void end_wine_session() {
        const std::string wine = *wine_;
        const std::string server = wine.substr(0, wine.find_last_of('/') + 1) + "wineserver";
        ChildProcess waiter(server, {"-w"}, {}, true);
        EXPECT_EQ(waiter.wait_for_exit(exit_timeout), 0) << server << " -w";
    }

    static inline std::optional<std::string> exe_;
    static inline std::optional<std::string> wine_;
    static inline std::unique_ptr<WindowHarness> harness_;
    std::unique_ptr<ChildProcess> process_;
    WindowId window_ = 0;   // the top-level window: keys, close requests
    WindowId picture_ = 0;  // its client area: pictures, size
};

TEST_F(WindowsWindow, FirstScreenAsksForTheFirstCorrelation) {
    ASSERT_NO_FATAL_FAILURE(start());
    EXPECT_EQ(harness().window_size(picture_), (WindowHarness::Size{640, 400}));
    const auto screen = harness().wait_for_screen(
        picture_, [](const ScreenImage& image) { return image.cursor().has_value(); });
    ASSERT_TRUE(screen.found) << "no cursor:\n" << screen.last.text();
    const ScreenImage& image = screen.last;
    const int prompt_row = row_of(image, first_prompt);
    ASSERT_GT(prompt_row, 1) << image.text();
    EXPECT_EQ(image.row_text(prompt_row - 1),
              "Please Enter the Correlation Between Predictor X and Criterion Y");
    EXPECT_EQ(image.row_attributes(prompt_row)[17], 0x0F) << "prompts are bright white";
    EXPECT_EQ(image.cursor(), (CellPosition{prompt_row, 31})) << "after \"? \"";
    harness().send_close_request(window_);
    EXPECT_EQ(process_->wait_for_exit(exit_timeout), 0);
}

// freeglut's Win32 backend reports neither Pause nor Break; the program
// window's own procedure must still see them.
TEST_F(WindowsWindow, AltF4AndCtrlBreakEndThePromptWithStatusZero) {
    const std::vector<std::vector<std::string>> chords = {{"Alt_L", "F4"}, {"Control_L", "Pause"}};
    for (const auto& chord : chords) {
        ASSERT_NO_FATAL_FAILURE(start());
        harness().press_chord(window_, chord);
        EXPECT_EQ(process_->wait_for_exit(exit_timeout), 0) << chord[0] << "+" << chord[1];
        // The program ended with the chord still held, so Wine never saw its
        // release; a new session forgets it.
        end_wine_session();
    }
}

TEST_F(WindowsWindow, WithoutADisplayTheProcessEndsWithStatusOne) {
    // A session of its own, so that no earlier process lends it a display.
    end_wine_session();
    ChildProcess process(*wine_, {*exe_}, {"DISPLAY="}, true);
    EXPECT_EQ(process.wait_for_exit(exit_timeout), 1);
    end_wine_session();
}

// A lone --help or --version is answered before any window exists, into the
// standard output it was given (in text mode: Windows line ends).
TEST_F(WindowsWindow, ALoneHelpOrVersionIsAnsweredWithoutADisplay) {
    end_wine_session();
    const ProgramRun version = run_program(*wine_, {*exe_, "--version"}, {"DISPLAY="});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "tarnek " TARNEK_VERSION "\r\n");
    const ProgramRun help = run_program(*wine_, {*exe_, "--help"}, {"DISPLAY="});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out.rfind("usage: tarnek [windowing-options]\r\n", 0), 0u) << help.out;
    end_wine_session();
}

// The desktop shell starts a program with `start`: a console program would
// get a console window of its own beside it.
TEST_F(WindowsWindow, StartedLikeTheDesktopShellDoesItOpensOneWindow) {
    ASSERT_NO_FATAL_FAILURE(start({"start", "/wait", "/unix"}));
    const auto windows =
        wine_window_classes(harness().display_name(), harness().top_level_windows());
    EXPECT_EQ(windows, std::vector<std::string>{"tarnek.exe \"Untitled\""});
    harness().send_close_request(window_);
    EXPECT_EQ(process_->wait_for_exit(exit_timeout), 0);
    // The next test starts in a fresh session: after start.exe, the next
    // program's first Alt+Enter was lost.
    end_wine_session();
}

TEST_F(WindowsWindow, FiveAltEnterRoundTripsEndWhereTheyStarted) {
    ASSERT_NO_FATAL_FAILURE(start());
    const Position start = position();
    for (int trip = 1; trip <= 5; ++trip) {
        harness().press_chord(window_, {"Alt_L", "Return"});
        ASSERT_TRUE(eventually([&] {
            return harness().window_size(window_) == WindowHarness::Size{1024, 768};
        })) << "trip "
            << trip << ": no full screen";
        harness().press_chord(window_, {"Alt_L", "Return"});
        const bool back = eventually([&] {
            const auto client = client_area(harness().display_name(), window_);
            return client && harness().window_size(*client) == WindowHarness::Size{640, 400} &&
                   position() == start;
        });
        ASSERT_TRUE(back) << "trip " << trip << ": at " << position().x << "," << position().y
                          << ", started at " << start.x << "," << start.y;
    }
    picture_ = client_area(harness().display_name(), window_).value_or(0);
    const auto screen = harness().wait_for_screen(picture_, shows({first_prompt}));
    EXPECT_TRUE(screen.found) << screen.last.text();
    harness().send_close_request(window_);
    EXPECT_EQ(process_->wait_for_exit(exit_timeout), 0);
}

// Within a redraw interval of Pause: the key still comes after it.
TEST_F(WindowsWindow, PauseSwallowsTheKeyTypedRightAfterIt) {
    ASSERT_NO_FATAL_FAILURE(start());
    harness().press_keys_in_one_burst(window_, {"Pause", "9"}, std::chrono::milliseconds(3));
    harness().type_text(window_, "0.3");
    const auto typed =
        harness().wait_for_screen(picture_, shows({"                 for GROUP 1? 0.3"}));
    EXPECT_TRUE(typed.found) << "the 9 only ends the pause:\n" << typed.last.text();
    harness().send_close_request(window_);
    EXPECT_EQ(process_->wait_for_exit(exit_timeout), 0);
}

// freeglut delivers no Num Lock on Windows: switching it on reaches the key
// handlers through the supervisor's lock refresh, as a press that ends the
// pause, so the key typed after it is the prompt's again.
TEST_F(WindowsWindow, NumLockComingOnEndsAPause) {
    ASSERT_NO_FATAL_FAILURE(start());
    for (int i = 0; i < 2 && harness().lock_indicator_on("Num Lock"); ++i) {
        harness().press_key(window_, "Num_Lock");
    }
    ASSERT_FALSE(harness().lock_indicator_on("Num Lock"));
    // The refresh looks every 32 ms; a second leaves it many passes, so the
    // toggle is seen before the next key comes.
    const auto refresh_passes = std::chrono::seconds(1);
    std::this_thread::sleep_for(refresh_passes);
    harness().press_key(window_, "Pause");
    harness().press_key(window_, "Num_Lock");
    ASSERT_TRUE(harness().lock_indicator_on("Num Lock"));
    std::this_thread::sleep_for(refresh_passes);
    harness().type_text(window_, "0.3");
    const auto typed =
        harness().wait_for_screen(picture_, shows({"                 for GROUP 1? 0.3"}));
    EXPECT_TRUE(typed.found) << "the 0 only ended the pause:\n" << typed.last.text();
    harness().press_key(window_, "Num_Lock");
    harness().send_close_request(window_);
    EXPECT_EQ(process_->wait_for_exit(exit_timeout), 0);
}

// The title bar's icon is the class icon that freeglut loads by the name
// GLUT_ICON, which Wine hands to X as _NET_WM_ICON: TARNEK's blue, not the
// system's default icon.
TEST_F(WindowsWindow, TitleBarShowsTheProgramsIcon) {
    ASSERT_NO_FATAL_FAILURE(start());
    const std::vector<unsigned long> icon = harness().cardinal_property(window_, "_NET_WM_ICON");
    ASSERT_GT(icon.size(), 2u) << "no _NET_WM_ICON";
    EXPECT_EQ(icon[2], 0xFF0000AAu) << "the top-left pixel is not the opaque VGA blue";
    EXPECT_EQ(harness().window_title(window_), "Untitled");
    harness().send_close_request(window_);
    EXPECT_EQ(process_->wait_for_exit(exit_timeout), 0);
}

TEST_F(WindowsWindow, WorkedExampleShowsItsResultsAndEndsOnAKey) {
    ASSERT_NO_FATAL_FAILURE(start());
    harness().type_text(window_, std::string("0.3\n") + other_values);
    // The result lines blink: wait for a picture in their visible half.
    const auto results =
        harness().wait_for_screen(picture_, shows({power_line, interval_line, closing_message}));
    ASSERT_TRUE(results.found) << results.last.text();
    EXPECT_EQ(results.last.row_text(25), closing_message);
    EXPECT_TRUE(process_->running()) << "the program waits for a key";
    harness().press_key(window_, "space");
    EXPECT_EQ(process_->wait_for_exit(exit_timeout), 0);
}

TEST_F(WindowsWindow, ErrorDialogEscKeepsAskingThenYesGoesOnToTheClosingMessage) {
    WindowId box = 0;
    ASSERT_NO_FATAL_FAILURE(open_error_dialog_and_press_escape(box));
    harness().answer_message_box(box, "Return");
    // The Fisher transform that failed was stored as 0, and the run goes on.
    const auto closing = harness().wait_for_screen(
        picture_,
        shows({"                *** Estimated Power = 9.856754E-02 ***",
               "                *** 95% CI = 1.867229E-02 to .2312265 ***", closing_message}));
    EXPECT_TRUE(closing.found) << "Yes goes on with the next statement:\n" << closing.last.text();
    harness().press_key(window_, "space");
    EXPECT_EQ(process_->wait_for_exit(exit_timeout), 0);
}

TEST_F(WindowsWindow, ErrorDialogEscKeepsAskingThenNoEndsWithoutTheClosingMessage) {
    WindowId box = 0;
    ASSERT_NO_FATAL_FAILURE(open_error_dialog_and_press_escape(box));
    harness().answer_message_box(box, "n");  // the mnemonic of No
    // Watched until the window has gone with the process.
    const auto closing = harness().wait_for_screen(picture_, shows({closing_message}), 3s);
    EXPECT_FALSE(closing.found) << closing.last.text();
    EXPECT_EQ(process_->wait_for_exit(exit_timeout), 0);
}

}  // namespace
}  // namespace tarnek::testing
