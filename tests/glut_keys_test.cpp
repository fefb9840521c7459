#include "host/glut_keys.h"

#include <GL/freeglut.h>
#include <gtest/gtest.h>

#include <optional>

namespace tarnek {
namespace {

TEST(GlutKeys, SpecialKeysBecomeExtendedCodesOrControlKeys) {
    struct Row {
        int glut_key;
        std::optional<KeyInput> expected;
    };
    const Row rows[] = {
        {GLUT_KEY_F1, KeyInput::special(0x3B00)},
        {GLUT_KEY_F9, KeyInput::special(0x4300)},
        {GLUT_KEY_F10, KeyInput::special(0x4400)},
        {GLUT_KEY_F11, KeyInput::special(0x8500)},
        {GLUT_KEY_F12, KeyInput::special(0x8600)},
        {GLUT_KEY_LEFT, KeyInput::special(0x4B00)},
        {GLUT_KEY_UP, KeyInput::special(0x4800)},
        {GLUT_KEY_RIGHT, KeyInput::special(0x4D00)},
        {GLUT_KEY_DOWN, KeyInput::special(0x5000)},
        {GLUT_KEY_PAGE_UP, KeyInput::special(0x4900)},
        {GLUT_KEY_PAGE_DOWN, KeyInput::special(0x5100)},
        {GLUT_KEY_HOME, KeyInput::special(0x4700)},
        {GLUT_KEY_END, KeyInput::special(0x4F00)},
        {GLUT_KEY_INSERT, KeyInput::special(0x5200)},
        {GLUT_KEY_DELETE, KeyInput::special(0x5300)},
        {GLUT_KEY_NUM_LOCK, KeyInput::control(ControlKey::num_lock)},
        {GLUT_KEY_SHIFT_L, KeyInput::control(ControlKey::left_shift)},
        {GLUT_KEY_SHIFT_R, KeyInput::control(ControlKey::right_shift)},
        {GLUT_KEY_CTRL_L, KeyInput::control(ControlKey::left_ctrl)},
        {GLUT_KEY_CTRL_R, KeyInput::control(ControlKey::right_ctrl)},
        {GLUT_KEY_ALT_L, KeyInput::control(ControlKey::left_alt)},
        {GLUT_KEY_ALT_R, KeyInput::control(ControlKey::right_alt)},
        {GLUT_KEY_SUPER_L, std::nullopt},
        {GLUT_KEY_BEGIN, std::nullopt},
        {0x7FFF, std::nullopt},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(key_from_glut_special(row.glut_key), row.expected)
            << "GLUT key 0x" << std::hex << row.glut_key;
    }
}

TEST(GlutKeys, WatchedKeysBecomeTheirControlKeys) {
    using platform::UnreportedKey;
    EXPECT_EQ(key_from_unreported(UnreportedKey::pause), KeyInput::control(ControlKey::pause));
    EXPECT_EQ(key_from_unreported(UnreportedKey::break_key),
              KeyInput::control(ControlKey::break_key));
    EXPECT_EQ(key_from_unreported(UnreportedKey::scroll_lock),
              KeyInput::control(ControlKey::scroll_lock));
    EXPECT_EQ(key_from_unreported(UnreportedKey::caps_lock),
              KeyInput::control(ControlKey::caps_lock));
}

}  // namespace
}  // namespace tarnek
