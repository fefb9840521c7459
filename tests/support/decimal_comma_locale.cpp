/*
 * Tries four locale names in turn and keeps the first that the system accepts.
 */
#include "tests/support/decimal_comma_locale.h"

#include <clocale>

namespace tarnek::testing {

// Copied at once: a later setlocale call may overwrite the string returned here.
DecimalCommaLocale::DecimalCommaLocale() : saved_(std::setlocale(LC_NUMERIC, nullptr)) {
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "de_DE"}) {
        if (std::setlocale(LC_NUMERIC, name) != nullptr) {
            active_ = true;
            return;
        }
    }
}

DecimalCommaLocale::~DecimalCommaLocale() { std::setlocale(LC_NUMERIC, saved_.c_str()); }

}  // namespace tarnek::testing
