// The Python side of the bindings, tarnek._core: NumPy arrays in, the core's
// typed reading and planner verbs, columns out for tarnek/__init__.py to make
// a DataFrame of. The long work runs with the GIL released; the calling
// thread takes it back a few times a second to let Python see Ctrl+C, and a
// KeyboardInterrupt is raised once the work has stopped.
#include <Python.h>
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "bindings/core/plan_rows.h"
#include "bindings/core/typed_argument.h"

namespace py = pybind11;

namespace {

using tarnek::bindings::ArgumentKind;
using tarnek::bindings::ArgumentShape;
using tarnek::bindings::ColumnKind;
using tarnek::bindings::InputColumns;
using tarnek::bindings::PlanResult;
using tarnek::bindings::ResultColumn;
using tarnek::bindings::Watcher;
using tarnek::planner::Checked;

using DoubleArray = py::array_t<double, py::array::c_style | py::array::forcecast>;

// A refusal of the core, raised as tarnek.TarnekError (a ValueError).
struct RefusalError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Turns a refusal into an exception, so that callers can go on with the value. The result refers
// into `checked`: a caller that passes a temporary must copy the value in the same statement, as
// read_argument does.
template <class T>
const T& value_of(const Checked<T>& checked) {
    if (!checked.ok()) throw RefusalError(checked.message());
    return checked.value();
}

// A 2 by 3 array gives {2, 3}, and an array without dimensions gives an empty list. Elements are
// counted from 0, as NumPy does.
ArgumentShape shape_of(const py::array& array) {
    ArgumentShape shape;
    shape.first_index = 0;
    for (py::ssize_t d = 0; d < array.ndim(); ++d)
        shape.dimensions.push_back(static_cast<std::size_t>(array.shape(d)));
    return shape;
}

// A view, not a copy: the array must outlive it. DoubleArray is forced to contiguous C order, so
// data() and size() cover the elements row by row.
std::span<const double> doubles(const DoubleArray& array) {
    return {array.data(), static_cast<std::size_t>(array.size())};
}

ArgumentKind kind_named(const std::string& kind) {
    if (kind == "input") return ArgumentKind::input;
    if (kind == "target") return ArgumentKind::target;
    if (kind == "share") return ArgumentKind::share;
    if (kind == "max_n") return ArgumentKind::max_n;
    throw RefusalError("unknown kind of argument " + kind);
}

// The result is a new array in the shape of `values`. The copy relies on the core giving back one
// double per element, in the same order.
DoubleArray read_argument(const std::string& name, const std::string& kind,
                          const DoubleArray& values) {
    const std::vector<double> read = value_of(
        tarnek::bindings::read_argument(name, kind_named(kind), doubles(values), shape_of(values)));
    DoubleArray result(std::vector<py::ssize_t>(values.shape(), values.shape() + values.ndim()));
    std::copy(read.begin(), read.end(), result.mutable_data());
    return result;
}

// Returns nothing, since a good bound comes back unchanged: the call either raises the refusal or
// has passed.
void read_bound(const std::string& name, const std::vector<std::string>& values,
                const std::vector<std::size_t>& shape) {
    value_of(tarnek::bindings::read_bound_argument(name, values, ArgumentShape{shape, 0}));
}

// Called on the calling thread without the GIL: takes it to run Python's
// signal handlers, whose KeyboardInterrupt then stays set for the return.
bool interrupt_pending() {
    py::gil_scoped_acquire gil;
    // Nonzero means that a signal handler raised an exception. A handler that returns normally
    // gives 0, and the work goes on.
    return PyErr_CheckSignals() != 0;
}

// Shows the percentage on one line of stderr. It lives in run_verb for the length of one verb, so
// the count of calls starts anew each time.
class ProgressLine {
public:
    void show(std::uint64_t done, std::uint64_t total) {
        ++calls_;
        // With run_watched's closing call counted, work that ends after one tick makes two calls
        // and draws nothing.
        if (calls_ < 3 || total == 0) return;  // the first 0.3 s: nothing
        // The verb runs without the GIL, which writing to Python's stderr needs.
        py::gil_scoped_acquire gil;
        const int percent =
            static_cast<int>(100.0 * static_cast<double>(done) / static_cast<double>(total));
        // The carriage return goes back to the start of the line, and the fixed width of three
        // digits makes each number cover the one before.
        PySys_WriteStderr("\rtarnek: %3d%%", percent);
        shown_ = true;
    }
    // Takes no GIL itself: it must be called once the GIL is held again. The line is ended only if
    // something was drawn.
    void finish() {
        if (shown_) PySys_WriteStderr("\n");
    }

private:
    int calls_ = 0;
    bool shown_ = false;
};

// Makes one tuple (name, kind, values, present) per column. Needs the GIL, as it builds Python
// objects. A refusal is raised first, then an interrupt, and only complete results are converted.
py::list columns_of(const Checked<PlanResult>& checked) {
    const PlanResult& result = value_of(checked);
    if (!result.complete) {
        // interrupt_pending may have left an exception set, perhaps one from the user's own
        // handler; that one is kept. KeyboardInterrupt is set only when there is none, because
        // error_already_set needs an exception to carry.
        if (!PyErr_Occurred()) PyErr_SetNone(PyExc_KeyboardInterrupt);
        throw py::error_already_set();
    }
    py::list columns;
    for (const ResultColumn& column : result.table.columns()) {
        py::object values;
        py::object present = py::none();
        switch (column.kind) {
            case ColumnKind::number:
                // Given no base object, array_t copies the numbers, so the array stays valid after
                // `result` is gone. The other array kinds below do the same.
                values = py::array_t<double>(static_cast<py::ssize_t>(column.numbers.size()),
                                             column.numbers.data());
                break;
            case ColumnKind::whole:
                values = py::array_t<std::int64_t>(static_cast<py::ssize_t>(column.wholes.size()),
                                                   column.wholes.data());
                break;
            case ColumnKind::text: {
                py::list texts;
                // Text goes out as a list of Python strings, with None where the value is missing.
                for (std::size_t i = 0; i < column.texts.size(); ++i)
                    texts.append(column.present[i] ? py::object(py::str(column.texts[i]))
                                                   : py::none());
                values = texts;
                break;
            }
            case ColumnKind::yes_no:
                values = py::array_t<signed char>(static_cast<py::ssize_t>(column.flags.size()),
                                                  column.flags.data());
                break;
        }
        // The mask is true where a value is present. Number columns have none, and their tuple
        // carries None in its place.
        if (column.kind != ColumnKind::number) {
            py::array_t<bool> mask(static_cast<py::ssize_t>(column.present.size()));
            for (std::size_t i = 0; i < column.present.size(); ++i)
                mask.mutable_data()[i] = column.present[i];
            present = mask;
        }
        const char* kind = column.kind == ColumnKind::number  ? "number"
                           : column.kind == ColumnKind::whole ? "whole"
                           : column.kind == ColumnKind::text  ? "text"
                                                              : "yes_no";
        columns.append(py::make_tuple(column.name, kind, values, present));
    }
    return columns;
}

// Matches the columns to the planner's inputs by position, so the count must agree exactly. None
// leaves its column empty. The views point into `inputs`, which must stay alive until the verb has
// returned.
InputColumns input_columns(const std::vector<std::optional<DoubleArray>>& inputs) {
    InputColumns columns;
    if (inputs.size() != columns.size()) throw RefusalError("one column per input is needed");
    for (std::size_t i = 0; i < columns.size(); ++i)
        if (inputs[i]) columns[i] = doubles(*inputs[i]);
    return columns;
}

// Runs a verb with the GIL released, watching for Ctrl+C.
template <class Verb>
py::list run_verb(const Verb& verb, bool progress) {
    // Declared before the watcher, whose callback holds a reference to it, and outside the
    // released scope, so that finish() can run after it.
    ProgressLine line;
    Watcher watcher;
    watcher.interrupted = interrupt_pending;
    if (progress)
        watcher.progress = [&line](std::uint64_t done, std::uint64_t total) {
            line.show(done, total);
        };
    // Optional, so that the result can be built inside the released scope and read after it.
    std::optional<Checked<PlanResult>> result;
    {
        // Held only for this block: its end takes the GIL back, also when the verb throws. The
        // verb must therefore touch no Python object, which is why the callers turn their
        // arguments into core types first.
        py::gil_scoped_release released;
        result.emplace(verb(watcher));
    }
    line.finish();
    return columns_of(*result);
}

// An absent thread count is passed on as absent. The first index is 0, to match the way shape_of
// counts.
tarnek::bindings::RowSettings row_settings(bool model_only, std::optional<double> threads) {
    tarnek::bindings::RowSettings settings;
    settings.model_only = model_only;
    settings.threads = threads;
    settings.first_index = 0;
    return settings;
}

// The lambda captures locals by reference, which holds because run_verb returns only after the
// verb has ended. The two verbs below rely on the same.
py::list power_rows(const std::vector<std::optional<DoubleArray>>& inputs, bool model_only,
                    std::optional<double> threads, bool progress) {
    const InputColumns columns = input_columns(inputs);
    const tarnek::bindings::RowSettings settings = row_settings(model_only, threads);
    return run_verb(
        [&](const Watcher& w) { return tarnek::bindings::power_rows(columns, settings, w); },
        progress);
}

// The target, share and limit columns are views like the inputs, so the arrays passed in must not
// be changed while the verb runs without the GIL.
py::list sample_size_rows(const std::vector<std::optional<DoubleArray>>& inputs,
                          const DoubleArray& target, const std::vector<std::string>& by,
                          const DoubleArray& share1, const DoubleArray& max_n, bool model_only,
                          std::optional<double> threads, bool progress) {
    tarnek::bindings::SampleSizeColumns columns;
    columns.inputs = input_columns(inputs);
    columns.target = doubles(target);
    columns.by = by;
    columns.share1 = doubles(share1);
    columns.max_n = doubles(max_n);
    const tarnek::bindings::RowSettings settings = row_settings(model_only, threads);
    return run_verb(
        [&](const Watcher& w) { return tarnek::bindings::sample_size_rows(columns, settings, w); },
        progress);
}

py::list simulation_rows(const std::vector<std::optional<DoubleArray>>& inputs, double reps,
                         std::optional<std::string> seed, bool model_only,
                         std::optional<double> threads, bool progress) {
    const InputColumns columns = input_columns(inputs);
    tarnek::bindings::SimulationArguments arguments;
    arguments.reps = reps;
    // The seed stays text here, and None leaves it unset.
    arguments.seed = std::move(seed);
    const tarnek::bindings::RowSettings settings = row_settings(model_only, threads);
    return run_verb(
        [&](const Watcher& w) {
            return tarnek::bindings::simulation_rows(columns, arguments, settings, w);
        },
        progress);
}

}  // namespace

PYBIND11_MODULE(_core, module) {
    module.doc() = "TARNEK's compiled core; use the functions of the tarnek package.";
    // From here on pybind11 turns any RefusalError leaving a bound function into TarnekError,
    // which `except ValueError` catches too.
    py::register_exception<RefusalError>(module, "TarnekError", PyExc_ValueError);
    module.def("read_argument", &read_argument);
    module.def("read_bound", &read_bound);
    module.def("typed_text", &tarnek::bindings::typed_text);
    // Gives (name, is it a word, default) for each input, in the planner's order. A number input
    // without a default carries NaN.
    module.def("inputs", [] {
        py::list inputs;
        for (const tarnek::bindings::InputDefault& input : tarnek::bindings::input_defaults()) {
            const py::object value = input.word
                                         ? py::object(py::str(std::string(input.default_text)))
                                         : py::object(py::float_(input.default_value));
            inputs.append(py::make_tuple(std::string(input.name), input.word, value));
        }
        return inputs;
    });
    // The product of `shape` must equal the number of values, because the array is sized by the
    // one and filled by the other: {2, 3} goes with six words.
    module.def("read_words", [](const std::string& name, const std::vector<std::string>& values,
                                const std::vector<std::size_t>& shape) {
        const std::vector<double> read =
            value_of(tarnek::bindings::read_word_argument(name, values, ArgumentShape{shape, 0}));
        DoubleArray result(std::vector<py::ssize_t>(shape.begin(), shape.end()));
        std::copy(read.begin(), read.end(), result.mutable_data());
        return result;
    });
    module.def("default_bound", [] { return std::string(tarnek::bindings::default_bound()); });
    module.def("power_rows", &power_rows);
    module.def("sample_size_rows", &sample_size_rows);
    module.def("simulation_rows", &simulation_rows);
}
