// A stand-in for the pause of code 7: records each pause asked for instead of
// sleeping, so a test sees the sequence without timing it.
#pragma once

#include <vector>

#include "console/printing.h"

namespace tarnek::testing {

class BellPauses {
public:
    BellPauses();   // takes the pause over
    ~BellPauses();  // gives it back
    BellPauses(const BellPauses&) = delete;
    BellPauses& operator=(const BellPauses&) = delete;

    // The pauses asked for so far, in milliseconds, in order.
    std::vector<unsigned> asked() const;

private:
    PauseFunction previous_;
};

}  // namespace tarnek::testing
