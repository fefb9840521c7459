// tarnek-plan table and --from, run as a script runs them: rows in option
// order, decimal ranges, the group split, bad rows of a file, and CSV and JSON
// that read back to the window's bits.
#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "console/run_control.h"
#include "estimator/guarded_power_model.h"
#include "tests/support/plan_run.h"

namespace tarnek {
namespace {

using testing::csv_cells;
using testing::output_lines;
using testing::plan;
using testing::ProgramRun;
using testing::TemporaryFolder;

// NA is how the CSV writes a missing number and null how the JSON does; both become NaN.
// from_chars ignores the locale and stops at the first character that does not fit, so the end
// pointer is compared too: "60x" would otherwise read as 60. A text that fails is recorded and the
// function still returns, so the caller goes on.
float read_float(const std::string& text) {
    if (text == "NA" || text == "null") return std::nanf("");
    float value = 0.0f;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    EXPECT_TRUE(result.ec == std::errc() && result.ptr == text.data() + text.size()) << text;
    return value;
}

// Two NaNs count as equal whatever their bits, since a text such as NA cannot carry them. Other
// values must agree in the bit pattern, which is stricter than ==: 0 and -0 are equal as numbers
// but differ here.
bool same_bits(float a, float b) {
    return (std::isnan(a) && std::isnan(b)) ||
           std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
}

TEST(PlanTableTest, DecimalRangesGiveTheTypedTexts) {
    // 0.1 + 2 x 0.1 is not 0.3 in binary; computed in decimal the last value is
    // the text .3, whose single is the literal 0.3f.
    const ProgramRun run = plan({"table", "--r1", "0.1:0.3:0.1", "--r2", ".5:.4:-.05", "--rxz", "0",
                                 "--n1", "10", "--n2", "20", "--format", "csv"});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<std::string> lines = output_lines(run.out);
    // Three values of r1 times three of r2, plus the header. The range .5:.4:-.05 counts downwards
    // and includes its end.
    ASSERT_EQ(lines.size(), 1u + 3 * 3);
    const float r1[] = {0.1f, 0.2f, 0.3f};
    const float r2[] = {0.5f, 0.45f, 0.4f};
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const std::vector<std::string> cells = csv_cells(lines[i]);
        SCOPED_TRACE(lines[i]);
        // The row number without the header is i - 1. For i = 6 it is 5, and 5 / 3 = 1 picks r1 =
        // 0.2 while 5 % 3 = 2 picks r2 = 0.4: the option given later changes faster.
        EXPECT_TRUE(same_bits(read_float(cells[0]), r1[(i - 1) / 3]));  // the first option slowest
        EXPECT_TRUE(same_bits(read_float(cells[1]), r2[(i - 1) % 3]));
    }
}

TEST(PlanTableTest, TotalWithShareSplitsTheGroups) {
    // n1 = floor(S N + 1/2): .35 x 10 = 3.5 gives 4 (its single 0.35f x 10 is
    // below 3.5); .5 x 7 = 3.5 gives 4; .3 x 101 = 30.3 gives 30.
    const ProgramRun run = plan({"table", "--r1", ".3", "--r2", ".5", "--rxz", "0", "--n",
                                 "10,7,101", "--share1", ".35,.5,.3", "--format", "csv"});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<std::string> lines = output_lines(run.out);
    ASSERT_EQ(lines.size(), 10u);
    // The rows go through the shares .35, .5 and .3 for N = 10, then 7, then 101. For N = 7 and
    // .35 the sum is 2.45 + .5 = 2.95, so n1 = 2 and n2 = 5; for N = 101 and .5 it is 50.5 + .5 =
    // 51, which leaves 50.
    const std::vector<std::pair<std::string, std::string>> groups = {
        {"4", "6"}, {"5", "5"},   {"3", "7"},   {"2", "5"},  {"4", "3"},
        {"2", "5"}, {"35", "66"}, {"51", "50"}, {"30", "71"}};
    for (std::size_t i = 0; i < groups.size(); ++i) {
        const std::vector<std::string> cells = csv_cells(lines[i + 1]);
        EXPECT_EQ(cells[3], groups[i].first) << lines[i + 1];
        EXPECT_EQ(cells[4], groups[i].second) << lines[i + 1];
    }

    // Here .2 x 5 + 1/2 = 1.5 gives n1 = 1, below the minimum of 2. The split comes from the
    // command line and not from a file, so the whole command is refused with status 2.
    const ProgramRun small =
        plan({"table", "--r1", ".3", "--r2", ".5", "--rxz", "0", "--n", "5", "--share1", ".2"});
    EXPECT_EQ(small.status, 2);
    EXPECT_EQ(small.err,
              "tarnek-plan: --n 5 with --share1 .2 leaves a group below 2 (n1 = floor(S*N + 1/2), "
              "n2 = N - n1)\n");
}

TEST(PlanTableTest, CsvAndJsonReadBackToTheWindowsBits) {
    // The grid mixes ordinary values with extreme ones: a correlation of 1, an empty second group,
    // 1E4 typed with an exponent, and a sample spread above the population's. --model-only leaves
    // out the design columns, and four threads have to keep the rows in order.
    const std::vector<std::string> grid{
        "table", "--r1",        "-.9,0,.3,.95,1", "--r2",   ".1:.7:.15",   "--rxz",  "-.5,.2",
        "--n1",  "2,60,1E4",    "--n2",           "0,3,77", "--sd-sample", ".2,1.5", "--threads",
        "4",     "--model-only"};
    std::vector<std::string> csv_arguments = grid;
    csv_arguments.insert(csv_arguments.end(), {"--format", "csv"});
    std::vector<std::string> json_arguments = grid;
    json_arguments.insert(json_arguments.end(), {"--format", "json"});
    const ProgramRun csv = plan(csv_arguments);
    const ProgramRun json = plan(json_arguments);
    // The rows without an estimate make the run's status 1.
    ASSERT_EQ(csv.status, 1) << csv.err;
    ASSERT_EQ(json.status, 1) << json.err;

    const std::vector<std::string> lines = output_lines(csv.out);
    // The range .1:.7:.15 gives five values of r2 (.1, .25, .4, .55, .7), so there are 5 x 5 x 2 x
    // 3 x 3 x 2 = 900 rows and a header.
    ASSERT_EQ(lines.size(), 1u + 5 * 5 * 2 * 3 * 3 * 2);
    ASSERT_EQ(lines[0], "r1,r2,rxz,n1,n2,sd_sample,sd_population,power,lower,upper");
    const std::vector<std::string> objects = output_lines(json.out);
    // The opening bracket takes index 0, as the header does in the CSV, so objects[i] and lines[i]
    // are the same row.
    ASSERT_EQ(objects.size(), lines.size() + 1);  // "[" and "]" around one object a line
    EXPECT_EQ(objects.front(), "[");
    EXPECT_EQ(objects.back(), "]");

    int nan_rows = 0;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const std::vector<std::string> cells = csv_cells(lines[i]);
        ASSERT_EQ(cells.size(), 10u);
        // The inputs are taken from the written cells and not from the typed list. An input
        // printed with too few digits would be read back as another single and could give another
        // estimate, so this checks the input columns as well as the results.
        PowerInputs inputs{read_float(cells[0]), read_float(cells[1]), read_float(cells[2]),
                           read_float(cells[3]), read_float(cells[4]), read_float(cells[5]),
                           read_float(cells[6])};
        // The estimate is computed in the test's own process and compared by bits with what the
        // planner wrote.
        const PowerEstimate expected = estimate_power(inputs);
        SCOPED_TRACE(lines[i]);
        EXPECT_TRUE(same_bits(read_float(cells[7]), expected.power));
        EXPECT_TRUE(same_bits(read_float(cells[8]), expected.lower));
        EXPECT_TRUE(same_bits(read_float(cells[9]), expected.upper));
        if (std::isnan(expected.power)) ++nan_rows;

        // The JSON object holds the same texts, NA written as null.
        std::string object = "{";
        for (std::size_t c = 0; c < cells.size(); ++c) {
            // The column name comes from the header line, and a comma precedes each key but the
            // first. The number's text is copied from the CSV, so both formats must write the same
            // digits.
            object += (c ? ",\"" : "\"") + csv_cells(lines[0])[c] + "\":";
            object += cells[c] == "NA" ? "null" : cells[c];
        }
        // JSON allows no comma after the last element, so the object of the last row ends without
        // one.
        object += i + 1 < lines.size() ? "}," : "}";
        EXPECT_EQ(objects[i], object);
    }
    // Without such rows the treatment of NaN as NA and null would go untested, and the message
    // expected next would not be written.
    EXPECT_GT(nan_rows, 0);  // r1 = 1 and n1 + n2 = 0 are in the grid
    EXPECT_EQ(csv.err, "tarnek-plan: " + std::to_string(nan_rows) + " of " +
                           std::to_string(lines.size() - 1) +
                           " rows have no estimate (the model gives NaN)\n");
    // The calls to estimate_power above ran in this process, and even the inputs without an
    // estimate must leave no error pending in the run's shared state.
    EXPECT_EQ(run_control().pending_error.load(), 0u);
}

// A grid's model-only CSV, stepped chunk by chunk on several threads, has
// the bytes of the same rows read from a file one by one (which take the
// rows' general path), the file's error column aside; with --n and --share1
// too, n1 = floor(.3 N + 1/2) worked out here in whole numbers.
TEST(PlanTableTest, AGridsRowsAreThoseOfTheSameRowsFromAFile) {
    const TemporaryFolder folder;
    struct Case {
        std::vector<std::string> grid;
        std::string file;
    };
    std::vector<Case> cases(2);
    // This grid gives 3 x 2 x 2 x 200 x 2 x 2 = 9600 rows, since 20:219 without a step counts in
    // ones. The value r1 = 1 is included so that rows without an estimate are compared too.
    cases[0].grid = {"--r1", ".1,.3,1", "--r2", ".5,.55", "--rxz",       "0,.2",
                     "--n1", "20:219",  "--n2", "30,1E4", "--sd-sample", ".8,1"};
    cases[0].file = "r1,r2,rxz,n1,n2,sd_sample\n";
    // The loops are nested in the order of the grid's options, with the first option outermost.
    // Rows are compared by position, so another nesting would make the comparison fail.
    for (const char* r1 : {".1", ".3", "1"})
        for (const char* r2 : {".5", ".55"})
            for (const char* rxz : {"0", ".2"})
                for (int n1 = 20; n1 <= 219; ++n1)
                    for (const char* n2 : {"30", "1E4"})
                        for (const char* sd : {".8", "1"})
                            cases[0].file += std::string(r1) + "," + r2 + "," + rxz + "," +
                                             std::to_string(n1) + "," + n2 + "," + sd + "\n";
    cases[1].grid = {"--r1", ".3", "--r2", ".5", "--rxz", ".1", "--n", "20:5000", "--share1", ".3"};
    cases[1].file = "r1,r2,rxz,n1,n2\n";
    for (int n = 20; n <= 5000; ++n) {
        // Integer division gives the floor: (3n + 5) / 10 is floor(.3n + 1/2) without rounding
        // error. For n = 25, where .3n is exactly 7.5, it is 80 / 10 = 8.
        const int n1 = (3 * n + 5) / 10;
        cases[1].file += ".3,.5,.1," + std::to_string(n1) + "," + std::to_string(n - n1) + "\n";
    }
    for (std::size_t c = 0; c < cases.size(); ++c) {
        std::vector<std::string> table = {"table"};
        table.insert(table.end(), cases[c].grid.begin(), cases[c].grid.end());
        table.insert(table.end(), {"--model-only", "--format", "csv", "--threads", "3"});
        // The file name carries the case's index, so the second case does not overwrite the first
        // one's rows.
        const std::string file = folder.write("rows" + std::to_string(c) + ".csv", cases[c].file);
        const ProgramRun from_grid = plan(table);
        const ProgramRun from_file =
            plan({"table", "--from", file, "--model-only", "--format", "csv", "--threads", "3"});
        SCOPED_TRACE(c);
        EXPECT_EQ(from_grid.status, from_file.status);
        const std::vector<std::string> grid_lines = output_lines(from_grid.out);
        const std::vector<std::string> file_lines = output_lines(from_file.out);
        // The counts must agree before the loop indexes both lists with one i.
        ASSERT_EQ(grid_lines.size(), file_lines.size());
        ASSERT_GT(grid_lines.size(), 4096u);  // more than one chunk of rows
        EXPECT_EQ(grid_lines[0] + ",error", file_lines[0]);
        // No row of these files is bad, so the error column is empty and adds just a comma to the
        // line. The ASSERT stops at the first row that differs, which avoids thousands of reports
        // when one chunk goes wrong.
        for (std::size_t i = 1; i < grid_lines.size(); ++i)
            ASSERT_EQ(grid_lines[i] + ",", file_lines[i]) << "row " << i;
    }
}

TEST(PlanTableTest, RowsOfAFileGoOnPastBadOnesWithStatus1) {
    const TemporaryFolder folder;
    const std::string file = folder.write("inputs.csv",
                                          "r1, n1 ,n2,rxz\r\n"
                                          ".3,60,60,.2\r\n"
                                          "\n"
                                          "1.5,60,60,.2\n"
                                          ".3,60,\"60\",.2\n"
                                          ".3,6O,60,.2\n"
                                          ".3,60\n");
    // r2 comes from the command line and holds for all rows of the file, which has no such column.
    const ProgramRun run =
        plan({"power", "--from", file, "--r2", ".1", "--format", "csv", "--model-only"});
    // One output row per input row: a bad one is NA with its reason.
    EXPECT_EQ(run.status, 1);
    // Ten NA cells, seven inputs and three results, end with a comma so that the reason can follow
    // directly as the error column.
    const std::string na = "NA,NA,NA,NA,NA,NA,NA,NA,NA,NA,";
    // A reason that quotes the bad text is itself put in quotes, with the inner ones doubled; the
    // one about the number of fields contains neither quote nor comma and stays plain.
    EXPECT_EQ(run.out,
              "r1,r2,rxz,n1,n2,sd_sample,sd_population,power,lower,upper,error\n"
              "0.3,0.1,0.2,60,60,1,1,0.1809371,0.06465056,0.33916077,\n" +
                  na + "\"r1 \"\"1.5\"\": a correlation must be above -1 and at most 1\"\n" +
                  "0.3,0.1,0.2,60,60,1,1,0.1809371,0.06465056,0.33916077,\n" + na +
                  "\"n1 \"\"6O\"\": not a number that TARNEK's prompt accepts\"\n" + na +
                  "2 fields where the header has 4\n");
    // Standard error repeats the reasons, this time without CSV quoting and with the file and line
    // in front.
    EXPECT_EQ(run.err, "tarnek-plan: " + file +
                           ":4: r1 \"1.5\": a correlation must be above -1 and at most 1\n" +
                           "tarnek-plan: " + file +
                           ":6: n1 \"6O\": not a number that TARNEK's prompt accepts\n" +
                           "tarnek-plan: " + file + ":7: 2 fields where the header has 4\n");
}

// Excel's "CSV UTF-8": a byte order mark, CRLF, quoted fields; columns that
// are not inputs (an id, a label) come out unchanged at their own places, and
// the same file read from standard input gives the same rows.
TEST(PlanTableTest, SpreadsheetFilesKeepTheirOwnColumns) {
    const TemporaryFolder folder;
    // The first three bytes are the byte order mark. Taken as part of the header, they would make
    // the first column's name something other than id. The last row has an empty quoted rxz, so it
    // is bad but still has an id and a label to keep.
    const std::string file = folder.write("sheet.csv",
                                          "\xef\xbb\xbfid,r1,r2,rxz,n1,n2,label\r\n"
                                          "7,.3,.1,.2,60,60,\"plain, with comma\"\r\n"
                                          "8,.3,.1,\"\",60,60,\"say \"\"hi\"\"\"\r\n");
    // The file's seven columns keep their order, with label after the inputs. The two standard
    // deviations, which the file does not have, come next with their default values, then the
    // results and the error.
    const std::string header =
        "id,r1,r2,rxz,n1,n2,label,sd_sample,sd_population,power,lower,upper,error";
    // In the bad row the inputs and results become NA, while 8 and the label are kept, so the row
    // can still be matched to its source.
    const std::string csv =
        header + "\n" +
        "7,0.3,0.1,0.2,60,60,\"plain, with comma\",1,1,0.1809371,0.06465056,0.33916077,\n"
        "8,NA,NA,NA,NA,NA,\"say \"\"hi\"\"\",NA,NA,NA,NA,NA,"
        "\"rxz \"\"\"\": no value (the text is empty)\"\n";
    const ProgramRun run = plan({"power", "--from", file, "--format", "csv", "--model-only"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, csv);
    EXPECT_EQ(run.err, "tarnek-plan: " + file + ":3: rxz \"\": no value (the text is empty)\n");

    // The shell takes the planner as $0 and the file as $1, and opens the file as standard input,
    // which "--from -" reads. The planner therefore does not know the file's name, and its message
    // says "standard input" instead.
    const ProgramRun piped = testing::run_program(
        "/bin/sh", {"-c", "exec \"$0\" table --from - --format json --model-only < \"$1\"",
                    TARNEK_PLAN_EXECUTABLE, file});
    EXPECT_EQ(piped.status, 1);
    EXPECT_EQ(piped.err, "tarnek-plan: standard input:3: rxz \"\": no value (the text is empty)\n");
    const std::vector<std::string> objects = output_lines(piped.out);
    // Two brackets and one object for each of the two rows.
    ASSERT_EQ(objects.size(), 4u);
    // The id is written as a string because it is a column the planner does not interpret, while
    // r1 is a number.
    EXPECT_EQ(objects[1].substr(0, 18), "{\"id\":\"7\",\"r1\":0.3");
    // JSON escapes a quote with a backslash where the CSV doubles it, so the label has to be
    // decoded from the file and encoded again.
    EXPECT_NE(objects[2].find("\"label\":\"say \\\"hi\\\"\""), std::string::npos) << objects[2];
    EXPECT_NE(objects[2].find("\"power\":null"), std::string::npos) << objects[2];
}

TEST(PlanTableTest, FileRefusalsGiveStatus2) {
    const TemporaryFolder folder;
    struct Case {
        std::string content;
        std::vector<std::string> options;
        std::string message;
    };
    const std::string missing = folder.path("missing.csv");
    // The expected messages are short forms, completed in the loop: one that starts with a colon
    // gets the file's path in front, and the word FILE is replaced by the path. The file is
    // refused as a whole here, unlike a single bad row, which is reported and passed over.
    const std::vector<Case> cases = {
        {"r1,r2,rxz,n1,n2,r1\n", {}, ": the column \"r1\" appears twice\n"},
        {"r1,\"r2,rxz,n1,n2\n",
         {},
         ":1: a quoted field is not closed before the end of the file\n"},
        {"r1,r2,rxz,n1\n", {}, "--n2 is needed (or a column n2 in the --from file)\n"},
        {"r1,r2,rxz,n1,n2\n",
         {"--r1", ".3"},
         "--r1 and the column \"r1\" of FILE give the same input twice\n"},
        {"", {}, ": no header line naming the columns\n"},
    };
    for (const Case& c : cases) {
        // The same name is written again for each case, so the file holds only the content of the
        // current one.
        const std::string file = folder.write("bad.csv", c.content);
        std::vector<std::string> arguments{"table", "--from", file};
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        const ProgramRun run = plan(arguments);
        std::string message = c.message;
        // The search for FILE comes first, and the colon is looked at only when it is not found.
        // The message about --n2 has neither and stays as it is, because it names no path.
        if (const std::size_t at = message.find("FILE"); at != std::string::npos)
            message.replace(at, 4, file);
        else if (message.front() == ':')
            message = file + message;
        EXPECT_EQ(run.status, 2) << c.message;
        EXPECT_EQ(run.err, "tarnek-plan: " + message);
    }
    // Nothing was written under this name, so opening it fails and the system's own reason appears
    // in the message.
    const ProgramRun run = plan({"power", "--from", missing});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err,
              "tarnek-plan: " + missing + ": cannot be read (No such file or directory)\n");
}

TEST(PlanTableTest, RangeRefusalsGiveStatus2) {
    // The message quotes the whole range when its form is wrong, but the single value when only
    // that is out of bounds: .9:1.1:.1 gives .9, 1 and 1.1, of which 1 is allowed and 1.1 is not.
    // The last range would give 1000000001 values, far over the limit of 10000000.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"0:1:0", "--r1 \"0:1:0\": the step of a range is not 0"},
        {".5:.1:.1", "--r1 \".5:.1:.1\": the step leads away from the end; no values"},
        {"0:1:2:3", "--r1 \"0:1:2:3\": a range is from:to or from:to:step"},
        {".1,,.2", "--r1 \".1,,.2\": an empty value in the list"},
        {"&H1:2:1", "--r1 \"&H1:2:1\": the ends and the step of a range are decimal numbers"},
        {".9:1.1:.1", "--r1 \"1.1\": a correlation must be above -1 and at most 1"},
        {"0:1:1E-9", "--r1 \"0:1:1E-9\": more than 10000000 values"},
    };
    for (const auto& [range, message] : cases) {
        const ProgramRun run =
            plan({"table", "--r1", range, "--r2", ".1", "--rxz", "0", "--n1", "10", "--n2", "10"});
        EXPECT_EQ(run.status, 2) << range;
        EXPECT_EQ(run.err, "tarnek-plan: " + message + "\n");
        // Nothing may reach standard output, not even a header, so a script cannot take a refused
        // grid for an empty table.
        EXPECT_EQ(run.out, "");
    }
}

}  // namespace
}  // namespace tarnek
