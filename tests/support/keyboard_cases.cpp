#include "tests/support/keyboard_cases.h"

#include <gtest/gtest.h>

#include <utility>

namespace tarnek::testing {

namespace {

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
        // Appended: GCC 12 at -O3 warns (-Wrestrict) about "F" + std::to_string(n).
        std::string name = "F";
        name += std::to_string(n);
        keys.push_back({name, ext(0x3A + n), ext(0x53 + n), ext(0x5D + n),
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

}  // namespace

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

}  // namespace tarnek::testing
