/*
 * Tests the shared error state of the run control and what is built on it: raise_error,
 * guarded_log, the boxes of fatal codes, the program thread's arithmetic set-up and parking.
 * Ordinary errors are read back from run_control(), which the fixture resets around each test.
 * Fatal ones end the process, so they run in death-test children, where print_box writes the text
 * the parent matches.
 */
#include "console/run_control.h"

#include <gtest/gtest.h>

#include <cmath>
#include <csignal>
#include <cstdio>
#include <limits>
#include <thread>

#include "platform/fp_environment.h"
#include "platform/message_box.h"
#include "platform/process.h"

namespace tarnek {
namespace {

class RunControlTest : public ::testing::Test {
protected:
    void SetUp() override { reset_run_control(); }
    void TearDown() override { reset_run_control(); }
};

TEST_F(RunControlTest, FirstErrorWinsAndRequestsACheck) {
    raise_error(5);
    raise_error(7);
    EXPECT_EQ(run_control().pending_error.load(), 5u);
    EXPECT_TRUE(check_is_requested(run_control()));
}

TEST_F(RunControlTest, CodesOfZeroOrLessAreRecordedAsFive) {
    for (const std::int32_t code : {0, -1, -2147483647 - 1}) {
        // The first error stays until a reset, so without this the 5 from the code before would
        // pass for the next one's.
        reset_run_control();
        raise_error(code);
        EXPECT_EQ(run_control().pending_error.load(), 5u) << "code " << code;
    }
}

TEST_F(RunControlTest, MessagesAndFatalCodes) {
    EXPECT_EQ(error_message(5), "Illegal function call");
    EXPECT_EQ(error_message(15), "Unprintable error");
    EXPECT_EQ(RuntimeError{5}.message(), "Illegal function call");
    for (const std::uint32_t code : {11u, 502u, 503u, 504u, 508u, 514u, 516u, 517u})
        EXPECT_TRUE(is_fatal_error(code)) << code;
    for (const std::uint32_t code : {0u, 5u, 501u, 505u, 507u, 515u, 518u})
        EXPECT_FALSE(is_fatal_error(code)) << code;
}

TEST_F(RunControlTest, GuardedLogRaisesOnlyOutsideItsDomain) {
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double x;
        bool raises;
    };
    for (const Case c : {Case{0.0, true}, Case{-0.0, true}, Case{-2.0, true}, Case{-inf, true},
                         Case{1.0, false}, Case{inf, false}}) {
        reset_run_control();
        const double result = guarded_log(c.x);
        EXPECT_EQ(run_control().pending_error.load() != 0, c.raises) << c.x;
        if (c.raises) {
            EXPECT_EQ(result, 0.0);
            // EXPECT_EQ takes -0.0 and 0.0 as equal, so the sign is checked apart.
            EXPECT_FALSE(std::signbit(result)) << c.x;
        } else {
            EXPECT_EQ(result, std::log(c.x));
        }
    }
    reset_run_control();
    EXPECT_TRUE(std::isnan(guarded_log(std::numeric_limits<double>::quiet_NaN())));
    EXPECT_EQ(run_control().pending_error.load(), 0u);
}

// In the child of a death test: tells the parent which box was shown.
platform::MessageAnswer print_box(const platform::MessageBoxRequest& box) {
    // The parent of a death test matches the child's stderr. The word ok-modal appears just when
    // the box has the OK button and is system modal, so one pattern checks both.
    std::fprintf(
        stderr, "[%s|%s|%s]\n", box.caption.c_str(), box.text.c_str(),
        box.buttons == platform::MessageButtons::ok && box.system_modal ? "ok-modal" : "?");
    return platform::MessageAnswer::ok;
}

TEST_F(RunControlTest, FatalCodesShowTheirBoxAndExitWithZero) {
    // The threadsafe style starts the test afresh in the child, so the handler must be set before
    // the first EXPECT_EXIT.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    platform::set_message_box_handler(print_box);
    // The codes in the 500s tried here show their number less 500 in the caption: 502 gives #2 and
    // 517 gives #17, while 11 has no number.
    EXPECT_EXIT(raise_error(11), ::testing::ExitedWithCode(0),
                "\\[Critical Error\\|Division by zero\\|ok-modal\\]");
    EXPECT_EXIT(raise_error(502), ::testing::ExitedWithCode(0),
                "\\[Critical Error #2\\|Out of memory\\|ok-modal\\]");
    EXPECT_EXIT(raise_error(517), ::testing::ExitedWithCode(0),
                "\\[Critical Error #17\\|Out of memory\\|ok-modal\\]");
    // Even while another error waits to be reported.
    EXPECT_EXIT((raise_error(5), raise_error(516)), ::testing::ExitedWithCode(0),
                "\\[Critical Error #16\\|Out of memory");
    platform::set_message_box_handler(nullptr);
}

TEST_F(RunControlTest, ArithmeticSignalIsTheDivisionByZeroBox) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    platform::set_message_box_handler(print_box);
    EXPECT_EXIT(
        {
            prepare_program_thread_arithmetic();
            std::raise(SIGFPE);
        },
        ::testing::ExitedWithCode(0), "\\[Critical Error\\|Division by zero");
    platform::set_message_box_handler(nullptr);
}

TEST_F(RunControlTest, ProgramThreadArithmeticIsMaskedAndRoundsToNearest) {
    // The control words belong to a thread, so the set-up runs on one of its own and leaves the
    // test thread's arithmetic unchanged.
    std::thread program([] {
        prepare_program_thread_arithmetic();
#if defined(__x86_64__) || defined(__i386__)
        EXPECT_EQ(platform::current_x87_control_word(), 0x037F);
        // The mask drops the low six bits, the sticky exception flags, which earlier arithmetic
        // may have set.
        EXPECT_EQ(platform::current_sse_control() & 0xFFC0u, 0x1F80u);
#endif
        volatile float zero = 0.0f;
        volatile float one = 1.0f;
        EXPECT_TRUE(std::isinf(one / zero));
        EXPECT_TRUE(std::isnan(zero / zero));
        volatile float big = 3.0e38f;
        EXPECT_TRUE(std::isinf(big * 10.0f));
    });
    program.join();
    // Signal handling belongs to the whole process and outlasts the thread, so the default is put
    // back here for later tests.
    std::signal(SIGFPE, SIG_DFL);
}

TEST_F(RunControlTest, ParkingMarksTheProgramThreadStopped) {
    // Detached, so the test need not wait for the parked thread to return; the loop gives up after
    // about a second, 500 times 2 ms.
    std::thread([] { park_program_thread(); }).detach();
    for (int i = 0; i < 500 && run_control().stopped_threads.load() == 0; ++i)
        platform::sleep_ms(2);
    EXPECT_EQ(run_control().stopped_threads.load(), program_thread_stopped);
}

}  // namespace
}  // namespace tarnek
