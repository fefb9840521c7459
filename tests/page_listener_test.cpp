// The page listener: which line ends of the displayed page it is told about,
// and where numeric input and the program's end start waiting for keys.
#include "console/page_listener.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/key_buffer.h"
#include "console/numeric_input.h"
#include "console/printing.h"
#include "console/text_screen.h"
#include "tests/support/page_text.h"

namespace tarnek {
namespace {

// Writes down every call as one line of text, with the row it names.
class RecordingListener final : public PageListener {
public:
    std::vector<std::string> calls;
    std::string handed;  // what entry_starting hands over

    void line_ending(const TextScreen& page, int row) override {
        calls.push_back("line " + std::to_string(row) + ": " + testing::to_string(page, row));
    }
    std::string entry_starting(const TextScreen& page) override {
        calls.push_back("entry at " + std::to_string(page.cursor_row.load()) + "," +
                        std::to_string(page.cursor_col.load()));
        return handed;
    }
    void entry_finished() override { calls.push_back("entry done"); }
    void key_wait_starting(const TextScreen&) override { calls.push_back("key wait"); }
};

class PageListenerTest : public ::testing::Test {
protected:
    void SetUp() override {
        testing::reset_console();
        set_page_listener(&listener);
    }
    void TearDown() override { set_page_listener(nullptr); }
    RecordingListener listener;
};

TEST_F(PageListenerTest, EveryLineEndOfTheDisplayedPageIsToldBeforeItsScroll) {
    set_print_region(23, 24);
    print_item("first", true);
    print_item(std::string(81, 'w'), false);  // wraps once, onto row 24
    end_line();                               // scrolls: row 24 is told first
    EXPECT_EQ(listener.calls, (std::vector<std::string>{
                                  "line 23: first",
                                  "line 24: " + std::string(80, 'w'),
                                  "line 24: w",
                              }));
}

TEST_F(PageListenerTest, AnEntryIsFramedAndItsRedrawsOnTheWorkingCopyAreNotTold) {
    // 79 columns of prompt: "1" fills column 80, "2" wraps on the page, the
    // refused "x" makes input redraw both on its working copy.
    print_item(std::string(79, 'p'), false);
    for (const char key : {'1', '2', 'x'}) push_key({static_cast<std::uint8_t>(key), 0});
    push_key({13, 0x1C});
    float target = 0.0f;
    input_number(target);
    EXPECT_EQ(target, 12.0f);
    EXPECT_EQ(listener.calls, (std::vector<std::string>{
                                  "entry at 1,80",
                                  "line 1: " + std::string(79, 'p') + "1",
                                  "line 2: 2",
                                  "entry done",
                              }));
}

TEST_F(PageListenerTest, KeysHandedOverAtTheEntrysStartComeBeforeTheKeyBuffersAndAreChecked) {
    // The handed x is refused like a typed one; the 5 waiting in the buffer
    // follows the handed keys, and Enter from the buffer ends the entry.
    listener.handed = "3.x4";
    push_key({'5', 0});
    push_key({13, 0x1C});
    float target = 0.0f;
    input_number(target);
    EXPECT_EQ(target, 3.45f);
    EXPECT_EQ(listener.calls,
              (std::vector<std::string>{"entry at 1,1", "line 1: 3.45", "entry done"}));
}

}  // namespace
}  // namespace tarnek
