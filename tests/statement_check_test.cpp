/*
 * Exercises the check made at a statement: first the pure choice of the next step from the flags,
 * then check_statement acting on the shared run control. Tests set the pause, exit and error
 * flags, call the check with a line number, and read back the run control and the recorded message
 * boxes. Calls that may hold or park run on a thread of their own, so that the test thread can go
 * on to change the flags or watch for parking.
 */
#include "console/statement_check.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "console/error_dialog.h"
#include "console/run_control.h"
#include "tests/support/message_box_double.h"
#include "tests/support/thread_waits.h"

namespace tarnek {
namespace {

using tarnek::testing::program_thread_parked;
using tarnek::testing::run_detached;
using tarnek::testing::wait_until;

// The run control outlives a single test, so each one starts by resetting it. The box double is a
// member and thus exists before SetUp runs.
class StatementCheckTest : public ::testing::Test {
protected:
    void SetUp() override {
        reset_run_control();
        note_program_path("TARNEK.EXE");
    }
    tarnek::testing::MessageBoxDouble boxes;
};

// Every combination of the three flags the check reads: a stop wins over a
// pause and over a pending error, a pause holds before an error is shown.
TEST(CheckStepTable, EveryFlagCombination) {
    // Two pause values, two exit values and an error of zero or nonzero make the eight rows.
    struct Row {
        std::uint8_t paused, exit;
        std::uint32_t error;
        CheckStep step;
    };
    const Row table[] = {
        {0, 0, 0, CheckStep::go_on}, {0, 0, 5, CheckStep::report_error}, {1, 0, 0, CheckStep::wait},
        {1, 0, 5, CheckStep::wait},  {0, 1, 0, CheckStep::park},         {0, 1, 5, CheckStep::park},
        {1, 1, 0, CheckStep::park},  {1, 1, 5, CheckStep::park},
    };
    for (const Row& row : table) {
        // The casts to int make the flags print as numbers; a std::uint8_t would be streamed as a
        // character.
        EXPECT_EQ(next_check_step(row.paused, row.exit, row.error), row.step)
            << "paused " << int{row.paused} << ", exit " << int{row.exit} << ", error "
            << row.error;
    }
}

TEST_F(StatementCheckTest, ClearsTheRequestAndShowsNothingWithoutAnError) {
    // Requested first, so that the zero below proves the check cleared it.
    request_check(run_control());
    check_statement(12);
    EXPECT_EQ(run_control().check_requested, 0);
    EXPECT_EQ(run_control().error_line, 0u);
    EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(StatementCheckTest, ReportsAPendingErrorAtTheCheckedLine) {
    raise_error(5);
    ASSERT_TRUE(tarnek::testing::returns([] { check_statement(47); }));
    const auto shown = boxes.shown();
    // An ASSERT, because shown[0] is read next and must exist.
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "Line: 47 (in main module)\nIllegal function call\nContinue?");
    EXPECT_EQ(run_control().error_line, 47u);
    EXPECT_EQ(run_control().pending_error, 0u);  // answered Yes
    EXPECT_EQ(run_control().check_requested, 0);
}

TEST_F(StatementCheckTest, HoldsWhilePausedAndGoesOnWhenThePauseEnds) {
    raise_error(5);
    run_control().pause_flags = paused_bit;
    std::atomic<bool> returned{false};
    // The check does not return while the pause lasts, so this thread has to stay free to end it.
    std::thread program([&] {
        check_statement(50);
        returned = true;
    });

    // Gives a check that ignored the pause time to show itself. A late start of the thread cannot
    // fail a correct check.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(returned);
    EXPECT_TRUE(boxes.shown().empty()) << "the error is shown only after the pause";

    run_control().pause_flags = 0;
    program.join();
    EXPECT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(run_control().error_line, 50u);
}

TEST_F(StatementCheckTest, AStopParksWithoutTheDialog) {
    struct Case {
        const char* name;
        bool paused;
        bool error;
    };
    constexpr Case cases[] = {
        {"stop alone", false, false},
        {"stop while paused", true, false},
        {"stop with a pending error", false, true},
        {"stop while paused with a pending error", true, true},
    };
    for (const Case& c : cases) {
        // Clears the flags the previous case left set.
        reset_run_control();
        if (c.error) raise_error(5);
        if (c.paused) run_control().pause_flags = paused_bit;
        run_control().exit_requested = 1;
        request_check(run_control());

        run_detached([] { check_statement(47); });

        ASSERT_TRUE(wait_until(program_thread_parked)) << c.name;
        EXPECT_TRUE(boxes.shown().empty()) << c.name;
        EXPECT_EQ(run_control().error_line, 0u) << c.name;
    }
}

TEST_F(StatementCheckTest, AStopAskedForWhileTheDialogIsOpenIsServedAtTheNextCheck) {
    // Stands in for the supervisor: it asks for the stop while the box waits.
    const auto previous = platform::set_message_box_handler([](const platform::MessageBoxRequest&) {
        // This runs inside check_statement(47), which has already chosen to report the error, so
        // the stop can only count at a later check.
        run_control().exit_requested = 1;
        request_check(run_control());
        return platform::MessageAnswer::yes;
    });
    raise_error(5);
    const bool returned = tarnek::testing::returns([] { check_statement(47); });
    // Put back before the ASSERT, which leaves the test on failure and would otherwise skip this.
    platform::set_message_box_handler(previous);
    ASSERT_TRUE(returned);

    EXPECT_EQ(run_control().pending_error, 0u);
    // Holds only if the check clears the request before opening the box; clearing it afterwards
    // would lose the one made meanwhile.
    EXPECT_TRUE(check_is_requested(run_control())) << "the request made during the dialog is kept";
    EXPECT_FALSE(program_thread_parked());

    // The exit flag is still set and the error is gone, so this check parks.
    run_detached([] { check_statement(48); });
    EXPECT_TRUE(wait_until(program_thread_parked));
}

}  // namespace
}  // namespace tarnek
