/*
 * Checks the translation of GLUT special keys into the program's key inputs by passing GLUT's own
 * constants to key_from_glut_special and comparing the results; no window or GLUT initialisation
 * is involved. Function keys are checked against a running scan code, the remaining keys against a
 * table. A key ends up as a special code, a control key or no input.
 */
#include "host/glut_keys.h"

#include <GL/freeglut.h>
#include <gtest/gtest.h>

#include <optional>

namespace tarnek {
namespace {

// Expected codes are the BIOS extended codes of the keyboard's own keys
// (scan code x 256): F1-F10 are 0x3B00-0x4400 in a row, F11 0x8500, F12
// 0x8600, and the editing keys' scan codes of the PC/AT keyboard.
TEST(GlutKeys, FunctionKeysRunFrom0x3B00InScanCodeOrder) {
    // The order matters: a key's position gives its expected code, so F3, third in the list, must
    // yield 0x3D * 256 = 0x3D00.
    const int glut_function_keys[] = {GLUT_KEY_F1, GLUT_KEY_F2, GLUT_KEY_F3, GLUT_KEY_F4,
                                      GLUT_KEY_F5, GLUT_KEY_F6, GLUT_KEY_F7, GLUT_KEY_F8,
                                      GLUT_KEY_F9, GLUT_KEY_F10};
    std::uint16_t scan = 0x3B;
    for (const int glut_key : glut_function_keys) {
        EXPECT_EQ(key_from_glut_special(glut_key), KeyInput::special(scan * 256))
            << "scan " << scan;
        ++scan;
    }
    // F11 and F12 stay out of the loop because their codes do not follow F10: counting on from
    // 0x44 would give 0x4500, not 0x8500.
    EXPECT_EQ(key_from_glut_special(GLUT_KEY_F11), KeyInput::special(0x8500));
    EXPECT_EQ(key_from_glut_special(GLUT_KEY_F12), KeyInput::special(0x8600));
}

TEST(GlutKeys, EditingArrowModifierAndUnusedKeys) {
    struct Row {
        const char* name;
        int glut_key;
        // Empty when the key must produce no input at all, which differs from an input with code
        // 0.
        std::optional<KeyInput> expected;
    };
    // Listed singly because the codes have gaps, as between Page Up (0x4900) and Left (0x4B00).
    // Left and right modifiers must stay distinct.
    const Row rows[] = {
        {"Home", GLUT_KEY_HOME, KeyInput::special(0x4700)},
        {"Up", GLUT_KEY_UP, KeyInput::special(0x4800)},
        {"Page Up", GLUT_KEY_PAGE_UP, KeyInput::special(0x4900)},
        {"Left", GLUT_KEY_LEFT, KeyInput::special(0x4B00)},
        {"Right", GLUT_KEY_RIGHT, KeyInput::special(0x4D00)},
        {"End", GLUT_KEY_END, KeyInput::special(0x4F00)},
        {"Down", GLUT_KEY_DOWN, KeyInput::special(0x5000)},
        {"Page Down", GLUT_KEY_PAGE_DOWN, KeyInput::special(0x5100)},
        {"Insert", GLUT_KEY_INSERT, KeyInput::special(0x5200)},
        {"Delete", GLUT_KEY_DELETE, KeyInput::special(0x5300)},
        {"Num Lock", GLUT_KEY_NUM_LOCK, KeyInput::control(ControlKey::num_lock)},
        {"left Shift", GLUT_KEY_SHIFT_L, KeyInput::control(ControlKey::left_shift)},
        {"right Shift", GLUT_KEY_SHIFT_R, KeyInput::control(ControlKey::right_shift)},
        {"left Ctrl", GLUT_KEY_CTRL_L, KeyInput::control(ControlKey::left_ctrl)},
        {"right Ctrl", GLUT_KEY_CTRL_R, KeyInput::control(ControlKey::right_ctrl)},
        {"left Alt", GLUT_KEY_ALT_L, KeyInput::control(ControlKey::left_alt)},
        {"right Alt", GLUT_KEY_ALT_R, KeyInput::control(ControlKey::right_alt)},
        {"left Super", GLUT_KEY_SUPER_L, std::nullopt},
        {"right Super", GLUT_KEY_SUPER_R, std::nullopt},
        {"keypad Begin", GLUT_KEY_BEGIN, std::nullopt},
        {"no such key", 0x7FFF, std::nullopt},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(key_from_glut_special(row.glut_key), row.expected) << row.name;
    }
}

}  // namespace
}  // namespace tarnek
