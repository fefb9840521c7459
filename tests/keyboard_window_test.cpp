// The keyboard in a real window: every key of a US keyboard, alone and with
// Shift, Ctrl and Alt, typed through XTEST into the host probe, which logs
// what take_key gives. The expected texts are written out here from the
// IBM PC BIOS keyboard codes (INT 16h keystrokes: a character, or 0 and an
// extended code), with the program's own choices where it differs from them:
// Alt with Tab, Esc and Space gives nothing, and Alt+Enter switches the full
// screen (not typed here). Also: Ctrl+Num Lock pauses on every press.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/window_harness.h"

namespace tarnek::testing {
namespace {

const std::string probe = HOST_PROBE_EXECUTABLE;

// What take_key gives for one key press, as the probe logs it.
struct Expected {
    enum class Kind { nothing, character, extended, not_typed };
    Kind kind = Kind::nothing;
    int code = 0;

    std::string log_line() const {
        return kind == Kind::character ? "key " + std::to_string(code)
                                       : "key 0 " + std::to_string(code);
    }
};
constexpr Expected nothing{};
constexpr Expected not_typed{Expected::Kind::not_typed, 0};  // taken by the program or the desktop
constexpr Expected chr(int code) { return {Expected::Kind::character, code}; }
constexpr Expected ext(int scan) { return {Expected::Kind::extended, scan}; }

struct Case {
    std::string name;
    std::vector<std::string> chord;  // keysym names, held in order
    Expected expected;
};

// A key that gives a character: its codes alone and with Shift, Ctrl, Alt,
// and with Ctrl or Alt on top of Shift.
struct CharacterKey {
    std::string keysym;
    Expected plain, shift, ctrl, alt, shift_ctrl, shift_alt;
};

std::vector<CharacterKey> character_keys() {
    // clang-format off
    std::vector<CharacterKey> keys = {
        // keysym        plain      shift      ctrl       alt        shift+ctrl shift+alt
        {"1",            chr('1'),  chr('!'),  nothing,   ext(0x78), nothing,   ext(0x78)},
        {"2",            chr('2'),  chr('@'),  ext(0x03), ext(0x79), ext(0x03), ext(0x79)},
        {"3",            chr('3'),  chr('#'),  nothing,   ext(0x7A), nothing,   ext(0x7A)},
        {"4",            chr('4'),  chr('$'),  nothing,   ext(0x7B), nothing,   ext(0x7B)},
        {"5",            chr('5'),  chr('%'),  nothing,   ext(0x7C), nothing,   ext(0x7C)},
        {"6",            chr('6'),  chr('^'),  chr(30),   ext(0x7D), chr(30),   ext(0x7D)},
        {"7",            chr('7'),  chr('&'),  nothing,   ext(0x7E), nothing,   ext(0x7E)},
        {"8",            chr('8'),  chr('*'),  nothing,   ext(0x7F), nothing,   ext(0x7F)},
        {"9",            chr('9'),  chr('('),  nothing,   ext(0x80), nothing,   ext(0x80)},
        {"0",            chr('0'),  chr(')'),  nothing,   ext(0x81), nothing,   ext(0x81)},
        {"minus",        chr('-'),  chr('_'),  chr(31),   ext(0x82), chr(31),   ext(0x82)},
        {"equal",        chr('='),  chr('+'),  nothing,   ext(0x83), nothing,   ext(0x83)},
        {"bracketleft",  chr('['),  chr('{'),  chr(27),   ext(0x1A), chr(27),   ext(0x1A)},
        {"bracketright", chr(']'),  chr('}'),  chr(29),   ext(0x1B), chr(29),   ext(0x1B)},
        {"semicolon",    chr(';'),  chr(':'),  nothing,   ext(0x27), nothing,   ext(0x27)},
        {"apostrophe",   chr('\''), chr('"'),  nothing,   ext(0x28), nothing,   ext(0x28)},
        {"grave",        chr('`'),  chr('~'),  nothing,   ext(0x29), nothing,   ext(0x29)},
        {"backslash",    chr('\\'), chr('|'),  chr(28),   ext(0x2B), chr(28),   ext(0x2B)},
        {"comma",        chr(','),  chr('<'),  nothing,   ext(0x33), nothing,   ext(0x33)},
        {"period",       chr('.'),  chr('>'),  nothing,   ext(0x34), nothing,   ext(0x34)},
        {"slash",        chr('/'),  chr('?'),  nothing,   ext(0x35), nothing,   ext(0x35)},
        {"space",        chr(32),   chr(32),   chr(32),   nothing,   chr(32),   nothing  },
        {"BackSpace",    chr(8),    chr(8),    chr(127),  ext(0x0E), chr(127),  ext(0x0E)},
        {"Tab",          chr(9),    ext(0x0F), ext(0x94), nothing,   ext(0x94), nothing  },
        {"Return",       chr(13),   chr(13),   chr(10),   not_typed, chr(10),   not_typed},
        {"Escape",       chr(27),   chr(27),   chr(27),   nothing,   chr(27),   nothing  },
    };
    // clang-format on
    // Letters: Ctrl gives 1-26, Alt the scan code, which runs along the
    // keyboard's three letter rows.
    for (const auto& [row, first_scan] :
         {std::pair{std::string("qwertyuiop"), 0x10}, std::pair{std::string("asdfghjkl"), 0x1E},
          std::pair{std::string("zxcvbnm"), 0x2C}}) {
        for (std::size_t i = 0; i < row.size(); ++i) {
            const char letter = row[i];
            const int scan = first_scan + static_cast<int>(i);
            const int control = letter - 'a' + 1;
            keys.push_back({std::string(1, letter), chr(letter), chr(letter - 'a' + 'A'),
                            chr(control), ext(scan), chr(control), ext(scan)});
        }
    }
    return keys;
}

// A key without a character: alone and with Shift, Ctrl, Alt.
struct SpecialKey {
    std::string keysym;
    Expected plain, shift, ctrl, alt;
};

std::vector<SpecialKey> special_keys() {
    std::vector<SpecialKey> keys;
    for (int n = 1; n <= 10; ++n) {
        keys.push_back({"F" + std::to_string(n), ext(0x3A + n), ext(0x53 + n), ext(0x5D + n),
                        n == 4 ? not_typed : ext(0x67 + n)});  // Alt+F4 ends the program
    }
    keys.push_back({"F11", ext(0x85), ext(0x87), ext(0x89), ext(0x8B)});
    keys.push_back({"F12", ext(0x86), ext(0x88), ext(0x8A), ext(0x8C)});
    // Shift leaves the editing and arrow keys as they are.
    struct EditingKey {
        const char* keysym;
        int scan, ctrl, alt;
    };
    // clang-format off
    const EditingKey editing[] = {
        // keysym   scan  ctrl  alt
        {"Home",    0x47, 0x77, 0x97},
        {"Up",      0x48, 0x8D, 0x98},
        {"Prior",   0x49, 0x84, 0x99},
        {"Left",    0x4B, 0x73, 0x9B},
        {"Right",   0x4D, 0x74, 0x9D},
        {"End",     0x4F, 0x75, 0x9F},
        {"Down",    0x50, 0x91, 0xA0},
        {"Next",    0x51, 0x76, 0xA1},
        {"Insert",  0x52, 0x92, 0xA2},
        {"Delete",  0x53, 0x93, 0xA3},
    };
    // clang-format on
    for (const EditingKey& key : editing) {
        keys.push_back({key.keysym, ext(key.scan), ext(key.scan), ext(key.ctrl), ext(key.alt)});
    }
    return keys;
}

Expected special_code(const std::string& keysym, int column) {
    for (const SpecialKey& key : special_keys()) {
        if (key.keysym == keysym) {
            const Expected columns[] = {key.plain, key.shift, key.ctrl, key.alt};
            return columns[column];
        }
    }
    ADD_FAILURE() << "no special key " << keysym;
    return nothing;
}

// The row of the character a key gives, unshifted or shifted, in a column
// (plain, Shift, Ctrl, Alt): the character columns hold the character itself.
Expected character_row(const std::string& keysym, bool shifted, int column) {
    for (const CharacterKey& key : character_keys()) {
        if (key.keysym == keysym) {
            const Expected columns[] = {
                shifted ? key.shift : key.plain, shifted ? key.shift : key.plain,
                shifted ? key.shift_ctrl : key.ctrl, shifted ? key.shift_alt : key.alt};
            return columns[column];
        }
    }
    ADD_FAILURE() << "no character key " << keysym;
    return nothing;
}

// The keypad gives what the key it stands for gives: with Num Lock on a digit
// or the decimal point, with Num Lock off or with Shift (the X keypad type:
// Shift with Num Lock on is the editing key) an editing key; its 5 without a
// digit is no key of the table. Columns: plain, Shift, Ctrl, Alt.
std::vector<Case> keypad_cases(bool num_lock) {
    struct KeypadKey {
        std::string keysym;
        std::string character_key;  // the key it gives with Num Lock on
        std::string editing_key;    // with Num Lock off; empty: nothing
    };
    // Named by the keysym they have without Num Lock: some keyboards have a
    // second key for KP_Decimal.
    const KeypadKey keypad[] = {
        {"KP_Insert", "0", "Insert"},
        {"KP_End", "1", "End"},
        {"KP_Down", "2", "Down"},
        {"KP_Next", "3", "Next"},
        {"KP_Left", "4", "Left"},
        {"KP_Begin", "5", ""},
        {"KP_Right", "6", "Right"},
        {"KP_Home", "7", "Home"},
        {"KP_Up", "8", "Up"},
        {"KP_Prior", "9", "Prior"},
        {"KP_Delete", "period", "Delete"},
    };
    const std::string lock = num_lock ? " (Num Lock on)" : " (Num Lock off)";
    const std::vector<std::string> modifiers[] = {{}, {"Shift_L"}, {"Control_L"}, {"Alt_L"}};
    const char* column_names[] = {"", "Shift+", "Ctrl+", "Alt+"};
    std::vector<Case> cases;
    for (const KeypadKey& key : keypad) {
        for (int column = 0; column < 4; ++column) {
            const bool digit = num_lock && column != 1;
            Expected expected = nothing;
            if (digit) {
                expected = character_row(key.character_key, false, column);
            } else if (!key.editing_key.empty()) {
                expected = special_code(key.editing_key, column);
            }
            std::vector<std::string> chord = modifiers[column];
            chord.push_back(key.keysym);
            cases.push_back({column_names[column] + key.keysym + lock, chord, expected});
        }
    }
    // The operators and Enter do not depend on Num Lock.
    const std::pair<std::string, std::string> operators[] = {
        {"KP_Divide", "slash"}, {"KP_Multiply", "8"},   {"KP_Subtract", "minus"},
        {"KP_Add", "equal"},    {"KP_Enter", "Return"},
    };
    for (const auto& [keysym, character_key] : operators) {
        for (int column = 0; column < 4; ++column) {
            // * and + are the shifted characters of their main keys.
            const bool shifted = keysym == "KP_Multiply" || keysym == "KP_Add";
            const Expected expected = character_row(character_key, shifted, column);
            std::vector<std::string> chord = modifiers[column];
            chord.push_back(keysym);
            cases.push_back({column_names[column] + keysym + lock, chord, expected});
        }
    }
    return cases;
}

std::vector<Case> main_keyboard_cases() {
    std::vector<Case> cases;
    for (const CharacterKey& key : character_keys()) {
        const std::pair<std::vector<std::string>, Expected> columns[] = {
            {{}, key.plain},
            {{"Shift_L"}, key.shift},
            {{"Control_L"}, key.ctrl},
            {{"Alt_L"}, key.alt},
            {{"Control_L", "Shift_L"}, key.shift_ctrl},
            {{"Alt_L", "Shift_L"}, key.shift_alt},
        };
        for (const auto& [modifiers, expected] : columns) {
            std::vector<std::string> chord = modifiers;
            chord.push_back(key.keysym);
            std::string name;
            for (const std::string& part : chord) name += (name.empty() ? "" : "+") + part;
            cases.push_back({name, chord, expected});
        }
    }
    for (const SpecialKey& key : special_keys()) {
        cases.push_back({key.keysym, {key.keysym}, key.plain});
        cases.push_back({"Shift+" + key.keysym, {"Shift_L", key.keysym}, key.shift});
        cases.push_back({"Ctrl+" + key.keysym, {"Control_L", key.keysym}, key.ctrl});
        cases.push_back({"Alt+" + key.keysym, {"Alt_L", key.keysym}, key.alt});
    }
    // The right-hand modifiers count as the left ones.
    cases.push_back({"right Shift+a", {"Shift_R", "a"}, chr('A')});
    cases.push_back({"right Ctrl+a", {"Control_R", "a"}, chr(1)});
    cases.push_back({"right Alt+a", {"Alt_R", "a"}, ext(0x1E)});
    return cases;
}

// openbox takes these for itself (window switching, its window menu,
// lowering the window), so the program never sees them there.
bool taken_by_openbox(const Case& c) {
    const std::vector<std::vector<std::string>> bindings = {
        {"Alt_L", "Tab"}, {"Alt_L", "Shift_L", "Tab"}, {"Alt_L", "space"}, {"Alt_L", "Escape"}};
    for (const auto& binding : bindings) {
        if (c.chord == binding) return true;
    }
    return false;
}

std::string temporary_log_path(const std::string& name) {
    return (std::filesystem::temp_directory_path() /
            ("tarnek-keys-" + std::to_string(getpid()) + "-" + name + ".log"))
        .string();
}

std::vector<std::string> read_lines(const std::string& path, const std::string& prefix) {
    std::ifstream file(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);) {
        if (line.starts_with(prefix)) lines.push_back(line);
    }
    return lines;
}

// Waits until the log holds at least `count` lines starting with `prefix`.
std::vector<std::string> wait_for_lines(const std::string& path, const std::string& prefix,
                                        std::size_t count) {
    const auto deadline = std::chrono::steady_clock::now() + screen_timeout;
    std::vector<std::string> lines = read_lines(path, prefix);
    while (lines.size() < count && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(20ms);
        lines = read_lines(path, prefix);
    }
    return lines;
}

// A probe that logs its keys, started in its own window.
struct LoggingProbe {
    WindowHarness& harness;
    std::string log_path;
    std::unique_ptr<ChildProcess> process;
    WindowId window = 0;

    LoggingProbe(WindowHarness& h, const std::string& name)
        : harness(h), log_path(temporary_log_path(name)) {
        std::filesystem::remove(log_path);
        process = harness.launch(probe, {"--key-log=" + log_path});
    }
    ~LoggingProbe() { std::filesystem::remove(log_path); }

    bool start() {
        if (!process->started()) return false;
        const auto found = harness.program_window();
        if (!found) return false;
        window = *found;
        return harness
            .wait_for_screen(
                window,
                [](const ScreenImage& image) { return image.row_text(1) == "TARNEK host probe"; })
            .found;
    }

    // Presses Num Lock (no Ctrl: that pauses) until it is as wanted.
    void set_num_lock(bool on) {
        for (int i = 0; i < 2 && harness.lock_indicator_on("Num Lock") != on; ++i) {
            harness.press_key(window, "Num_Lock");
        }
        ASSERT_EQ(harness.lock_indicator_on("Num Lock"), on);
    }

    bool ends_with_zero() {
        harness.send_close_request(window);
        return process->wait_for_exit(exit_timeout) == std::optional<int>(0);
    }
};

// Types the cases in bursts that the key buffer can hold; after every case a
// marker key (plain F12), so that each case's keystroke, or its lack of one,
// stands between two markers. Compares case by case.
void type_and_compare(LoggingProbe& running, const std::vector<Case>& cases) {
    constexpr std::size_t cases_per_burst = 7;  // at most 14 keystrokes of 15
    const std::string marker = ext(0x86).log_line();
    std::vector<std::string> expected;
    std::size_t logged_before = read_lines(running.log_path, "key ").size();
    for (std::size_t first = 0; first < cases.size(); first += cases_per_burst) {
        std::vector<std::vector<std::string>> chords;
        for (std::size_t i = first; i < std::min(first + cases_per_burst, cases.size()); ++i) {
            chords.push_back(cases[i].chord);
            chords.push_back({"F12"});
            if (cases[i].expected.kind != Expected::Kind::nothing) {
                expected.push_back(cases[i].expected.log_line());
            }
            expected.push_back(marker);
        }
        running.harness.press_chords_in_one_burst(running.window, chords);
        const auto logged =
            wait_for_lines(running.log_path, "key ", logged_before + expected.size());
        if (logged.size() < logged_before + expected.size()) break;  // compared below
    }
    std::vector<std::string> logged = read_lines(running.log_path, "key ");
    logged.erase(logged.begin(), logged.begin() + static_cast<std::ptrdiff_t>(logged_before));

    std::size_t at = 0;
    for (const Case& c : cases) {
        std::vector<std::string> got;
        while (at < logged.size() && logged[at] != marker) got.push_back(logged[at++]);
        if (at < logged.size()) ++at;  // the marker
        std::vector<std::string> want;
        if (c.expected.kind != Expected::Kind::nothing) want.push_back(c.expected.log_line());
        // A case that gives the marker's own text shows as an empty case
        // followed by an extra marker.
        if (c.expected.log_line() == marker && got.empty() && at < logged.size() &&
            logged[at] == marker) {
            got.push_back(logged[at++]);
        }
        EXPECT_EQ(got, want) << c.name;
    }
    EXPECT_EQ(at, logged.size()) << "more keystrokes than cases";
}

void every_key_reaches_take_key(WindowManager manager, const std::string& name) {
    WindowHarness harness(manager);
    ASSERT_TRUE(harness.ok());
    LoggingProbe running(harness, name);
    ASSERT_TRUE(running.start());

    std::vector<Case> cases = main_keyboard_cases();
    if (manager == WindowManager::openbox) std::erase_if(cases, taken_by_openbox);
    std::erase_if(cases,
                  [](const Case& c) { return c.expected.kind == Expected::Kind::not_typed; });
    type_and_compare(running, cases);

    for (const bool num_lock : {true, false}) {
        running.set_num_lock(num_lock);
        std::vector<Case> keypad = keypad_cases(num_lock);
        std::erase_if(keypad,
                      [](const Case& c) { return c.expected.kind == Expected::Kind::not_typed; });
        type_and_compare(running, keypad);
    }
    EXPECT_TRUE(read_lines(running.log_path, "paused").empty()) << "no key paused the program";
    EXPECT_TRUE(running.ends_with_zero());
}

TEST(KeyboardWindow, EveryKeyGivesItsKeystrokeWithoutAWindowManager) {
    every_key_reaches_take_key(WindowManager::none, "plain");
}

TEST(KeyboardWindow, EveryKeyGivesItsKeystrokeUnderOpenbox) {
    every_key_reaches_take_key(WindowManager::openbox, "openbox");
}

// Num Lock toggles with every press; when it comes on, the supervisor's lock
// refresh sees the new state. That must not count as a key press that ends
// the pause Ctrl+Num Lock has just begun, whichever key is let go first.
TEST(KeyboardWindow, CtrlNumLockPausesOnEveryPressAndTheNextKeyResumes) {
    WindowHarness harness;
    ASSERT_TRUE(harness.ok());
    LoggingProbe running(harness, "pause");
    ASSERT_TRUE(running.start());
    running.set_num_lock(false);
    struct Round {
        std::string name;
        bool turns_on;
        std::vector<std::pair<std::string, bool>> events;
    };
    const Round rounds[] = {
        {"Num Lock coming on, Ctrl let go first",
         true,
         {{"Control_L", true}, {"Num_Lock", true}, {"Control_L", false}, {"Num_Lock", false}}},
        {"Num Lock going off",
         false,
         {{"Control_L", true}, {"Num_Lock", true}, {"Num_Lock", false}, {"Control_L", false}}},
        {"Num Lock coming on, Num Lock let go first",
         true,
         {{"Control_L", true}, {"Num_Lock", true}, {"Num_Lock", false}, {"Control_L", false}}},
    };
    for (const Round& r : rounds) {
        const std::string& round = r.name;
        const std::size_t paused_before = read_lines(running.log_path, "paused").size();
        const std::size_t resumed_before = read_lines(running.log_path, "resumed").size();
        harness.send_key_events(running.window, r.events);
        const auto first = wait_for_lines(running.log_path, "paused", paused_before + 1);
        ASSERT_GT(first.size(), paused_before) << round << ": no pause";
        EXPECT_EQ(harness.lock_indicator_on("Num Lock"), r.turns_on) << round;

        // Eight frames later (several lock refreshes after the window thread
        // took the key's release) the pause still holds.
        const unsigned first_frame =
            static_cast<unsigned>(std::stoul(first[paused_before].substr(7)));
        const auto deadline = std::chrono::steady_clock::now() + screen_timeout;
        bool held_eight_frames = false;
        while (!held_eight_frames && std::chrono::steady_clock::now() < deadline) {
            if (read_lines(running.log_path, "resumed").size() > resumed_before) break;
            const auto paused = read_lines(running.log_path, "paused");
            held_eight_frames = std::stoul(paused.back().substr(7)) >= first_frame + 8;
            if (!held_eight_frames) std::this_thread::sleep_for(20ms);
        }
        EXPECT_TRUE(held_eight_frames) << round << ": the pause ended without a key";

        const std::size_t keys_before = read_lines(running.log_path, "key ").size();
        harness.type_text(running.window, "xy");
        const auto keys = wait_for_lines(running.log_path, "key ", keys_before + 1);
        ASSERT_GT(keys.size(), keys_before) << round;
        EXPECT_EQ(keys[keys_before], "key 121") << round << ": x resumes and is not delivered";
        EXPECT_EQ(read_lines(running.log_path, "resumed").size(), resumed_before + 1) << round;
    }
    EXPECT_TRUE(running.ends_with_zero());
}

}  // namespace
}  // namespace tarnek::testing
