#include "host/glut_keys.h"

#include <GL/freeglut.h>

#include <array>

namespace tarnek {

namespace {

struct SpecialKeyRow {
    int glut_key;
    std::optional<KeyInput> key;  // nothing: a key the program has no use for
};

constexpr KeyInput extended(std::uint16_t code) { return KeyInput::special(code); }
constexpr KeyInput control(ControlKey key) { return KeyInput::control(key); }

// GLUT_KEY_* against the BIOS extended codes (scan code x 256).
constexpr std::array<SpecialKeyRow, 32> special_key_table{{
    {GLUT_KEY_F1, extended(0x3B00)},
    {GLUT_KEY_F2, extended(0x3C00)},
    {GLUT_KEY_F3, extended(0x3D00)},
    {GLUT_KEY_F4, extended(0x3E00)},
    {GLUT_KEY_F5, extended(0x3F00)},
    {GLUT_KEY_F6, extended(0x4000)},
    {GLUT_KEY_F7, extended(0x4100)},
    {GLUT_KEY_F8, extended(0x4200)},
    {GLUT_KEY_F9, extended(0x4300)},
    {GLUT_KEY_F10, extended(special_key::f10)},
    {GLUT_KEY_F11, extended(special_key::f11)},
    {GLUT_KEY_F12, extended(special_key::f12)},
    {GLUT_KEY_LEFT, extended(special_key::left)},
    {GLUT_KEY_UP, extended(special_key::up)},
    {GLUT_KEY_RIGHT, extended(special_key::right)},
    {GLUT_KEY_DOWN, extended(special_key::down)},
    {GLUT_KEY_PAGE_UP, extended(special_key::page_up)},
    {GLUT_KEY_PAGE_DOWN, extended(special_key::page_down)},
    {GLUT_KEY_HOME, extended(special_key::home)},
    {GLUT_KEY_END, extended(special_key::end)},
    {GLUT_KEY_INSERT, extended(special_key::insert)},
    {GLUT_KEY_DELETE, extended(special_key::del)},
    {GLUT_KEY_NUM_LOCK, control(ControlKey::num_lock)},
    {GLUT_KEY_SHIFT_L, control(ControlKey::left_shift)},
    {GLUT_KEY_SHIFT_R, control(ControlKey::right_shift)},
    {GLUT_KEY_CTRL_L, control(ControlKey::left_ctrl)},
    {GLUT_KEY_CTRL_R, control(ControlKey::right_ctrl)},
    {GLUT_KEY_ALT_L, control(ControlKey::left_alt)},
    {GLUT_KEY_ALT_R, control(ControlKey::right_alt)},
    {GLUT_KEY_BEGIN, std::nullopt},
    {GLUT_KEY_SUPER_L, std::nullopt},
    {GLUT_KEY_SUPER_R, std::nullopt},
}};

}  // namespace

std::optional<KeyInput> key_from_glut_special(int glut_key) {
    for (const SpecialKeyRow& row : special_key_table) {
        if (row.glut_key == glut_key) return row.key;
    }
    return std::nullopt;
}

KeyInput key_from_unreported(platform::UnreportedKey key) {
    switch (key) {
        case platform::UnreportedKey::pause:
            return control(ControlKey::pause);
        case platform::UnreportedKey::break_key:
            return control(ControlKey::break_key);
        case platform::UnreportedKey::scroll_lock:
            return control(ControlKey::scroll_lock);
        case platform::UnreportedKey::caps_lock:
            return control(ControlKey::caps_lock);
    }
    return control(ControlKey::pause);
}

}  // namespace tarnek
