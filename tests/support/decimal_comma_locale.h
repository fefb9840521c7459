// For tests that must not follow the locale's decimal point: switches the
// numeric locale to one that writes a decimal comma, for as long as it lives.
#pragma once

#include <string>

namespace tarnek::testing {

class DecimalCommaLocale {
public:
    DecimalCommaLocale();   // switches, when such a locale is installed
    ~DecimalCommaLocale();  // puts the previous numeric locale back
    DecimalCommaLocale(const DecimalCommaLocale&) = delete;
    DecimalCommaLocale& operator=(const DecimalCommaLocale&) = delete;

    bool active() const { return active_; }

private:
    std::string saved_;
    bool active_ = false;
};

}  // namespace tarnek::testing
