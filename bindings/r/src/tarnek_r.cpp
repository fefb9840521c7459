// The R side of the bindings: R vectors in, the core's typed reading and
// planner verbs, data frame columns out. A refusal comes back as a string of
// class "tarnek_refusal", which the R code turns into an error of the user's
// call; an interrupt is raised as R's own once the work has stopped.
#include <Rcpp.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "bindings/core/plan_rows.h"
#include "bindings/core/typed_argument.h"

namespace {

using tarnek::bindings::ArgumentKind;
using tarnek::bindings::ArgumentShape;
using tarnek::bindings::ColumnKind;
using tarnek::bindings::InputColumns;
using tarnek::bindings::PlanResult;
using tarnek::bindings::ResultColumn;
using tarnek::bindings::Watcher;
using tarnek::planner::Checked;
using tarnek::planner::Refusal;

// The refusal is an ordinary return value, not an exception, so an entry point must return it at
// once and the R code must look at the class before it uses a result.
SEXP refusal_of(const Refusal& refusal) {
    Rcpp::CharacterVector message = Rcpp::CharacterVector::create(refusal.message);
    message.attr("class") = "tarnek_refusal";
    return message;
}

// A plain vector has one dimension and is counted from 1, so the element at offset 2 is the third
// one, "r1[3]".
ArgumentShape shape_of(R_xlen_t length) { return {{static_cast<std::size_t>(length)}, 1}; }

// An unknown kind comes back as a refusal in the Checked value, and so takes the same way out as a
// refusal of the core.
Checked<ArgumentKind> kind_named(const std::string& kind) {
    if (kind == "input") return ArgumentKind::input;
    if (kind == "target") return ArgumentKind::target;
    if (kind == "share") return ArgumentKind::share;
    if (kind == "max_n") return ArgumentKind::max_n;
    return Refusal{"unknown kind of argument " + kind};
}

// R's interrupt check without a long jump through C++ frames: R_ToplevelExec
// catches the jump and tells whether one was taken.
void check_interrupt(void*) { R_CheckUserInterrupt(); }

// FALSE means that the check jumped, that is, the user interrupted. The jump ends here and the
// interrupt is used up, so frame_of has to raise a new one. R's API may be called on R's own
// thread only, which holds because run_watched calls the watcher on the calling thread.
bool interrupt_pending() { return R_ToplevelExec(check_interrupt, nullptr) == FALSE; }

// A text progress bar on R's error stream, drawn once the work takes longer
// than a moment.
class ProgressBar {
public:
    // Redraws the whole bar in place, starting with a carriage return. It is called at each tick
    // of the watch and once more when the work has finished.
    void show(std::uint64_t done, std::uint64_t total) {
        ++calls_;
        // A third call is needed before anything is drawn, so quick work leaves no trace. A total
        // of 0 would make the divisions below meaningless.
        if (calls_ < 3 || total == 0) return;  // the first 0.3 s: nothing
        const auto width = 40;
        // With 250 of 1000 done, 10 of the 40 places are filled and the number reads 25%.
        const auto filled =
            static_cast<int>(static_cast<double>(done) / static_cast<double>(total) * width);
        std::string bar(static_cast<std::size_t>(filled), '=');
        // Padding to the full width keeps the closing mark in place and wipes what was drawn
        // before.
        bar.resize(width, ' ');
        REprintf("\r|%s| %3d%%", bar.c_str(),
                 static_cast<int>(100.0 * static_cast<double>(done) / static_cast<double>(total)));
        shown_ = true;
    }
    // Ends the line on every way out of the entry point, an exception included, since the bar is a
    // member of the local Call.
    ~ProgressBar() {
        if (shown_) REprintf("\n");
    }

private:
    int calls_ = 0;
    bool shown_ = false;
};

// What the R code says of a call, list(model_only, threads, progress), and
// the watcher with its progress bar.
struct Call {
    // Entries are looked up by name, so the R code must use exactly these names. A NULL thread
    // count leaves settings.threads unset.
    explicit Call(SEXP settings_sexp) {
        const Rcpp::List list(settings_sexp);
        settings.model_only = Rcpp::as<bool>(list["model_only"]);
        SEXP threads = list["threads"];
        if (!Rf_isNull(threads)) settings.threads = Rcpp::as<double>(threads);
        settings.first_index = 1;
        progress = Rcpp::as<bool>(list["progress"]);
    }

    // The progress callback keeps a pointer to this Call, which must stay where it is until the
    // verb has returned. The entry points therefore hold it in a named local.
    Watcher watcher() {
        Watcher watcher;
        watcher.interrupted = interrupt_pending;
        if (progress)
            watcher.progress = [this](std::uint64_t done, std::uint64_t total) {
                bar.show(done, total);
            };
        return watcher;
    }

    tarnek::bindings::RowSettings settings;
    bool progress = false;
    ProgressBar bar;
};

// Builds the R vector for one column. R has a missing value in each of these types, so gaps go
// into the values themselves and no separate mask is needed as in Python. The vector is
// unprotected once returned, so the caller must store it at once.
SEXP column_of(const ResultColumn& column) {
    const R_xlen_t n = static_cast<R_xlen_t>(column.size());
    switch (column.kind) {
        case ColumnKind::number: {
            Rcpp::NumericVector values(n);
            for (R_xlen_t i = 0; i < n; ++i) {
                const double value = column.numbers[static_cast<std::size_t>(i)];
                // R tells NA from NaN; a NaN of the core is shown as a missing value.
                values[i] = std::isnan(value) ? NA_REAL : value;
            }
            return values;
        }
        case ColumnKind::whole: {
            Rcpp::NumericVector values(n);
            for (R_xlen_t i = 0; i < n; ++i) {
                const auto k = static_cast<std::size_t>(i);
                // R has no 64-bit integer type. A double holds whole numbers exactly up to 2^53.
                values[i] = column.present[k] ? static_cast<double>(column.wholes[k]) : NA_REAL;
            }
            return values;
        }
        case ColumnKind::text: {
            Rcpp::CharacterVector values(n);
            for (R_xlen_t i = 0; i < n; ++i) {
                const auto k = static_cast<std::size_t>(i);
                if (column.present[k])
                    values[i] = column.texts[k];
                else
                    values[i] = NA_STRING;
            }
            return values;
        }
        case ColumnKind::yes_no: {
            Rcpp::LogicalVector values(n);
            for (R_xlen_t i = 0; i < n; ++i) {
                const auto k = static_cast<std::size_t>(i);
                // Three states: absent gives NA, a flag of 1 gives TRUE and any other flag gives
                // FALSE.
                values[i] = column.present[k] ? (column.flags[k] == 1 ? TRUE : FALSE) : NA_LOGICAL;
            }
            return values;
        }
    }
    return R_NilValue;
}

// Has three ways out: the refusal as a value, R's interrupt as an exception, or the finished data
// frame. A partial table is never handed over.
SEXP frame_of(const Checked<PlanResult>& result) {
    if (!result.ok()) return refusal_of(result.refusal());
    // Raised here, after the work has stopped and its thread has ended.
    if (!result.value().complete) throw Rcpp::internal::InterruptedException();
    const std::vector<ResultColumn>& columns = result.value().table.columns();
    Rcpp::List frame(static_cast<R_xlen_t>(columns.size()));
    Rcpp::CharacterVector names(static_cast<R_xlen_t>(columns.size()));
    for (std::size_t c = 0; c < columns.size(); ++c) {
        frame[static_cast<R_xlen_t>(c)] = column_of(columns[c]);
        names[static_cast<R_xlen_t>(c)] = columns[c].name;
    }
    frame.attr("names") = names;
    // R's compact form of automatic row names: NA followed by the negative row count, so 3 rows
    // give c(NA, -3) instead of three stored names.
    frame.attr("row.names") = Rcpp::IntegerVector::create(
        NA_INTEGER, -static_cast<int>(result.value().table.row_count()));
    frame.attr("class") = "data.frame";
    return frame;
}

// The input columns from a list in the planner's order; NULL entries (the
// group sizes of a sample size question) stay empty.
InputColumns input_columns(const Rcpp::List& inputs) {
    // Columns are matched by position. Each one is a view into the R vector, not a copy, so
    // `inputs` must stay alive through the verb.
    InputColumns columns;
    if (static_cast<std::size_t>(inputs.size()) != columns.size())
        Rcpp::stop("one column per input is needed");
    for (std::size_t i = 0; i < columns.size(); ++i) {
        SEXP column = inputs[static_cast<R_xlen_t>(i)];
        if (!Rf_isNull(column))
            columns[i] = {REAL(column), static_cast<std::size_t>(XLENGTH(column))};
    }
    return columns;
}

// REAL accepts double vectors only, so the R code must convert integers before the call. The view
// stays valid while R protects the vector, as it does with the arguments of a running call.
std::span<const double> doubles(SEXP vector) {
    return {REAL(vector), static_cast<std::size_t>(XLENGTH(vector))};
}

}  // namespace

extern "C" {

SEXP tarnek_read_argument(SEXP name_sexp, SEXP kind_sexp, SEXP values_sexp) {
    // BEGIN_RCPP and END_RCPP wrap each entry point that R code calls: a C++ exception, the
    // interrupt included, becomes an R condition here instead of crossing R's C frames.
    BEGIN_RCPP
    const std::string name = Rcpp::as<std::string>(name_sexp);
    const Checked<ArgumentKind> kind = kind_named(Rcpp::as<std::string>(kind_sexp));
    if (!kind.ok()) return refusal_of(kind.refusal());
    const Checked<std::vector<double>> read = tarnek::bindings::read_argument(
        name, kind.value(), doubles(values_sexp), shape_of(XLENGTH(values_sexp)));
    if (!read.ok()) return refusal_of(read.refusal());
    // Makes a new plain vector; names or dimensions of the argument are not carried over.
    return Rcpp::wrap(read.value());
    END_RCPP
}

SEXP tarnek_read_bound(SEXP name_sexp, SEXP values_sexp) {
    BEGIN_RCPP
    const std::vector<std::string> values = Rcpp::as<std::vector<std::string>>(values_sexp);
    const Checked<std::vector<std::string>> read = tarnek::bindings::read_bound_argument(
        Rcpp::as<std::string>(name_sexp), values, shape_of(XLENGTH(values_sexp)));
    if (!read.ok()) return refusal_of(read.refusal());
    // The bounds that pass come back unchanged, so the caller's own vector is returned and no copy
    // is made.
    return values_sexp;
    END_RCPP
}

// Gives three parallel columns in the planner's order. The defaults are a list because they mix
// text and numbers; NA stands for a number input without a default.
SEXP tarnek_inputs() {
    BEGIN_RCPP
    Rcpp::CharacterVector names;
    Rcpp::LogicalVector words;
    Rcpp::List defaults;
    for (const tarnek::bindings::InputDefault& input : tarnek::bindings::input_defaults()) {
        names.push_back(std::string(input.name));
        words.push_back(input.word);
        if (input.word)
            defaults.push_back(Rcpp::CharacterVector::create(std::string(input.default_text)));
        else
            defaults.push_back(Rcpp::NumericVector::create(
                std::isnan(input.default_value) ? NA_REAL : input.default_value));
    }
    return Rcpp::List::create(Rcpp::Named("name") = names, Rcpp::Named("word") = words,
                              Rcpp::Named("default") = defaults);
    END_RCPP
}

// Takes words and gives back the doubles that stand for them, which can then serve as an input
// column.
SEXP tarnek_read_words(SEXP name_sexp, SEXP values_sexp) {
    BEGIN_RCPP
    const std::vector<std::string> values = Rcpp::as<std::vector<std::string>>(values_sexp);
    const Checked<std::vector<double>> read = tarnek::bindings::read_word_argument(
        Rcpp::as<std::string>(name_sexp), values, shape_of(XLENGTH(values_sexp)));
    if (!read.ok()) return refusal_of(read.refusal());
    return Rcpp::wrap(read.value());
    END_RCPP
}

SEXP tarnek_default_bound() {
    BEGIN_RCPP
    return Rcpp::wrap(std::string(tarnek::bindings::default_bound()));
    END_RCPP
}

// The value must be a single number: the conversion to double throws for a vector of any other
// length.
SEXP tarnek_typed_text(SEXP value_sexp) {
    BEGIN_RCPP
    return Rcpp::wrap(tarnek::bindings::typed_text(Rcpp::as<double>(value_sexp)));
    END_RCPP
}

SEXP tarnek_power_rows(SEXP inputs_sexp, SEXP settings_sexp) {
    BEGIN_RCPP
    const Rcpp::List inputs(inputs_sexp);
    // Made before the verb starts and destroyed after frame_of has returned, so the bar outlives
    // the callbacks that draw it.
    Call call(settings_sexp);
    return frame_of(
        tarnek::bindings::power_rows(input_columns(inputs), call.settings, call.watcher()));
    END_RCPP
}

SEXP tarnek_sample_size_rows(SEXP inputs_sexp, SEXP target, SEXP by, SEXP share1, SEXP max_n,
                             SEXP settings_sexp) {
    BEGIN_RCPP
    const Rcpp::List inputs(inputs_sexp);
    // The bounds are copied into C++ strings on R's thread, since reading R's strings needs its
    // API. The number columns stay views, because the work can read plain doubles without it.
    const std::vector<std::string> bounds = Rcpp::as<std::vector<std::string>>(by);
    tarnek::bindings::SampleSizeColumns columns;
    columns.inputs = input_columns(inputs);
    columns.target = doubles(target);
    columns.by = bounds;
    columns.share1 = doubles(share1);
    columns.max_n = doubles(max_n);
    Call call(settings_sexp);
    return frame_of(tarnek::bindings::sample_size_rows(columns, call.settings, call.watcher()));
    END_RCPP
}

SEXP tarnek_simulation_rows(SEXP inputs_sexp, SEXP reps, SEXP seed, SEXP settings_sexp) {
    BEGIN_RCPP
    const Rcpp::List inputs(inputs_sexp);
    tarnek::bindings::SimulationArguments arguments;
    arguments.reps = Rcpp::as<double>(reps);
    // A NULL seed leaves the field unset; a given one is handed on as text.
    if (!Rf_isNull(seed)) arguments.seed = Rcpp::as<std::string>(seed);
    Call call(settings_sexp);
    return frame_of(tarnek::bindings::simulation_rows(input_columns(inputs), arguments,
                                                      call.settings, call.watcher()));
    END_RCPP
}

// The number in each row is the count of SEXP parameters and must change with the function's
// signature, as R checks a call against it: tarnek_sample_size_rows takes 6. The row of nulls ends
// the table.
static const R_CallMethodDef call_methods[] = {
    {"tarnek_read_argument", reinterpret_cast<DL_FUNC>(&tarnek_read_argument), 3},
    {"tarnek_read_bound", reinterpret_cast<DL_FUNC>(&tarnek_read_bound), 2},
    {"tarnek_inputs", reinterpret_cast<DL_FUNC>(&tarnek_inputs), 0},
    {"tarnek_read_words", reinterpret_cast<DL_FUNC>(&tarnek_read_words), 2},
    {"tarnek_default_bound", reinterpret_cast<DL_FUNC>(&tarnek_default_bound), 0},
    {"tarnek_typed_text", reinterpret_cast<DL_FUNC>(&tarnek_typed_text), 1},
    {"tarnek_power_rows", reinterpret_cast<DL_FUNC>(&tarnek_power_rows), 2},
    {"tarnek_sample_size_rows", reinterpret_cast<DL_FUNC>(&tarnek_sample_size_rows), 6},
    {"tarnek_simulation_rows", reinterpret_cast<DL_FUNC>(&tarnek_simulation_rows), 4},
    {nullptr, nullptr, 0}};

// R calls this when it loads the library, and finds it by its name, R_init_ followed by the
// library's name.
void R_init_tarnek(DllInfo* info) {
    R_registerRoutines(info, nullptr, call_methods, nullptr, nullptr);
    // Turns off the search for unregistered symbols, so a new entry point has to be added to
    // call_methods before R code can call it.
    R_useDynamicSymbols(info, FALSE);
}

}  // extern "C"
