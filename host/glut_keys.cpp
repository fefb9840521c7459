/*
 * Translates freeglut's special-key numbers into KeyInput values through a table fixed at compile
 * time. Small helper functions make its rows, a compile-time check rejects a key listed twice, and
 * the lookup searches the rows in order. Nothing is written at run time, so lookups share no
 * changing state.
 */
#include "host/glut_keys.h"

#include <GL/freeglut.h>

#include <array>

namespace tarnek {

namespace {

struct SpecialKeyRow {
    int glut_key;
    std::optional<KeyInput> key;  // nothing: a key the program has no use for
};

constexpr SpecialKeyRow extended(int glut_key, std::uint16_t code) {
    return {glut_key, KeyInput::special(code)};
}
constexpr SpecialKeyRow control(int glut_key, ControlKey key) {
    return {glut_key, KeyInput::control(key)};
}
// Such a row adds no mapping: the lookup gives nullopt with or without it, so callers cannot tell
// an unused key from an unlisted one.
constexpr SpecialKeyRow unused(int glut_key) { return {glut_key, std::nullopt}; }

// GLUT_KEY_* against the BIOS extended codes (scan code x 256) and the
// control keys. Sized by its rows.
constexpr auto special_key_table = std::to_array<SpecialKeyRow>({
    extended(GLUT_KEY_F1, special_key::f1),
    extended(GLUT_KEY_F2, special_key::f2),
    extended(GLUT_KEY_F3, special_key::f3),
    extended(GLUT_KEY_F4, special_key::f4),
    extended(GLUT_KEY_F5, special_key::f5),
    extended(GLUT_KEY_F6, special_key::f6),
    extended(GLUT_KEY_F7, special_key::f7),
    extended(GLUT_KEY_F8, special_key::f8),
    extended(GLUT_KEY_F9, special_key::f9),
    extended(GLUT_KEY_F10, special_key::f10),
    extended(GLUT_KEY_F11, special_key::f11),
    extended(GLUT_KEY_F12, special_key::f12),
    extended(GLUT_KEY_LEFT, special_key::left),
    extended(GLUT_KEY_UP, special_key::up),
    extended(GLUT_KEY_RIGHT, special_key::right),
    extended(GLUT_KEY_DOWN, special_key::down),
    extended(GLUT_KEY_PAGE_UP, special_key::page_up),
    extended(GLUT_KEY_PAGE_DOWN, special_key::page_down),
    extended(GLUT_KEY_HOME, special_key::home),
    extended(GLUT_KEY_END, special_key::end),
    extended(GLUT_KEY_INSERT, special_key::insert),
    extended(GLUT_KEY_DELETE, special_key::del),
    control(GLUT_KEY_NUM_LOCK, ControlKey::num_lock),
    control(GLUT_KEY_SHIFT_L, ControlKey::left_shift),
    control(GLUT_KEY_SHIFT_R, ControlKey::right_shift),
    control(GLUT_KEY_CTRL_L, ControlKey::left_ctrl),
    control(GLUT_KEY_CTRL_R, ControlKey::right_ctrl),
    control(GLUT_KEY_ALT_L, ControlKey::left_alt),
    control(GLUT_KEY_ALT_R, ControlKey::right_alt),
    unused(GLUT_KEY_BEGIN),
    unused(GLUT_KEY_SUPER_L),
    unused(GLUT_KEY_SUPER_R),
});

// Each GLUT key listed once.
static_assert([] {
    // Compares each row only with those before it, so every pair is checked once. A second
    // GLUT_KEY_F1 row would stop the build; without this check the lookup would never reach it.
    for (std::size_t i = 0; i < special_key_table.size(); ++i) {
        for (std::size_t j = 0; j < i; ++j) {
            if (special_key_table[i].glut_key == special_key_table[j].glut_key) return false;
        }
    }
    return true;
}());

}  // namespace

std::optional<KeyInput> key_from_glut_special(int glut_key) {
    for (const SpecialKeyRow& row : special_key_table) {
        // The first match ends the search, even when its key is empty: GLUT_KEY_F1 gives
        // special_key::f1 as a special key, GLUT_KEY_SUPER_L gives nullopt.
        if (row.glut_key == glut_key) return row.key;
    }
    return std::nullopt;
}

}  // namespace tarnek
