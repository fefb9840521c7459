#include "terminal/final_page.h"

#include <atomic>
#include <vector>

#include "platform/terminal_io.h"
#include "terminal/page_text.h"

namespace tarnek {

namespace {

// Written by the program thread before `ready` is set (release); read by the
// terminal thread after an acquire load.
struct FinalPage {
    std::string text;
    std::atomic<bool> ready{false};
};

FinalPage& final_page() {
    static FinalPage* const page = new FinalPage;  // outlives every thread
    return *page;
}

}  // namespace

std::string page_text_above_cursor(const TextScreen& page) {
    std::vector<std::string> rows;
    for (int row = 1; row < page.cursor_row.load(); ++row) {
        rows.push_back(trimmed_row_text(page, row));
    }
    while (!rows.empty() && rows.back().empty()) rows.pop_back();
    std::string text;
    for (const std::string& row : rows) text += row + "\n";
    return text;
}

void FinalPageListener::key_wait_starting(const TextScreen& page) {
    FinalPage& final = final_page();
    if (final.ready.load(std::memory_order_relaxed)) return;
    final.text = page_text_above_cursor(page);
    platform::leave_on_terminal(final.text);
    final.ready.store(true, std::memory_order_release);
}

const std::string* final_page_text() {
    const FinalPage& final = final_page();
    return final.ready.load(std::memory_order_acquire) ? &final.text : nullptr;
}

}  // namespace tarnek
