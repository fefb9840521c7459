// freeglut's special-key codes as the key handlers take them.
#pragma once

#include <optional>

#include "platform/key_input.h"

namespace tarnek {

// A freeglut special key (GLUT_KEY_*); nothing for keys the program has no
// use for (Super, the keypad's Begin).
std::optional<KeyInput> key_from_glut_special(int glut_key);

}  // namespace tarnek
