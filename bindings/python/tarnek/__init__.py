"""TARNEK's power model, sample size search and simulation for Python.

The estimated power of a moderated multiple regression to detect a two-group
moderator, with its 95% interval, bit for bit as the TARNEK window and
``tarnek-plan`` compute it. Every number is read as the window reads a typed
answer: the shortest decimal text of the float, through the prompt's entry
check, gives the single-precision value the model works on. Arguments
broadcast as NumPy arrays do; each function returns a pandas DataFrame with the
columns of ``tarnek-plan ... --format csv``, one row per element of the
broadcast shape (in C order).

    >>> import tarnek
    >>> tarnek.power(.3, .1, .2, 60, 60)[["power", "lower", "upper"]]
"""

import numpy as np
import pandas as pd

from . import _core
from ._core import TarnekError

__all__ = ["power", "sample_size", "simulate", "power_table", "inputs", "INPUTS", "TarnekError"]

# The planner's inputs in its order with their defaults (NaN: none): the
# model's seven, then those of the design alone.
_PLAN_INPUTS = tuple(_core.inputs())  # (name, is a word, default)
INPUTS = tuple(name for name, _, _ in _PLAN_INPUTS)


def _numbers(name, value, kind="input"):
    """The singles (as float64) that an argument's elements stand for."""
    array = np.asarray(value)
    if array.dtype == object or not (np.issubdtype(array.dtype, np.number) or array.dtype == bool):
        raise TarnekError(f"{name} must be numbers, not {array.dtype}")
    if np.issubdtype(array.dtype, np.complexfloating) or array.dtype == bool:
        raise TarnekError(f"{name} must be real numbers, not {array.dtype}")
    return _core.read_argument(name, kind, np.ascontiguousarray(array, dtype=np.float64))


def _input_words(name, value):
    """The values the planner holds for a word input's elements ("welch")."""
    array = np.asarray(value, dtype=object)
    words = [w if isinstance(w, str) else None for w in array.ravel()]
    if any(w is None for w in words):
        raise TarnekError(f"{name} must be text")
    return _core.read_words(name, words, list(array.shape))


def _words(name, value):
    array = np.asarray(value, dtype=object)
    words = [str(w) if isinstance(w, str) else None for w in array.ravel()]
    if any(w is None for w in words):
        raise TarnekError(f"{name} must be text")
    _core.read_bound(name, words, list(array.shape))
    return array.astype(str) if array.ndim else np.asarray(words[0])


def _broadcast(read):
    """Every argument broadcast to one shape and flattened in C order."""
    try:
        arrays = np.broadcast_arrays(*read.values())
    except ValueError:
        shapes = ", ".join(f"{name} {np.shape(a)}" for name, a in read.items())
        raise TarnekError(f"the arguments do not broadcast to one shape: {shapes}") from None
    return {name: np.ascontiguousarray(a).ravel() for name, a in zip(read, arrays)}


def _inputs(rows):
    return [rows.get(name) for name in INPUTS]


def _read_inputs(given, more, left_out=(), missing="{name} is needed"):
    """Every input read: those given, those in `more` (the design's further
    inputs, by name), the rest at their defaults; `left_out` not at all."""
    for name in more:
        if name not in INPUTS:
            raise TarnekError(f"{name} is not an input (the inputs are {', '.join(INPUTS)})")
    values = {**given, **more}
    read = {}
    for name, word, default in _PLAN_INPUTS:
        if name in left_out:
            continue
        if name not in values and not word and np.isnan(default):
            raise TarnekError(missing.format(name=name))
        value = values.get(name, default)
        read[name] = _input_words(name, value) if word else _numbers(name, value)
    return read


def _frame(columns):
    data = {}
    for name, kind, values, present in columns:
        if kind == "number":
            data[name] = values
        elif kind == "whole":
            data[name] = values if present.all() else np.where(present, values, np.nan)
        elif kind == "yes_no":
            flags = values.astype(bool)
            data[name] = flags if present.all() else pd.array(
                [bool(f) if p else pd.NA for f, p in zip(flags, present)], dtype="boolean")
        else:
            data[name] = pd.Series(values, dtype=object)
    return pd.DataFrame(data)


def _one_number(name, value):
    array = np.asarray(value)
    if array.ndim != 0 or not np.issubdtype(array.dtype, np.number) or np.isnan(array):
        raise TarnekError(f"{name} must be a single number")
    return float(array)


def _threads(threads):
    return None if threads is None else _one_number("threads", threads)


def power(r1, r2, rxz, n1, n2, sd_sample=1, sd_population=1, *, model_only=False,
          threads=None, progress=False, **design):
    """The model's estimated power and its 95% interval beside the design's
    exact power, as tarnek-plan power writes them.

    Columns: the inputs (the singles they stand for: r1, r2, rxz, n1, n2,
    sd_sample, sd_population, then the design's own, tarnek.INPUTS), power,
    lower, upper (the model), design_power (the design's exact power), size,
    slope_difference, f2, model_note and design_note; with model_only=True
    the model's alone (the seven inputs, power, lower, upper), much faster.
    The design's further inputs (alpha=.05, sided=2, sdy1, sdy2, rel_x,
    rel_y, test="pooled" or "welch") are given by name. progress=True shows
    how far a long table has come on standard error.
    """
    given = dict(r1=r1, r2=r2, rxz=rxz, n1=n1, n2=n2, sd_sample=sd_sample,
                 sd_population=sd_population)
    rows = _broadcast(_read_inputs(given, design))
    return _frame(_core.power_rows(_inputs(rows), bool(model_only), _threads(threads),
                                   bool(progress)))


def sample_size(r1, r2, rxz, sd_sample=1, sd_population=1, *, target, by=None,
                share1=.5, max_n=100000, model_only=False, threads=None, progress=False,
                **design):
    """The smallest total N that reaches the target power, judged by the
    design's exact power ("design", the default), the model's estimate
    ("estimate") or the lower bound of its interval ("lower"); the groups
    follow group 1's share: n1 = floor(share1 * N + 1/2), n2 = N - n1.

    Columns: those of power at the N found, then target, by, n,
    power_before, lower_before, design_power_before (at N - 1) and monotone
    (by the model: whether the bound never fell on the way). A target not
    reached up to max_n gives missing values.
    """
    given = dict(r1=r1, r2=r2, rxz=rxz, sd_sample=sd_sample, sd_population=sd_population)
    read = _read_inputs(given, design, left_out=("n1", "n2"))
    if by is None:
        by = _core.default_bound()
    read["target"] = _numbers("target", target, "target")
    read["by"] = _words("by", by)
    read["share1"] = _numbers("share1", share1, "share")
    read["max_n"] = _numbers("max_n", max_n, "max_n")
    rows = _broadcast(read)
    return _frame(_core.sample_size_rows(
        _inputs(rows), rows["target"], [str(b) for b in rows["by"]], rows["share1"],
        rows["max_n"], bool(model_only), _threads(threads), bool(progress)))


def simulate(r1, r2, rxz, n1, n2, sd_sample=1, sd_population=1, *, reps=10000, seed=None,
             alpha=.05, model_only=False, threads=None, progress=False, **design):
    """The model's estimate and the design's exact power beside a Monte Carlo
    simulation of the design; every row uses the same seed (one is chosen
    when none is given, and written in the seed column).

    Columns: those of power, then sim_power, sim_lower, sim_upper, reps, seed.
    """
    given = dict(r1=r1, r2=r2, rxz=rxz, n1=n1, n2=n2, sd_sample=sd_sample,
                 sd_population=sd_population, alpha=alpha)
    rows = _broadcast(_read_inputs(given, design))
    if seed is not None:
        if isinstance(seed, (int, np.integer)) and not isinstance(seed, bool):
            seed = str(int(seed))
        else:
            seed = _core.typed_text(_one_number("seed", seed))
    return _frame(_core.simulation_rows(
        _inputs(rows), _one_number("reps", reps), seed, bool(model_only), _threads(threads),
        bool(progress)))


def power_table(data, *, model_only=False, threads=None, progress=False, **inputs):
    """The power for each row of a DataFrame of inputs: its columns named as
    the inputs (sd_sample, sd_population and the design's further inputs
    may be left out, or given for every row as keyword arguments), returned
    with the result columns of power added.
    """
    if not isinstance(data, pd.DataFrame):
        raise TarnekError("data must be a pandas DataFrame of inputs")
    for name in inputs:
        if name in data.columns:
            raise TarnekError(f"{name} is both a column of data and an argument")
    columns = {name: data[name].to_numpy() for name in INPUTS if name in data.columns}
    read = _read_inputs(columns, inputs, missing="data has no column {name} (nor is {name} given)")
    rows = {}
    for name, value in read.items():
        if name not in columns:
            try:
                value = np.broadcast_to(value, (len(data),))
            except ValueError:
                raise TarnekError(f"{name} has {value.size} values for {len(data)} rows") from None
        rows[name] = np.ascontiguousarray(value)
    result = _frame(_core.power_rows(_inputs(rows), bool(model_only), _threads(threads),
                                     bool(progress)))
    out = data.copy()
    for name in result.columns:
        if name not in INPUTS:
            out[name] = result[name].to_numpy()
    return out


def inputs():
    """Every input the functions take, in the planner's order: the model's
    seven, then those of the design alone (given by name to power,
    power_table, sample_size and simulate). The results of every function
    begin with these columns.

    Columns: name, kind ("number", or "word" for the design's test) and
    default as typed (None: the input must be given).
    """
    def default_text(word, default):
        if word:
            return default
        return None if np.isnan(default) else _core.typed_text(default)

    return pd.DataFrame({
        "name": [name for name, _, _ in _PLAN_INPUTS],
        "kind": ["word" if word else "number" for _, word, _ in _PLAN_INPUTS],
        "default": [default_text(word, default) for _, word, default in _PLAN_INPUTS],
    })
