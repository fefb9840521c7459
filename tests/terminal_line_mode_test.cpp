// tarnek-term in line mode, driven through pipes: its standard output must
// be, byte for byte, the transcript the dialogue's texts and worked examples
// give (each row as it is ended, without trailing spaces; each prompt with the
// answer read after it; the error dialog as its lines and a y/n question).
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/support/dialogue_pages.h"

namespace tarnek {
namespace {

namespace fs = std::filesystem;

// What one run left behind. The status stays -1 when the shell command itself fails, a value no
// test expects, so such a run cannot pass for a finished one.
struct LineRun {
    std::string out;
    std::string err;
    int status = -1;
};

// Binary mode keeps every byte for the exact comparisons. A file that does not exist gives an
// empty string, which is what a run writing to a device instead of "out" gets for its output.
std::string read_file(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// Feeds `input` through a pipe, as `printf ... | tarnek-term` would; the
// process is given 60 s before `timeout` ends it (a hang, not a pace).
// Standard output goes to `output` (the run's own file unless a device such
// as /dev/full), with files limited to `blocks` of 512 bytes (0: no limit;
// SIGXFSZ ignored, as a program meeting a full disk sees only the failed
// write).
LineRun run_line_mode(const std::string& input, const std::string& options = "--plain",
                      const std::string& output = "out", int blocks = 0) {
    // The process id keeps test processes running side by side apart, and the counter does the
    // same for the runs within one process.
    static int runs = 0;
    const fs::path folder = fs::temp_directory_path() / ("tarnek-line-" + std::to_string(getpid()) +
                                                         "-" + std::to_string(runs++));
    fs::create_directories(folder);
    // The temporary stream is closed at the end of this statement, so the input is complete on
    // disk before the shell starts reading it.
    std::ofstream(folder / "in", std::ios::binary) << input;
    const std::string limit = blocks == 0 ? "" : "ulimit -f " + std::to_string(blocks) + "; ";
    // The options stand unquoted so that the shell splits them: "--plain --color" becomes two
    // arguments and an empty string none. `cat in |` gives the program a real pipe, which the
    // choice of line mode depends on. The trap and the limit sit inside the parentheses, where the
    // program inherits them. The last command is the echo, so the shell succeeds even when the
    // program fails, and the program's own status is found in the file; a run that `timeout` ended
    // shows 124 there.
    const std::string command = "cd '" + folder.string() + "' && cat in | (trap '' XFSZ; " + limit +
                                "timeout 60 " + TARNEK_TERM_EXECUTABLE + " " + options + " >" +
                                output + " 2>err; echo $? >status)";
    LineRun run;
    if (std::system(command.c_str()) == 0) {
        run.out = read_file(folder / "out");
        run.err = read_file(folder / "err");
        run.status = std::stoi(read_file(folder / "status"));
    }
    fs::remove_all(folder);
    return run;
}

const std::string opening =
    "\n"
    "\n"
    "                            TARNEK:\n"
    "THIS PROGRAM ESTIMATES THE STATISTICAL POWER TO DETECT A\n"
    "DICHOTOMOUS MODERATOR VARIABLE USING MODERATED MULTIPLE REGRESSION (MMR)\n"
    "FOR SPECIFIED CONDITIONS OF:\n"
    "              (A) MODERATING EFFECT SIZE,\n"
    "              (B) TOTAL SAMPLE SIZE,\n"
    "              (C) SAMPLE SIZES IN MODERATOR-BASED SUBGROUPS,\n"
    "              (D) PREDICTOR-MODERATOR INTERCORRELATION, AND\n"
    "              (E) PREDICTOR VARIABLE RANGE RESTRICTION\n"
    "\n"
    "Citation:\n"
    "TARNEK Project Team (2026). TARNEK: estimating the statistical power of a\n"
    "   moderated multiple regression to detect dichotomous moderators (Version 1.0).\n"
    "   (TARNEK Technical Note 1), Example Press, Example City.\n"
    "\n"
    "Contact information:\n"
    " TARNEK Project\n"
    " Example Institute, 1234 Example Road, Example City\n"
    " http://www.tarnek.example.org\n"
    "\n";

// Kept apart from the prompts because a refused answer repeats only a prompt's last row; the
// length of this text tells where that row begins.
const std::string xy = "Please Enter the Correlation Between Predictor X and Criterion Y\n";
// In the order the program asks. Each ends in a space with no newline, since the answer goes on
// the same row, and the third begins with the blank row that sets it off from the two before.
const std::array<std::string, 7> prompts = {
    xy + "                 for GROUP 1? ",
    xy + "                 for GROUP 2? ",
    "\nPlease Enter the Correlation Between Predictors X and Z\n"
    "                 for the Complete Sample? ",
    "Please Enter the Sample Size for GROUP 1? ",
    "Please Enter the Sample Size for GROUP 2? ",
    "Please Enter the Standard Deviation for Predictor X in the Sample? ",
    "Please Enter the Standard Deviation for Predictor X in the Population? ",
};

// Fewer than seven answers give the transcript up to that point, which the tests of refused and
// missing input build on; more than seven would index past the prompts. A pipe echoes nothing, so
// each answer and its newline here are what the program itself must write.
std::string prompts_answered(const std::vector<std::string>& answers) {
    std::string text;
    for (std::size_t i = 0; i < answers.size(); ++i) text += prompts[i] + answers[i] + "\n";
    return text;
}

// Ends without a newline: the key read at the closing message is written after it, so callers
// append "\n" for a bare Enter or "x\n" for an x.
std::string results(const std::string& power_line, const std::string& interval_line) {
    return "\n" + power_line + "\n" + interval_line + "\n\nPress any key to continue";
}

// The tail is added as it stands, for what follows the seven answers: replies to the error dialog,
// the final key, or nothing at all to end the input there.
std::string input_of(const std::vector<std::string>& answers, const std::string& tail) {
    std::string input;
    for (const std::string& answer : answers) input += answer + "\n";
    return input + tail;
}

// The newline is not counted: 4096 characters and a newline are read as an answer, while a 4097th
// character ends the run.
constexpr std::size_t longest_line = 4096;  // bytes of an answer line

const std::vector<std::string> worked_answers = {"0.3", "0.1", "0.2", "60", "60", "1", "1"};
const std::string worked_power = "                *** Estimated Power = .1809371 ***";
const std::string worked_interval = "                *** 95% CI = 6.465056E-02 to .3391608 ***";

TEST(TerminalLineMode, TheWorkedExamplesGiveTheirTranscripts) {
    std::vector<testing::ResultCase> cases = testing::other_result_cases;
    cases.insert(cases.begin(), {worked_answers, worked_power, worked_interval});
    for (const testing::ResultCase& c : cases) {
        const LineRun run = run_line_mode(input_of(c.answers, "\n"));
        EXPECT_EQ(run.out, opening + prompts_answered(c.answers) +
                               results(c.power_line, c.interval_line) + "\n")
            << c.answers[0] << " " << c.answers[3];
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(run.status, 0);
    }
}

// The empty options replace the default "--plain", leaving the pipe as the only reason for line
// mode. The x shows that the final key is written back like an answer.
TEST(TerminalLineMode, StandardInputThatIsAPipeChoosesLineModeWithoutTheOption) {
    const LineRun run = run_line_mode(input_of(worked_answers, "x\n"), "");
    EXPECT_EQ(run.out, opening + prompts_answered(worked_answers) +
                           results(worked_power, worked_interval) + "x\n");
    EXPECT_EQ(run.status, 0);
}

TEST(TerminalLineMode, ARefusedAnswerIsReportedAndAskedAgain) {
    std::vector<std::string> input = worked_answers;
    // Position 3 is the first sample size, so "sixty" and "6 0" are both refused there before the
    // 60 is taken. The answers given earlier must stand: only this prompt is repeated.
    input.insert(input.begin() + 3, {"sixty", "6 0"});
    const LineRun run = run_line_mode(input_of(input, "\n"));
    const std::string sample_1 = "Please Enter the Sample Size for GROUP 1? ";
    std::string expected = opening + prompts_answered({"0.3", "0.1", "0.2"}) + sample_1 +
                           "sixty\nnot a number TARNEK accepts: sixty\n" + sample_1 +
                           "6 0\nnot a number TARNEK accepts: 6 0\n" + sample_1 + "60\n";
    // Starts at 4 because the fourth prompt, with its two refusals and its 60, is already in the
    // expected text.
    for (std::size_t i = 4; i < prompts.size(); ++i)
        expected += prompts[i] + worked_answers[i] + "\n";
    EXPECT_EQ(run.out, expected + results(worked_power, worked_interval) + "\n");
    EXPECT_EQ(run.status, 0);
}

// The -1 is taken at its prompt like any other number; the error box appears only after the
// seventh answer, so transcripts with it hold all seven prompts first.
const std::vector<std::string> bad_answers = {"-1", "0.1", "0.2", "60", "60", "1", "1"};
const std::string error_box =
    "Unhandled Error #5 - tarnek-term\n"
    "Line: 47 (in main module)\n"
    "Illegal function call\n";
const std::string question = "Continue? (y/n) ";

TEST(TerminalLineMode, TheErrorDialogAnsweredYesGoesOn) {
    // After "maybe" only the question is repeated, without the box. The "y" goes on to the
    // results, and the last empty line is the final key.
    const LineRun run = run_line_mode(input_of(bad_answers, "maybe\ny\n\n"));
    EXPECT_EQ(run.out, opening + prompts_answered(bad_answers) + error_box + question + "maybe\n" +
                           question + "y\n" +
                           results("                *** Estimated Power = 9.856754E-02 ***",
                                   "                *** 95% CI = 1.867229E-02 to .2312265 ***") +
                           "\n");
    EXPECT_EQ(run.status, 0);
}

TEST(TerminalLineMode, TheErrorDialogAnsweredNoEndsWithStatusZero) {
    const LineRun run = run_line_mode(input_of(bad_answers, "n\n"));
    EXPECT_EQ(run.out, opening + prompts_answered(bad_answers) + error_box + question + "n\n");
    EXPECT_EQ(run.status, 0);
}

TEST(TerminalLineMode, TheEndOfTheInputEndsWithStatusTwo) {
    struct Case {
        std::string name;
        std::string input;
        std::string out;
    };
    // In both places the open row is ended with a newline before the program stops. In the dialog
    // the missing reply does not count as No, which would give status 0.
    const std::vector<Case> cases = {
        {"at a prompt", "0.3\n0.1\n",
         opening + prompts_answered({"0.3", "0.1"}) + prompts[2] + "\n"},
        {"in the error dialog", input_of(bad_answers, ""),
         opening + prompts_answered(bad_answers) + error_box + question + "\n"},
    };
    for (const Case& c : cases) {
        const LineRun run = run_line_mode(c.input);
        EXPECT_EQ(run.out, c.out) << c.name;
        EXPECT_EQ(run.err, "tarnek-term: end of input\n") << c.name;
        EXPECT_EQ(run.status, 2) << c.name;
    }
}

TEST(TerminalLineMode, TheEndOfTheInputAtTheFinalKeyIsTheKey) {
    // Unlike at a prompt or in the dialog, nothing is lost when the input ends here: the results
    // are already out, so the run succeeds and standard error stays empty.
    const LineRun run = run_line_mode(input_of(worked_answers, ""));
    EXPECT_EQ(run.out, opening + prompts_answered(worked_answers) +
                           results(worked_power, worked_interval) + "\n");
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.status, 0);
}

TEST(TerminalLineMode, ControlCharactersOfAnAnswerAreWrittenBackAsEscapes) {
    std::vector<std::string> input = worked_answers;
    // The length of 5 is given because the string holds a NUL, at which the constructor without a
    // length would stop: Esc, "[", "2", "J", NUL.
    input.insert(input.begin(), std::string("\x1b[2J\0", 5));
    const LineRun run = run_line_mode(input_of(input, "\n"));
    const std::string written = "\\x1b[2J\\x00";
    // The escaped form is expected twice, after the prompt and in the refusal. The prompt then
    // returns without its first row, which `substr` cuts off.
    const std::string expected = opening + prompts[0] + written +
                                 "\nnot a number TARNEK accepts: " + written + "\n" +
                                 prompts[0].substr(xy.size()) + "0.3\n";
    EXPECT_EQ(run.out.substr(0, expected.size()), expected);
    // The comparison above covers just the beginning, so these two look through the whole output
    // for a raw Esc or NUL.
    EXPECT_EQ(run.out.find('\x1b'), std::string::npos);
    EXPECT_EQ(run.out.find('\0'), std::string::npos);
    EXPECT_EQ(run.status, 0);
}

// The command lines a user tries, with the status and a fragment of standard
// error (standard input an empty pipe).
TEST(TerminalCommandLine, EachCommandLineEndsWithItsStatusAndSaysWhy) {
    struct Case {
        std::string options;
        std::string input;
        int status;
        std::string err;  // a fragment; empty: nothing at all
        std::string out;  // a fragment
    };
    // A valid option does not hide an unknown one after it. The two long inputs have no newline,
    // so the limit must act before a line is complete: 4097 digits are one too many, and the 5000
    // NULs show that such bytes count towards the length as well.
    const std::vector<Case> cases = {
        {"--help", "", 0, "", "Usage: tarnek-term [OPTIONS]"},
        {"-h", "", 0, "", "Exit status: 0 done, 1 a failed run, 2 usage or input error"},
        {"--version", "", 0, "", "tarnek-term "},
        {"--bogus", "", 2, "unknown option '--bogus'", ""},
        {"--plain --color", "", 2, "unknown option '--color'", ""},
        {"answers.txt", "", 2, "takes no arguments: 'answers.txt'", ""},
        {"--plain", "", 2, "tarnek-term: end of input", "TARNEK:"},
        {"--plain", std::string(longest_line + 1, '1'), 2,
         "tarnek-term: an answer line longer than 4096 bytes", "for GROUP 1? "},
        {"--plain", std::string(5000, '\0'), 2, "longer than 4096 bytes", ""},
    };
    for (const Case& c : cases) {
        const LineRun run = run_line_mode(c.input, c.options);
        EXPECT_EQ(run.status, c.status) << c.options;
        // An empty fragment is found in any text, so expecting silence needs a comparison of its
        // own. For the output below, an empty fragment does accept anything.
        if (c.err.empty()) {
            EXPECT_EQ(run.err, "") << c.options;
        } else {
            EXPECT_NE(run.err.find(c.err), std::string::npos) << c.options << ": " << run.err;
        }
        EXPECT_NE(run.out.find(c.out), std::string::npos) << c.options;
    }
}

// Output that cannot be written ends the run with status 1 and the reason;
// what could be written is the transcript's beginning, cut nowhere else.
TEST(TerminalCommandLine, OutputThatCannotBeWrittenEndsWithStatusOneAndTheReason) {
    const std::string full = "tarnek-term: standard output: No space left on device\n";
    struct Case {
        std::string options;
        std::string output;
        int blocks;
        std::string err;
    };
    // /dev/full refuses every write for lack of space, so even the short texts of --help and
    // --version must have their failure noticed. The last row lets one block of 512 bytes through
    // before writing fails, with a different reason from the system.
    const std::vector<Case> cases = {
        {"--plain", "/dev/full", 0, full},
        {"--help", "/dev/full", 0, full},
        {"--version", "/dev/full", 0, full},
        {"--plain", "out", 1, "tarnek-term: standard output: File too large\n"},
    };
    const std::string transcript =
        opening + prompts_answered(worked_answers) + results(worked_power, worked_interval) + "\n";
    for (const Case& c : cases) {
        const LineRun run =
            run_line_mode(input_of(worked_answers, "\n"), c.options, c.output, c.blocks);
        EXPECT_EQ(run.status, 1) << c.options << " > " << c.output;
        EXPECT_EQ(run.err, c.err) << c.options << " > " << c.output;
        // Only the limited run writes to a file in its own folder; for /dev/full there is no text
        // to compare. With one block, exactly the first 512 bytes of the full transcript must be
        // there.
        if (c.blocks != 0) {
            EXPECT_EQ(run.out, transcript.substr(0, 512 * static_cast<std::size_t>(c.blocks)));
        }
    }
}

TEST(TerminalLineMode, ALineOfTheLongestLengthIsReadWholeAndAnsweredAsAnyOther) {
    std::vector<std::string> input = worked_answers;
    const std::string longest(longest_line, '1');
    // 4096 ones are within the limit, so they are refused as a number and quoted in full, and the
    // run goes on to the worked answers and their result.
    input.insert(input.begin(), longest);
    const LineRun run = run_line_mode(input_of(input, "\n"));
    EXPECT_NE(run.out.find("not a number TARNEK accepts: " + longest + "\n"), std::string::npos);
    EXPECT_NE(run.out.find(worked_power), std::string::npos);
    EXPECT_EQ(run.status, 0) << run.err;
}

}  // namespace
}  // namespace tarnek
