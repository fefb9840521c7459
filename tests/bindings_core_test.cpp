// The bindings' language-neutral core: the text a double is typed as, the
// names of refused elements, and the watched long work that R and Python
// run while they look for Ctrl+C.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <stdexcept>
#include <vector>

#include "bindings/core/typed_argument.h"
#include "bindings/core/watched_work.h"

namespace tarnek::bindings {
namespace {

TEST(TypedArgument, ADoubleIsTypedAsItsShortestPlainDecimal) {
    struct Case {
        double value;
        const char* text;
    };
    // The texts are the decimals of the doubles, written out by hand.
    const Case cases[] = {
        {0.3, "0.3"},
        {-0.25, "-0.25"},
        {60.0, "60"},
        {100000.0, "100000"},  // not 1e+05
        {1e-5, "0.00001"},     // not 1e-05, whose exponent the prompt refuses
        {0.1 + 0.2, "0.30000000000000004"},
        {1e20, "100000000000000000000"},
    };
    for (const Case& c : cases) EXPECT_EQ(typed_text(c.value), c.text) << c.text;
}

TEST(TypedArgument, RefusalsNameTheElementAsTheLanguageCountsIt) {
    const double values[] = {0.3, 0.5, 1.5, 0.2};
    const planner::Checked<std::vector<double>> r =
        read_argument("r1", ArgumentKind::input, values, {{4}, 1});
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.message(), "r1[3] \"1.5\": a correlation must be above -1 and at most 1");

    const planner::Checked<std::vector<double>> numpy =
        read_argument("r1", ArgumentKind::input, values, {{2, 2}, 0});
    ASSERT_FALSE(numpy.ok());
    EXPECT_EQ(numpy.message().substr(0, 7), "r1[1, 0");

    const double one[] = {std::numeric_limits<double>::quiet_NaN()};
    const planner::Checked<std::vector<double>> missing =
        read_argument("n1", ArgumentKind::input, one, {{1}, 1});
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.message(), "n1 is missing (NA or NaN)");
}

TEST(TypedArgument, GoodElementsComeBackAsTheirSingles) {
    const double values[] = {0.3, 123456789.0};
    const planner::Checked<std::vector<double>> read =
        read_argument("n1", ArgumentKind::input, values, {{2}, 1});
    ASSERT_TRUE(read.ok());
    EXPECT_EQ(read.value()[0], static_cast<double>(0.3f));
    EXPECT_EQ(read.value()[1], 123456792.0);  // the nearest single
}

TEST(WatchedWork, TheWatchersInterruptStopsWorkThatWouldNotEnd) {
    int looks = 0;
    Watcher watcher;
    watcher.interrupted = [&looks] { return ++looks == 2; };
    const bool complete = run_watched(
        [](WorkState& state) {
            while (!state.stop.load(std::memory_order_relaxed))
                state.done.fetch_add(1, std::memory_order_relaxed);
        },
        0, watcher);
    EXPECT_FALSE(complete);
    EXPECT_EQ(looks, 2);
}

TEST(WatchedWork, ProgressIsShownAndTheWorksExceptionComesBack) {
    std::uint64_t last_done = 0;
    Watcher watcher;
    watcher.progress = [&last_done](std::uint64_t done, std::uint64_t) { last_done = done; };
    EXPECT_TRUE(run_watched([](WorkState& state) { state.done.store(7); }, 7, watcher));
    EXPECT_EQ(last_done, 7u);
    EXPECT_THROW(run_watched([](WorkState&) { throw std::runtime_error("no"); }, 1, {}),
                 std::runtime_error);
}

}  // namespace
}  // namespace tarnek::bindings
