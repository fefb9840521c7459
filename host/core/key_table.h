// The key table: for every character key and special key, its scan code and
// the code it produces with no modifier, Shift, Ctrl and Alt held.
//
// Codes follow the IBM PC/AT BIOS keyboard convention (INT 16h keystroke
// codes, as listed in Ralf Brown's Interrupt List): a code below 256 is a
// character, stored with the key's scan code; a code of 256 or more is an
// extended code (scan code x 256), stored as 0 and the scan code; 0 means the
// combination produces nothing.
//
// Character keys are looked up by the character the window system delivers,
// which is already shifted; so for them the none and shift columns hold the
// character itself (except Tab). Special keys are looked up by their extended
// code. Where the window system folds Ctrl+Backspace into the character 127
// (Windows), it reaches the table as Delete.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace tarnek {

// One row answers a whole key press: the key handler finds the row by key, then reads exactly one
// of the four code columns, trying Alt first, then Ctrl, then Shift. Modifiers are not combined,
// so Ctrl+Shift+F1 reads ctrl and gives 0x5E00, the same as Ctrl+F1. The rows below are filled by
// position, so a change in the order of these fields has to be made in every row too.
struct KeyRow {
    // Characters stay below 256 and extended codes start at 256, so both kinds share one key space
    // without clashing: ';' is 0x3B, while F1, whose scan code is 0x3B, is listed as 0x3B00.
    std::uint16_t key;  // delivered character, or extended code of a special key
    // Stored beside the character only when the chosen code is below 256; for an extended code the
    // handler takes the high byte of that code instead. Alt+1 therefore stores 0 and 0x78, not
    // this row's 0x02. In the special-key rows all four codes are extended, so the handler does
    // not read this field for them.
    std::uint8_t scan;
    std::uint16_t none;
    // The character rows repeat the delivered character here because Shift has already acted on
    // it. An 'a' that arrives with Shift held, as Caps Lock can cause, stays 'a' instead of being
    // shifted a second time.
    std::uint16_t shift;
    // With Ctrl held, the handler turns a delivered control character back into its letter before
    // the lookup: 3 becomes 'c', or 'C' with Shift, and this column then gives 3 again, now with
    // scan code 0x2E. A delivered 10 is taken as Enter, whose row gives 10 with scan code 0x1C.
    // Both cases of a letter need the same value here.
    std::uint16_t ctrl;
    // Holds extended codes or nothing, so an Alt combination stores no character: Alt+a gives
    // 0x1E00, stored as 0 and 0x1E. For digits and function keys the code differs from the key's
    // own scan code, as with F1, where 0x3B becomes 0x68.
    std::uint16_t alt;
};

namespace key_codes {
// Puts the scan code in the high byte and leaves the low byte zero, so shifting right by 8
// recovers it: ext(0x53) is 0x5300, and 0x5300 >> 8 is 0x53. The argument must be 1 to 255; 0
// would equal nothing, and 256 would wrap to 0 in 16 bits.
constexpr std::uint16_t ext(unsigned scan) { return static_cast<std::uint16_t>(scan * 256u); }
// Zero can mean "no code" because no listed combination yields character 0; Ctrl+2 is listed as
// ext(0x03) instead. The handler pushes no key when it reads this value.
inline constexpr std::uint16_t nothing = 0;
}  // namespace key_codes

// clang-format off
inline constexpr std::array key_table = [] {
    using namespace key_codes;
    // The two characters of one physical key have a row each, with the same scan, ctrl and alt
    // values, because the lookup sees only the delivered character. A change to '2' in those
    // columns therefore belongs in '@' as well. Row order has no effect on the result, since keys
    // are unique. The size is written out: an extra row fails to compile, and a missing one leaves
    // a zero-filled row at the end, which the check below rejects.
    return std::array<KeyRow, 121>{{
    //  key           scan   none          shift         ctrl          alt
    {   8,            0x0E,  8,            8,            127,          ext(0x0E) },  // Backspace
    {   9,            0x0F,  9,            ext(0x0F),    ext(0x94),    nothing   },  // Tab
    {   13,           0x1C,  13,           13,           10,           nothing   },  // Enter
    {   27,           0x01,  27,           27,           27,           nothing   },  // Esc
    {   ' ',          0x39,  ' ',          ' ',          ' ',          nothing   },
    {   '1',          0x02,  '1',          '1',          nothing,      ext(0x78) },
    {   '!',          0x02,  '!',          '!',          nothing,      ext(0x78) },
    {   '2',          0x03,  '2',          '2',          ext(0x03),    ext(0x79) },
    {   '@',          0x03,  '@',          '@',          ext(0x03),    ext(0x79) },
    {   '3',          0x04,  '3',          '3',          nothing,      ext(0x7A) },
    {   '#',          0x04,  '#',          '#',          nothing,      ext(0x7A) },
    {   '4',          0x05,  '4',          '4',          nothing,      ext(0x7B) },
    {   '$',          0x05,  '$',          '$',          nothing,      ext(0x7B) },
    {   '5',          0x06,  '5',          '5',          nothing,      ext(0x7C) },
    {   '%',          0x06,  '%',          '%',          nothing,      ext(0x7C) },
    {   '6',          0x07,  '6',          '6',          30,           ext(0x7D) },
    {   '^',          0x07,  '^',          '^',          30,           ext(0x7D) },
    {   '7',          0x08,  '7',          '7',          nothing,      ext(0x7E) },
    {   '&',          0x08,  '&',          '&',          nothing,      ext(0x7E) },
    {   '8',          0x09,  '8',          '8',          nothing,      ext(0x7F) },
    {   '*',          0x09,  '*',          '*',          nothing,      ext(0x7F) },
    {   '9',          0x0A,  '9',          '9',          nothing,      ext(0x80) },
    {   '(',          0x0A,  '(',          '(',          nothing,      ext(0x80) },
    {   '0',          0x0B,  '0',          '0',          nothing,      ext(0x81) },
    {   ')',          0x0B,  ')',          ')',          nothing,      ext(0x81) },
    {   '-',          0x0C,  '-',          '-',          31,           ext(0x82) },
    {   '_',          0x0C,  '_',          '_',          31,           ext(0x82) },
    {   '=',          0x0D,  '=',          '=',          nothing,      ext(0x83) },
    {   '+',          0x0D,  '+',          '+',          nothing,      ext(0x83) },
    {   '[',          0x1A,  '[',          '[',          27,           ext(0x1A) },
    {   '{',          0x1A,  '{',          '{',          27,           ext(0x1A) },
    {   ']',          0x1B,  ']',          ']',          29,           ext(0x1B) },
    {   '}',          0x1B,  '}',          '}',          29,           ext(0x1B) },
    {   ';',          0x27,  ';',          ';',          nothing,      ext(0x27) },
    {   ':',          0x27,  ':',          ':',          nothing,      ext(0x27) },
    {   '\'',         0x28,  '\'',         '\'',         nothing,      ext(0x28) },
    {   '"',          0x28,  '"',          '"',          nothing,      ext(0x28) },
    {   '`',          0x29,  '`',          '`',          nothing,      ext(0x29) },
    {   '~',          0x29,  '~',          '~',          nothing,      ext(0x29) },
    {   '\\',         0x2B,  '\\',         '\\',         28,           ext(0x2B) },
    {   '|',          0x2B,  '|',          '|',          28,           ext(0x2B) },
    {   ',',          0x33,  ',',          ',',          nothing,      ext(0x33) },
    {   '<',          0x33,  '<',          '<',          nothing,      ext(0x33) },
    {   '.',          0x34,  '.',          '.',          nothing,      ext(0x34) },
    {   '>',          0x34,  '>',          '>',          nothing,      ext(0x34) },
    {   '/',          0x35,  '/',          '/',          nothing,      ext(0x35) },
    {   '?',          0x35,  '?',          '?',          nothing,      ext(0x35) },
    {   'a',          0x1E,  'a',          'a',          1,            ext(0x1E) },
    {   'b',          0x30,  'b',          'b',          2,            ext(0x30) },
    {   'c',          0x2E,  'c',          'c',          3,            ext(0x2E) },
    {   'd',          0x20,  'd',          'd',          4,            ext(0x20) },
    {   'e',          0x12,  'e',          'e',          5,            ext(0x12) },
    {   'f',          0x21,  'f',          'f',          6,            ext(0x21) },
    {   'g',          0x22,  'g',          'g',          7,            ext(0x22) },
    {   'h',          0x23,  'h',          'h',          8,            ext(0x23) },
    {   'i',          0x17,  'i',          'i',          9,            ext(0x17) },
    {   'j',          0x24,  'j',          'j',          10,           ext(0x24) },
    {   'k',          0x25,  'k',          'k',          11,           ext(0x25) },
    {   'l',          0x26,  'l',          'l',          12,           ext(0x26) },
    {   'm',          0x32,  'm',          'm',          13,           ext(0x32) },
    {   'n',          0x31,  'n',          'n',          14,           ext(0x31) },
    {   'o',          0x18,  'o',          'o',          15,           ext(0x18) },
    {   'p',          0x19,  'p',          'p',          16,           ext(0x19) },
    {   'q',          0x10,  'q',          'q',          17,           ext(0x10) },
    {   'r',          0x13,  'r',          'r',          18,           ext(0x13) },
    {   's',          0x1F,  's',          's',          19,           ext(0x1F) },
    {   't',          0x14,  't',          't',          20,           ext(0x14) },
    {   'u',          0x16,  'u',          'u',          21,           ext(0x16) },
    {   'v',          0x2F,  'v',          'v',          22,           ext(0x2F) },
    {   'w',          0x11,  'w',          'w',          23,           ext(0x11) },
    {   'x',          0x2D,  'x',          'x',          24,           ext(0x2D) },
    {   'y',          0x15,  'y',          'y',          25,           ext(0x15) },
    {   'z',          0x2C,  'z',          'z',          26,           ext(0x2C) },
    {   'A',          0x1E,  'A',          'A',          1,            ext(0x1E) },
    {   'B',          0x30,  'B',          'B',          2,            ext(0x30) },
    {   'C',          0x2E,  'C',          'C',          3,            ext(0x2E) },
    {   'D',          0x20,  'D',          'D',          4,            ext(0x20) },
    {   'E',          0x12,  'E',          'E',          5,            ext(0x12) },
    {   'F',          0x21,  'F',          'F',          6,            ext(0x21) },
    {   'G',          0x22,  'G',          'G',          7,            ext(0x22) },
    {   'H',          0x23,  'H',          'H',          8,            ext(0x23) },
    {   'I',          0x17,  'I',          'I',          9,            ext(0x17) },
    {   'J',          0x24,  'J',          'J',          10,           ext(0x24) },
    {   'K',          0x25,  'K',          'K',          11,           ext(0x25) },
    {   'L',          0x26,  'L',          'L',          12,           ext(0x26) },
    {   'M',          0x32,  'M',          'M',          13,           ext(0x32) },
    {   'N',          0x31,  'N',          'N',          14,           ext(0x31) },
    {   'O',          0x18,  'O',          'O',          15,           ext(0x18) },
    {   'P',          0x19,  'P',          'P',          16,           ext(0x19) },
    {   'Q',          0x10,  'Q',          'Q',          17,           ext(0x10) },
    {   'R',          0x13,  'R',          'R',          18,           ext(0x13) },
    {   'S',          0x1F,  'S',          'S',          19,           ext(0x1F) },
    {   'T',          0x14,  'T',          'T',          20,           ext(0x14) },
    {   'U',          0x16,  'U',          'U',          21,           ext(0x16) },
    {   'V',          0x2F,  'V',          'V',          22,           ext(0x2F) },
    {   'W',          0x11,  'W',          'W',          23,           ext(0x11) },
    {   'X',          0x2D,  'X',          'X',          24,           ext(0x2D) },
    {   'Y',          0x15,  'Y',          'Y',          25,           ext(0x15) },
    {   'Z',          0x2C,  'Z',          'Z',          26,           ext(0x2C) },
    {   ext(0x3B),    0x3B,  ext(0x3B),    ext(0x54),    ext(0x5E),    ext(0x68) },  // F1
    {   ext(0x3C),    0x3C,  ext(0x3C),    ext(0x55),    ext(0x5F),    ext(0x69) },  // F2
    {   ext(0x3D),    0x3D,  ext(0x3D),    ext(0x56),    ext(0x60),    ext(0x6A) },  // F3
    {   ext(0x3E),    0x3E,  ext(0x3E),    ext(0x57),    ext(0x61),    ext(0x6B) },  // F4
    {   ext(0x3F),    0x3F,  ext(0x3F),    ext(0x58),    ext(0x62),    ext(0x6C) },  // F5
    {   ext(0x40),    0x40,  ext(0x40),    ext(0x59),    ext(0x63),    ext(0x6D) },  // F6
    {   ext(0x41),    0x41,  ext(0x41),    ext(0x5A),    ext(0x64),    ext(0x6E) },  // F7
    {   ext(0x42),    0x42,  ext(0x42),    ext(0x5B),    ext(0x65),    ext(0x6F) },  // F8
    {   ext(0x43),    0x43,  ext(0x43),    ext(0x5C),    ext(0x66),    ext(0x70) },  // F9
    {   ext(0x44),    0x44,  ext(0x44),    ext(0x5D),    ext(0x67),    ext(0x71) },  // F10
    {   ext(0x85),    0x85,  ext(0x85),    ext(0x87),    ext(0x89),    ext(0x8B) },  // F11
    {   ext(0x86),    0x86,  ext(0x86),    ext(0x88),    ext(0x8A),    ext(0x8C) },  // F12
    {   ext(0x47),    0x47,  ext(0x47),    ext(0x47),    ext(0x77),    ext(0x97) },  // Home
    {   ext(0x48),    0x48,  ext(0x48),    ext(0x48),    ext(0x8D),    ext(0x98) },  // Up
    {   ext(0x49),    0x49,  ext(0x49),    ext(0x49),    ext(0x84),    ext(0x99) },  // Page Up
    {   ext(0x4B),    0x4B,  ext(0x4B),    ext(0x4B),    ext(0x73),    ext(0x9B) },  // Left
    {   ext(0x4D),    0x4D,  ext(0x4D),    ext(0x4D),    ext(0x74),    ext(0x9D) },  // Right
    {   ext(0x4F),    0x4F,  ext(0x4F),    ext(0x4F),    ext(0x75),    ext(0x9F) },  // End
    {   ext(0x50),    0x50,  ext(0x50),    ext(0x50),    ext(0x91),    ext(0xA0) },  // Down
    {   ext(0x51),    0x51,  ext(0x51),    ext(0x51),    ext(0x76),    ext(0xA1) },  // Page Down
    {   ext(0x52),    0x52,  ext(0x52),    ext(0x52),    ext(0x92),    ext(0xA2) },  // Insert
    {   ext(0x53),    0x53,  ext(0x53),    ext(0x53),    ext(0x93),    ext(0xA3) },  // Delete
    }};
}();
// clang-format on

// 99 character keys (52 letters, 10 digits, 32 punctuation marks, Space,
// Backspace, Tab, Enter, Esc) and 22 special keys, each listed once.
static_assert(key_table.size() == 99 + 22);
// Runs at compile time, so a bad table stops the build instead of misreading keys. A duplicate
// matters because find_key_row stops at the first match, and the later row would never be used.
static_assert([] {
    for (std::size_t i = 0; i < key_table.size(); ++i) {
        // Comparing only with earlier rows meets each pair once, 121 x 120 / 2 = 7260 comparisons
        // in all.
        for (std::size_t j = 0; j < i; ++j) {
            if (key_table[i].key == 0 || key_table[i].key == key_table[j].key) {
                return false;
            }
        }
    }
    return true;
}());

// The row of a delivered character or a special key's extended code; null
// when the table does not list it.
constexpr const KeyRow* find_key_row(std::uint16_t key) {
    // A linear search, at most 121 comparisons per lookup. The loop variable must stay a
    // reference: its address is returned, and the address of a copy would dangle.
    for (const KeyRow& row : key_table) {
        if (row.key == key) {
            // Points into the constant table, so it stays valid for the whole run and the caller
            // must not free it.
            return &row;
        }
    }
    // The handler treats a miss by kind: an unlisted character is still stored, with scan code 0,
    // while an unlisted special key is dropped.
    return nullptr;
}

}  // namespace tarnek
