// The host probe (tests/programs/host_probe) started on the harness's display:
// its window, once it shows the probe's opening lines.
#pragma once

#include <memory>
#include <string>

#include "tests/support/window_harness.h"

namespace tarnek::testing {

inline bool shows_probe_opening(const ScreenImage& image) {
    return image.row_text(1) == "TARNEK host probe";
}

struct RunningProbe {
    RunningProbe(WindowHarness& on, const std::string& probe)
        : harness(on), process(on.launch(probe, {})) {}

    WindowHarness& harness;
    std::unique_ptr<ChildProcess> process;
    WindowId window = 0;

    bool start() {
        if (!process->started()) return false;
        const auto found = harness.program_window();
        if (!found) return false;
        window = *found;
        return harness.wait_for_screen(window, shows_probe_opening).found;
    }
};

}  // namespace tarnek::testing
