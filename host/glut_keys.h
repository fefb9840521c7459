// freeglut's key codes, and the keys the platform watches itself, as the key
// handlers take them.
#pragma once

#include <optional>

#include "host/key_input.h"
#include "platform/unreported_keys.h"

namespace tarnek {

// A freeglut special key (GLUT_KEY_*); nothing for keys the program has no
// use for (Super, the keypad's Begin).
std::optional<KeyInput> key_from_glut_special(int glut_key);

KeyInput key_from_unreported(platform::UnreportedKey key);

}  // namespace tarnek
