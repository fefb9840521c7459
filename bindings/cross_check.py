#!/usr/bin/env python3
"""The same bits from R, Python and tarnek-plan --format csv.

A table of inputs as texts (the worked example, the README's examples and
simulation check, and random texts a person might type) goes to tarnek-plan
as a --from file and to R and Python as the numbers they read the file into;
every cell of every result column must agree: the singles bit for bit (R and
Python give them as doubles, tarnek-plan as the shortest decimal, which must
round to the same single), whole numbers, words and yes/no alike; power
also with the model's columns alone (--model-only). Run by
tools/test_bindings.sh with the R package in R_LIBS and the Python module
importable.

usage: bindings/cross_check.py TARNEK-PLAN [ROWS]   (ROWS random rows, default 1000)
"""
import csv
import fractions
import math
import os
import pathlib
import random
import re
import subprocess
import sys
import tempfile

import numpy as np
import pandas as pd

import tarnek

INPUTS = ["r1", "r2", "rxz", "n1", "n2", "sd_sample", "sd_population"]
# The design's own inputs, each with the texts the random rows take for it.
DESIGN_INPUTS = {
    "alpha": [".05", ".01", "0.1", "25E-3"],
    "sided": ["1", "2"],
    "sdy1": ["1", ".5", "2"],
    "sdy2": ["1", "1.5"],
    "rel_x": ["1", ".8"],
    "rel_y": ["1", ".7"],
    "test": ["pooled", "welch"],
}
DESIGN_DEFAULTS = [".05", "2", "1", "1", "1", "1", "pooled"]

# The worked example and the README's.
POWER_ROWS = [
    [".3", ".1", ".2", "60", "60", "1", "1"],
    [".3", ".5", "0", "328", "328", "1", "1"],
    ["0", ".5", "0", "57", "57", "1", "1"],
    [".2", ".5", "0", "100", "100", "1", "1"],
    ["0", ".3", "0", "200", "200", "1", "1"],
    [".2", ".4", "0", "150", "50", "1", "1"],
    [".2", ".4", ".3", "150", "50", "1", "1"],
    [".3", ".5", "0", "328", "328", ".6", "1"],
]
N_ROWS = [  # r1, r2, rxz, sd_sample, sd_population, target, by, share1, max_n
    [".3", ".5", "0", "1", "1", ".8", "lower", ".5", "100000"],
    [".3", ".5", "0", "1", "1", ".8", "estimate", ".5", "100000"],
    [".3", ".5", "0", "1", "1", ".8", "design", ".5", "100000"],
    [".3", ".5", "0", "1", "1", ".9999", "estimate", ".5", "500"],
]
SIMULATE_REPS, SIMULATE_SEED = 400, 20261225

R_PROGRAM = r"""
suppressPackageStartupMessages(library(tarnek))
arguments <- commandArgs(trailingOnly = TRUE)
cell <- function(x) {
  if (is.logical(x)) return(ifelse(is.na(x), "NA", ifelse(x, "yes", "no")))
  if (is.character(x)) return(ifelse(is.na(x), "NA", x))
  ifelse(is.na(x), "NA", sprintf("%a", as.double(x)))
}
write_cells <- function(frame, path) {
  write.csv(as.data.frame(lapply(frame, cell)), path, row.names = FALSE, na = "NA")
}
power_in <- read.csv(arguments[1], stringsAsFactors = FALSE)
write_cells(do.call(power, power_in), arguments[2])
write_cells(do.call(power, c(power_in, model_only = TRUE)), arguments[9])
n_in <- read.csv(arguments[3], colClasses = c(rep("numeric", 6), "character", "numeric", "numeric"))
with(n_in, write_cells(sample_size(r1, r2, rxz, sd_sample, sd_population, target = target,
                                   by = by, share1 = share1, max_n = max_n, progress = FALSE),
                       arguments[4]))
s <- read.csv(arguments[5], stringsAsFactors = FALSE)
write_cells(do.call(simulate, c(as.list(s), reps = as.numeric(arguments[7]),
                                seed = as.numeric(arguments[8]), progress = FALSE)),
            arguments[6])
"""


def random_decimal(rng, low, high, places):
    """A decimal text in [low, high] with up to `places` digits after the
    point, written as a person might: ".35", "0.35", "-.4", "35E-2"."""
    value = fractions.Fraction(rng.randint(math.ceil(low * 10**places), math.floor(high * 10**places)),
                               10**places)
    sign = "-" if value < 0 else ""
    digits = format(abs(value.numerator * 10**places // value.denominator), "d")
    digits = digits.rjust(places + 1, "0")
    whole, fraction = digits[:-places].lstrip("0"), digits[-places:].rstrip("0")
    if not fraction:
        return sign + (whole or "0")
    style = rng.randrange(3)
    if style == 0 or whole:
        return f"{sign}{whole}.{fraction}" if whole else f"{sign}.{fraction}"
    if style == 1:
        return f"{sign}0.{fraction}"
    mantissa = (whole + fraction).lstrip("0")
    return f"{sign}{mantissa}E-{len(fraction)}"


def random_rows(rng, count):
    rows = []
    for _ in range(count):
        rows.append([
            random_decimal(rng, -0.95, 1, rng.randint(1, 4)),
            random_decimal(rng, -0.95, 1, rng.randint(1, 4)),
            random_decimal(rng, -0.9, 0.9, rng.randint(1, 3)),
            str(rng.randint(2, 3000)),
            random_decimal(rng, 2, 3000, rng.choice([0, 0, 1])),
            random_decimal(rng, 0.2, 2, rng.randint(0, 3)),
            random_decimal(rng, 0.5, 2, rng.randint(0, 2)),
        ])
    return rows


def nearest_single(text):
    """The single nearest the decimal text, exactly (ties to even)."""
    exact = fractions.Fraction(text)
    guess = np.float32(float(exact))
    candidates = [np.nextafter(guess, np.float32(-np.inf)), guess,
                  np.nextafter(guess, np.float32(np.inf))]
    return min(candidates, key=lambda c: (abs(fractions.Fraction(float(c)) - exact),
                                          int(np.float32(c).view(np.uint32)) & 1))


# Columns of whole numbers, written in full; every other number is a single
# written as its shortest decimal.
WHOLE_COLUMNS = {"n", "reps", "seed"}


def plan_cell(name, text):
    """A cell of tarnek-plan's CSV: a whole number, a single or a word."""
    if text == "NA":
        return None
    try:
        fractions.Fraction(text)
    except ValueError:
        return text
    return float(int(text)) if name in WHOLE_COLUMNS else float(nearest_single(text))


def r_cell(name, text):
    """A cell as the R program writes it: numbers in hexadecimal, exactly."""
    if text == "NA":
        return None
    try:
        return float.fromhex(text)
    except ValueError:
        return text


def python_cell(value):
    if value is None or value is pd.NA or (isinstance(value, float) and math.isnan(value)):
        return None
    if isinstance(value, (bool, np.bool_)):
        return "yes" if value else "no"
    if isinstance(value, str):
        return value
    return float(value)


def read_cells(path, convert):
    with open(path, newline="") as handle:
        reader = csv.reader(handle)
        header = next(reader)
        return header, [[convert(name, cell) for name, cell in zip(header, row)]
                        for row in reader]


def frame_cells(frame):
    return list(frame.columns), [[python_cell(v) for v in row]
                                 for row in frame.astype(object).itertuples(index=False)]


def write_csv(path, header, rows):
    with open(path, "w", newline="") as handle:
        writer = csv.writer(handle)
        writer.writerow(header)
        writer.writerows(rows)


def without_error_column(verb, table):
    """tarnek-plan's rows of a --from file end with `error`, why a row was not
    computed; every row here must have been, as the bindings raise an error
    instead of giving such a row."""
    header, rows = table
    if header[-1:] != ["error"]:
        return table
    failed = [f"row {i + 1}: {row[-1]}" for i, row in enumerate(rows) if row[-1]]
    if failed:
        raise SystemExit(f"{verb}: tarnek-plan computed not every row:\n  " + "\n  ".join(failed[:10]))
    return header[:-1], [row[:-1] for row in rows]


def same(a, b):
    if a is None or b is None:
        return a is None and b is None
    if isinstance(a, float) and isinstance(b, float):
        return np.float64(a).tobytes() == np.float64(b).tobytes() or (a == b == 0.0)
    return a == b


def compare(verb, plan, r, python):
    """Counts the cells that differ among the three, and checks the columns."""
    (plan_header, plan_rows), (r_header, r_rows), (py_header, py_rows) = plan, r, python
    if not (plan_header == r_header == py_header):
        raise SystemExit(f"{verb}: the columns differ:\n  plan   {plan_header}\n"
                         f"  R      {r_header}\n  Python {py_header}")
    if not (len(plan_rows) == len(r_rows) == len(py_rows)):
        raise SystemExit(f"{verb}: {len(plan_rows)}, {len(r_rows)}, {len(py_rows)} rows")
    differing = []
    for i, (p, q, s) in enumerate(zip(plan_rows, r_rows, py_rows)):
        for name, a, b, c in zip(plan_header, p, q, s):
            if not (same(a, b) and same(a, c)):
                differing.append(f"{verb} row {i + 1} {name}: plan {a!r}, R {b!r}, Python {c!r}")
    return len(plan_rows), len(plan_header), differing


def run(command, **kwargs):
    result = subprocess.run(command, capture_output=True, text=True, **kwargs)
    # 3: a target not reached; 1 with rows whose model gives NaN, which are
    # written all the same; the model's warnings on stderr are expected.
    no_estimate = re.search(r"\d+ of \d+ rows? (has|have) no estimate", result.stderr)
    if result.returncode not in (0, 3) and not (result.returncode == 1 and no_estimate):
        raise SystemExit(f"{command[0]} failed ({result.returncode}):\n{result.stderr}")
    return result.stdout


def main():
    if len(sys.argv) < 2:
        print(__doc__, file=sys.stderr)
        return 2
    plan = sys.argv[1]
    count = int(sys.argv[2]) if len(sys.argv) > 2 else 1000
    rng = random.Random(24)
    # The design's own inputs too: the level and the sides of its test.
    power_rows = [row + DESIGN_DEFAULTS for row in POWER_ROWS] + [
        row + [rng.choice(texts) for texts in DESIGN_INPUTS.values()]
        for row in random_rows(rng, count)]
    # Questions whose design is defined: correlations below 1, no range
    # enhancement.
    n_rows = N_ROWS + [[random_decimal(rng, -0.95, 0.95, 2) for _ in range(3)] +
                       [random_decimal(rng, 0.2, 1, 2), "1",
                                  rng.choice([".5", ".8", ".9"]),
                                  rng.choice(["design", "estimate", "lower"]),
                                  rng.choice([".5", ".3", ".65"]), "20000"]
                       for _ in range(count // 10)]
    # Designs that can be simulated: correlations below 1, whole group sizes,
    # no range enhancement.
    simulate_rows = [row + DESIGN_DEFAULTS for row in POWER_ROWS[1:]] + [
        [random_decimal(rng, -0.95, 0.95, 2), random_decimal(rng, -0.95, 0.95, 2),
         random_decimal(rng, -0.9, 0.9, 2), str(rng.randint(3, 300)), str(rng.randint(3, 300)),
         rng.choice([".6", ".8", "1"]), "1"] + [rng.choice(texts) for texts in DESIGN_INPUTS.values()]
        for _ in range(count // 20)]
    n_header = ["r1", "r2", "rxz", "sd_sample", "sd_population", "target", "by", "share1",
                "max_n"]
    results = []
    with tempfile.TemporaryDirectory() as folder:
        work = pathlib.Path(folder)
        write_csv(work / "power.csv", INPUTS + list(DESIGN_INPUTS), power_rows)
        write_csv(work / "n.csv", n_header, n_rows)
        write_csv(work / "simulate.csv", INPUTS + list(DESIGN_INPUTS), simulate_rows)

        plans = {}
        for verb, options in (("power", ["table", "--from", work / "power.csv"]),
                              ("power_model_only", ["table", "--from", work / "power.csv",
                                                    "--model-only"]),
                              ("sample_size", ["n", "--from", work / "n.csv"]),
                              ("simulate", ["simulate", "--from", work / "simulate.csv",
                                            "--reps", str(SIMULATE_REPS),
                                            "--seed", str(SIMULATE_SEED)])):
            (work / f"{verb}.plan.csv").write_text(
                run([plan] + [str(o) for o in options] + ["--format", "csv"]))
            plans[verb] = without_error_column(
                verb, read_cells(work / f"{verb}.plan.csv", plan_cell))

        (work / "cross_check.R").write_text(R_PROGRAM)
        run(["Rscript", work / "cross_check.R",
             work / "power.csv", work / "power.R.csv", work / "n.csv", work / "sample_size.R.csv",
             work / "simulate.csv", work / "simulate.R.csv", str(SIMULATE_REPS),
             str(SIMULATE_SEED), work / "power_model_only.R.csv"])

        numbers = pd.read_csv(work / "power.csv", dtype={"test": str})
        questions = pd.read_csv(work / "n.csv", dtype={"by": str})
        designs = pd.read_csv(work / "simulate.csv", dtype={"test": str})
        python = {
            "power": tarnek.power(**{c: numbers[c].to_numpy() for c in numbers.columns}),
            "power_model_only": tarnek.power(
                **{c: numbers[c].to_numpy() for c in numbers.columns}, model_only=True),
            "sample_size": tarnek.sample_size(
                *(questions[c].to_numpy(dtype=float) for c in n_header[:5]),
                target=questions["target"].to_numpy(dtype=float),
                by=questions["by"].to_numpy(dtype=str),
                share1=questions["share1"].to_numpy(dtype=float),
                max_n=questions["max_n"].to_numpy(dtype=float)),
            "simulate": tarnek.simulate(**{c: designs[c].to_numpy() for c in designs.columns},
                                        reps=SIMULATE_REPS, seed=SIMULATE_SEED),
        }
        for verb in ("power", "power_model_only", "sample_size", "simulate"):
            rows, columns, differing = compare(
                verb, plans[verb], read_cells(work / f"{verb}.R.csv", r_cell),
                frame_cells(python[verb]))
            results.append((verb, rows, columns, differing))

    print("| function (tarnek-plan verb) | rows | columns | cells compared | differing |")
    print("|---|---|---|---|---|")
    verbs = {"power": "table --from", "power_model_only": "table --from --model-only",
             "sample_size": "n --from", "simulate": "simulate --from"}
    failed = 0
    for verb, rows, columns, differing in results:
        print(f"| {verb} ({verbs[verb]}) | {rows} | {columns} | {rows * columns} | "
              f"{len(differing)} |")
        for line in differing[:10]:
            print("  " + line, file=sys.stderr)
        failed += len(differing)
    worked = python["power"].iloc[0]
    print(f"worked example: power {worked['power']:.7g}, "
          f"95% CI {worked['lower']:.7g} to {worked['upper']:.7g}")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
