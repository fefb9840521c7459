#include "planner/output/help_text.h"

#include <gtest/gtest.h>

namespace tarnek::planner {
namespace {

// An option's description goes on under its own column; a paragraph under
// itself; an example breaks before an option and continues with " \\".
TEST(HelpTextTest, WrapsUnderTheDescriptionAndContinuesExamples) {
    const std::string help =
        "  --r1 TEXT     X-Y correlation in group 1 of the two groups\n"
        "short line\n"
        "A paragraph that is much too long for forty columns of text\n"
        "  tarnek-plan curve --r1 .3 --n 20:1000:10 --vary r2=.4:.6:.1\n"
        "  (r1,r2,rxz,n1,n2,sd_sample,sd_population,alpha,sided)\n";
    EXPECT_EQ(wrap_help(help, 40),
              "  --r1 TEXT     X-Y correlation in group\n"
              "                1 of the two groups\n"
              "short line\n"
              "A paragraph that is much too long for\n"
              "forty columns of text\n"
              "  tarnek-plan curve --r1 .3 \\\n"
              "      --n 20:1000:10 --vary r2=.4:.6:.1\n"
              "  (r1,r2,rxz,n1,n2,sd_sample,\n"
              "  sd_population,alpha,sided)\n");
    EXPECT_EQ(wrap_help(help, 200), help);
}

}  // namespace
}  // namespace tarnek::planner
