// How the desktop knows TARNEK's window: its class (instance "tarnek", class
// "Tarnek", as the desktop entry's StartupWMClass names it), read with xprop
// and, under openbox, as the window manager took the window on; and its icon
// (_NET_WM_ICON), every picture equal to the icon file of that size that the
// packages install. The title stays "Untitled".
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>

#include "tests/support/png_file.h"
#include "tests/support/program_run.h"
#include "tests/support/window_harness.h"

namespace tarnek::testing {
namespace {

const std::string tarnek = TARNEK_EXECUTABLE;
const std::string source_folder = TARNEK_SOURCE_DIR;

std::string hex_id(WindowId window) {
    std::ostringstream text;
    text << "0x" << std::hex << window;
    return text.str();
}

// Starts TARNEK and waits until it asks for the first value: by then the
// window has its identity and the close button is TARNEK's.
std::optional<WindowId> start(WindowHarness& harness, std::unique_ptr<ChildProcess>& process) {
    process = harness.launch(tarnek);
    const auto window = harness.program_window();
    if (!window) return std::nullopt;
    const auto screen = harness.wait_for_screen(*window, [](const ScreenImage& image) {
        return image.row_text(24) == "                 for GROUP 1?";
    });
    if (!screen.found) {
        ADD_FAILURE() << "the window shows:\n" << screen.last.text();
        return std::nullopt;
    }
    return window;
}

ProgramRun xprop(const WindowHarness& harness, WindowId window, const std::string& property) {
    return run_program("/usr/bin/xprop", {"-id", hex_id(window), property},
                       {"DISPLAY=" + harness.display_name()});
}

TEST(WindowIdentityWindow, ClassAndIconAreSetAndTheTitleStaysUntitled) {
    for (const WindowManager manager : {WindowManager::none, WindowManager::openbox}) {
        SCOPED_TRACE(manager == WindowManager::none ? "no window manager" : "openbox");
        WindowHarness harness(manager);
        ASSERT_TRUE(harness.ok());
        std::unique_ptr<ChildProcess> process;
        const auto window = start(harness, process);
        ASSERT_TRUE(window.has_value());
        EXPECT_EQ(harness.window_title(*window), "Untitled");

        const ProgramRun wm_class = xprop(harness, *window, "WM_CLASS");
        EXPECT_EQ(wm_class.out, "WM_CLASS(STRING) = \"tarnek\", \"Tarnek\"\n");
        const ProgramRun icon = xprop(harness, *window, "_NET_WM_ICON");
        for (const int size : {16, 24, 32, 48, 64, 128}) {
            const std::string picture =
                "Icon (" + std::to_string(size) + " x " + std::to_string(size) + "):";
            EXPECT_NE(icon.out.find(picture), std::string::npos) << picture;
        }
        if (manager == WindowManager::openbox) {
            // openbox notes the class it saw when it took the window on; a
            // class set only later is not what it (or a panel) goes by.
            const ProgramRun seen = xprop(harness, *window, "_OB_APP_CLASS");
            EXPECT_EQ(seen.out, "_OB_APP_CLASS(UTF8_STRING) = \"Tarnek\"\n");
        }
        harness.send_close_request(*window);
        EXPECT_EQ(process->wait_for_exit(exit_timeout), 0);
    }
}

TEST(WindowIdentityWindow, EveryIconPictureIsTheInstalledIconOfItsSize) {
    WindowHarness harness;
    ASSERT_TRUE(harness.ok());
    std::unique_ptr<ChildProcess> process;
    const auto window = start(harness, process);
    ASSERT_TRUE(window.has_value());
    const std::vector<unsigned long> icon = harness.cardinal_property(*window, "_NET_WM_ICON");
    std::set<int> sizes;
    for (std::size_t at = 0; at + 2 <= icon.size();) {
        const auto width = static_cast<int>(icon[at]);
        const auto height = static_cast<int>(icon[at + 1]);
        const std::size_t count =
            static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
        ASSERT_EQ(width, height);
        ASSERT_LE(at + 2 + count, icon.size()) << width << " px picture cut short";
        sizes.insert(width);
        const std::string file = source_folder + "/packaging/icons/hicolor/" +
                                 std::to_string(width) + "x" + std::to_string(width) +
                                 "/apps/tarnek.png";
        const auto installed = read_png(file);
        ASSERT_TRUE(installed.has_value()) << file;
        ASSERT_EQ(installed->width, width);
        std::size_t differing = 0;
        for (std::size_t i = 0; i < count; ++i) {
            if (icon[at + 2 + i] != installed->argb[i]) ++differing;
        }
        EXPECT_EQ(differing, 0u) << width << " px: pixels unlike " << file;
        at += 2 + count;
    }
    EXPECT_EQ(sizes, (std::set<int>{16, 24, 32, 48, 64, 128}));
    harness.send_close_request(*window);
    EXPECT_EQ(process->wait_for_exit(exit_timeout), 0);
}

TEST(WindowIdentityWindow, DesktopEntryNamesTheWindowsClass) {
    std::ifstream entry(source_folder + "/packaging/tarnek.desktop");
    const std::string text{std::istreambuf_iterator<char>(entry), {}};
    EXPECT_NE(text.find("\nStartupWMClass=Tarnek\n"), std::string::npos) << text;
}

}  // namespace
}  // namespace tarnek::testing
