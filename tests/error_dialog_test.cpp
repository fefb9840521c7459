/*
 * Checks the text, caption and buttons of the error dialog and what each answer does to the run,
 * with a recording double in place of the real message box. A test puts an error code and line
 * into run_control(), calls show_error_dialog(), then reads what the double recorded and the state
 * left behind. Run control and the noted program path are shared by the whole process, so the
 * fixture resets them around each test. Yes or a failed box returns to the caller, while No parks
 * the calling thread, so that case runs on a detached thread.
 */
#include "console/error_dialog.h"

#include <gtest/gtest.h>

#include <string>

#include "console/run_control.h"
#include "tests/support/message_box_double.h"
#include "tests/support/thread_waits.h"

namespace tarnek {
namespace {

using platform::MessageAnswer;
using platform::MessageButtons;

class ErrorDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        reset_run_control();
        note_program_path("");
    }
    void TearDown() override { note_program_path(""); }

    // What check_statement leaves behind before it opens the dialog.
    static void record_error(std::uint32_t code, std::uint32_t line) {
        // Written straight into the shared state, so a test can open the dialog without running a
        // failing statement.
        run_control().pending_error = code;
        run_control().error_line = line;
    }

    tarnek::testing::MessageBoxDouble boxes;
};

TEST(ProgramName, IsThePartAfterTheLastSeparator) {
    struct Case {
        const char* path;
        const char* name;
    };
    // Both kinds of slash separate, and whichever comes last decides: "mixed/dir\last/name.exe"
    // gives "name.exe". A path that ends in a separator gives an empty name.
    constexpr Case cases[] = {
        {"C:\\Programs\\TARNEK.EXE", "TARNEK.EXE"},
        {"/usr/local/bin/tarnek", "tarnek"},
        {"tarnek", "tarnek"},
        {"", ""},
        {"mixed/dir\\last/name.exe", "name.exe"},
        {"mixed\\dir/last\\name.exe", "name.exe"},
        {"ends/in/a/slash/", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(program_name_from_path(c.path), c.name) << "path: " << c.path;
}

TEST_F(ErrorDialogTest, ShowsLineMessageAndProgramNameInAYesNoBox) {
    note_program_path("C:\\Users\\someone\\TARNEK.EXE");
    run_control().owner_window = 0x4711;
    record_error(5, 47);

    show_error_dialog();

    const auto shown = boxes.shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "Line: 47 (in main module)\nIllegal function call\nContinue?");
    EXPECT_EQ(shown[0].caption, "Unhandled Error #5 - TARNEK.EXE");
    EXPECT_EQ(shown[0].buttons, MessageButtons::yes_no);
    EXPECT_TRUE(shown[0].system_modal);
    EXPECT_EQ(shown[0].owner, 0x4711u);
}

TEST_F(ErrorDialogTest, CodeWithoutMessageAndNoProgramName) {
    // 4294967295 is the largest 32-bit unsigned value and would show as -1 if it were printed as
    // signed. Code 15 has no message of its own and gets the general text.
    record_error(15, 4294967295u);
    show_error_dialog();
    const auto shown = boxes.shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "Line: 4294967295 (in main module)\nUnprintable error\nContinue?");
    // SetUp left the program name empty, and the caption still keeps its separator and the
    // trailing space.
    EXPECT_EQ(shown[0].caption, "Unhandled Error #15 - ");
    EXPECT_EQ(shown[0].owner, 0u);
}

TEST_F(ErrorDialogTest, ProgramNameIsShownLiterallyWhateverItHolds) {
    const std::string long_name(5000, 'x');
    // The explicit length keeps the NUL and the b behind it; without it the string would stop
    // after the a.
    const std::string with_nul("a\0b", 3);
    // The percent signs would change if the name were used as a format string, the 5000 characters
    // would show a fixed-size buffer, and the NUL would cut a C string short.
    for (const std::string& name : {std::string("%s%n%u%%"), long_name, with_nul}) {
        // A new double for each name, so the count of one box applies to this pass alone.
        tarnek::testing::MessageBoxDouble fresh_boxes;
        note_program_path("dir/" + name);
        record_error(5, 1);
        show_error_dialog();
        const auto shown = fresh_boxes.shown();
        ASSERT_EQ(shown.size(), 1u) << "name of length " << name.size();
        EXPECT_EQ(shown[0].caption, "Unhandled Error #5 - " + name)
            << "name of length " << name.size();
    }
}

TEST_F(ErrorDialogTest, YesOrABoxThatFailsClearsTheErrorAndReturns) {
    for (const MessageAnswer answer : {MessageAnswer::yes, MessageAnswer::failed}) {
        boxes.answer_with(answer);
        // Recorded anew for each answer, because the pass before has cleared it.
        record_error(5, 47);
        // A box that could not be shown counts as Yes: the call has to come back instead of
        // parking the thread.
        ASSERT_TRUE(tarnek::testing::returns(show_error_dialog))
            << "answer " << static_cast<int>(answer);
        EXPECT_EQ(run_control().pending_error, 0u) << "answer " << static_cast<int>(answer);
        EXPECT_EQ(run_control().end_requested, 0u) << "answer " << static_cast<int>(answer);
    }
    EXPECT_FALSE(tarnek::testing::program_thread_parked());
}

TEST_F(ErrorDialogTest, NoRequestsTheEndAndParksWithTheErrorStillRecorded) {
    boxes.answer_with(MessageAnswer::no);
    record_error(5, 47);

    // After No the call does not return, so on the test's own thread it would hang the test. The
    // lambda captures nothing, so the parked thread keeps no reference to the fixture.
    tarnek::testing::run_detached([] { show_error_dialog(); });

    // Parking is the last step, so the values below are read only after the dialog code has
    // finished with them.
    ASSERT_TRUE(tarnek::testing::wait_until(tarnek::testing::program_thread_parked));
    EXPECT_EQ(run_control().end_requested, 1u);
    // Unlike after Yes, the error is not cleared.
    EXPECT_EQ(run_control().pending_error, 5u);
    EXPECT_EQ(boxes.shown().size(), 1u);
}

}  // namespace
}  // namespace tarnek
