/*
 * Plays the whole screen session from a table of rows, walked once from top to bottom. Prompt rows
 * store what is typed in a ProgramStorage shared by all rows, the power row turns those inputs
 * into the estimate, and the two output rows print it, so the order of the rows is part of the
 * logic. After a row, check_after lets the run control act under that row's line number.
 */
#include "estimator/dialogue.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "console/numeric_input.h"
#include "console/printing.h"
#include "console/program_end.h"
#include "console/run_control.h"
#include "console/statement_check.h"
#include "estimator/guarded_power_model.h"
#include "estimator/results/result_lines.h"

namespace tarnek {
namespace {

// What a row does; run has one case for each value, so a new action needs a case there as well as
// a row in the script.
enum class Action : std::uint8_t {
    clear_screen,
    blank_line,
    colour,               // set_colour with the statement's colour
    text_line,            // print_field of the text, then end_line
    text_and_empty_item,  // print_field of the text, print_field of "", end_line
    prompt,               // the text and "? " unfitted, then input_number on the field
    power_steps,          // estimate_power, the check after every step
    power_line,           // the result lines' fields, then end_line
    interval_line,
    end_program,
};

// The members are filled by position, so a row must spell out the ones before the last it needs:
// colour rows pass {} as text, and prompt rows pass 0 as colour to reach the field.
struct Statement {
    // Passed to check_statement. It need not be unique or consecutive: two rows carry 3, and 37 to
    // 39 are skipped.
    std::uint32_t line;
    Action action;
    std::string_view text = {};
    std::uint32_t colour = 0;
    // Selects the input that a prompt fills. Every prompt row must set it, since run dereferences
    // it without a test; for other rows it stays null and is not read.
    float PowerInputs::*field = nullptr;
};

constexpr std::string_view correlation_xy =
    "Please Enter the Correlation Between Predictor X and Criterion Y";

// The whole dialogue, one statement per row, with the source line number that
// the error dialog shows for it.
// clang-format off
constexpr auto script = std::to_array<Statement>({
    {1,  Action::clear_screen},
    {3,  Action::blank_line},
    {3,  Action::blank_line},
    {4,  Action::colour, {}, 15},
    {5,  Action::text_line, "                            TARNEK:"},
    {6,  Action::text_line, "THIS PROGRAM ESTIMATES THE STATISTICAL POWER TO DETECT A"},
    {7,  Action::text_line, "DICHOTOMOUS MODERATOR VARIABLE USING MODERATED MULTIPLE REGRESSION (MMR)"},
    {8,  Action::text_line, "FOR SPECIFIED CONDITIONS OF:"},
    {9,  Action::text_line, "              (A) MODERATING EFFECT SIZE,"},
    {10, Action::text_line, "              (B) TOTAL SAMPLE SIZE,"},
    {11, Action::text_line, "              (C) SAMPLE SIZES IN MODERATOR-BASED SUBGROUPS,"},
    {12, Action::text_line, "              (D) PREDICTOR-MODERATOR INTERCORRELATION, AND"},
    {13, Action::text_line, "              (E) PREDICTOR VARIABLE RANGE RESTRICTION"},
    {14, Action::blank_line},
    {15, Action::colour, {}, 15},
    {16, Action::text_line, "Citation: "},
    {17, Action::colour, {}, 15},
    {18, Action::text_and_empty_item, "TARNEK Project Team (2026). TARNEK: estimating the statistical power of a"},
    {19, Action::text_line, "   moderated multiple regression to detect dichotomous moderators (Version " TARNEK_VERSION
     ")."},
    {20, Action::text_line, "   (TARNEK Technical Note 1), Example Press, Example City."},
    {21, Action::colour, {}, 15},
    {22, Action::blank_line},
    {23, Action::text_line, "Contact information:"},
    {24, Action::colour, {}, 15},
    {25, Action::text_line, " TARNEK Project"},
    {26, Action::text_line, " Example Institute, 1234 Example Road, Example City"},
    {27, Action::text_line, " http://www.tarnek.example.org"},
    {28, Action::blank_line},
    {29, Action::colour, {}, 15},
    {30, Action::text_line, correlation_xy},
    {31, Action::prompt, "                 for GROUP 1", 0, &PowerInputs::r_xy_group1},
    {32, Action::text_line, correlation_xy},
    {33, Action::prompt, "                 for GROUP 2", 0, &PowerInputs::r_xy_group2},
    {34, Action::blank_line},
    {35, Action::text_line, "Please Enter the Correlation Between Predictors X and Z"},
    {36, Action::prompt, "                 for the Complete Sample", 0, &PowerInputs::r_xz},
    {40, Action::prompt, "Please Enter the Sample Size for GROUP 1", 0, &PowerInputs::n_group1},
    {41, Action::prompt, "Please Enter the Sample Size for GROUP 2", 0, &PowerInputs::n_group2},
    {43, Action::prompt, "Please Enter the Standard Deviation for Predictor X in the Sample", 0, &PowerInputs::sd_x_sample},
    {44, Action::prompt, "Please Enter the Standard Deviation for Predictor X in the Population", 0, &PowerInputs::sd_x_population},
    {47, Action::power_steps},  // lines 47-92, one check after each step
    {95, Action::blank_line},
    {96, Action::colour, {}, 31},
    {97, Action::power_line},
    {98, Action::interval_line},
    {99, Action::colour, {}, 7},
    {100, Action::end_program},
});
// clang-format on

// The program's variables: created before the first statement, all 0.
struct ProgramStorage {
    // Filled one member at a time by the prompt rows, all of which come before the power row that
    // reads them.
    PowerInputs inputs;
    PowerEstimate estimate;
};

// Has the signature of a StepHook, so the same check serves the rows of the script and the single
// steps inside estimate_power.
void check_after(std::uint32_t line) {
    if (check_is_requested(run_control())) check_statement(line);
}

void print_fields(const std::vector<std::string>& fields) {
    for (const std::string& field : fields) print_field(field);
    end_line();
}

// Carries out one row and then checks its line. The power row and the end row are the exceptions:
// they leave the switch without reaching the check at the bottom.
void run(const Statement& statement, ProgramStorage& storage) {
    switch (statement.action) {
        case Action::clear_screen:
            clear_screen();
            break;
        case Action::blank_line:
            print_blank_line();
            break;
        case Action::colour:
            set_colour(statement.colour);
            break;
        case Action::text_line:
            print_field(statement.text);
            end_line();
            break;
        case Action::text_and_empty_item:
            print_field(statement.text);
            print_field("");
            end_line();
            break;
        case Action::prompt:
            print_item(statement.text, false);
            print_item("? ", false);
            input_number(storage.inputs.*statement.field);
            // An exit may be requested while the program waits for input. Parking here keeps the
            // thread from going on to the check and the next row.
            if (run_control().exit_requested.load(std::memory_order_acquire) != 0)
                park_program_thread();
            break;
        case Action::power_steps:
            // Each step is a statement of its own, checked by the hook.
            storage.estimate = estimate_power(storage.inputs, check_after);
            return;
        case Action::power_line:
            print_fields(power_line_fields(storage.estimate));
            break;
        case Action::interval_line:
            print_fields(interval_line_fields(storage.estimate));
            break;
        case Action::end_program:
            // Needs no break, because control does not come back from here.
            end_program();
    }
    check_after(statement.line);
}

}  // namespace

// Owns the storage for the whole session, so the inputs and the estimate live as long as the
// script runs.
void run_dialogue() {
    // Comes before the first row, so that the arithmetic of the power steps runs on a thread
    // already prepared for it.
    prepare_program_thread_arithmetic();
    ProgramStorage storage{};
    for (const Statement& statement : script) run(statement, storage);
    park_program_thread();  // not reached: the last statement ends the program
}

}  // namespace tarnek
