#!/usr/bin/env python3
"""TARNEK's power model written as vectorised NumPy in float32, over the same
grid as a `tarnek-plan table` call, for the side-by-side benchmark
(bench/plan_table_vs_numpy.sh).

Usage: plan_table_numpy.py [--no-csv] [--compare] AXIS... where each AXIS is
the comma-separated list of one input's values in the order r1, r2, rxz, n1,
n2, sd_sample, sd_population (the last varying fastest). It writes the CSV of
`tarnek-plan table --format csv` to stdout. With --compare it reads that
program's CSV for the same grid from stdin instead and reports how many rows
differ in their digits.
"""
import sys
import time

import numpy as np

f32 = np.float32


def grid(axes):
    values = [np.array([f32(v) for v in axis.split(",")], dtype=np.float32) for axis in axes]
    mesh = np.meshgrid(*values, indexing="ij")
    return [m.reshape(-1) for m in mesh]


def model(r1, r2, rxz, n1, n2, sd_s, sd_p):
    one = f32(1)

    def fisher(r):
        return (f32(0.5) * np.log((one + r) / (one - r))).astype(np.float32)

    z_gap = np.abs(fisher(r1) - fisher(r2)) - f32(0.398)
    z_xz = fisher(rxz) - f32(0.575)
    ratio = sd_s / sd_p - f32(0.6)
    total = n2 + n1
    share = n1 / total - f32(0.3)
    total = total - f32(180)
    arc = (f32(0.5338) * ratio + f32(1.082) + f32(0.0025) * total + f32(0.9708) * share
           + f32(0.0317) * z_xz + f32(1.6527) * z_gap + f32(1.212) * (z_gap * ratio)
           + f32(0.001) * (total * ratio) - f32(0.102) * (z_xz * ratio)
           + f32(0.166) * (share * ratio) + f32(0.006) * (z_gap * total)
           + f32(2.3) * (share * z_gap) + f32(0.087) * (z_xz * z_gap)
           + f32(0.002) * (share * total) + f32(0.178) * (share * z_xz))

    def back(a):
        return np.clip(np.sin(a / f32(2)) ** 2, f32(0), f32(1))

    return back(arc), back(arc - f32(0.36456)), back(arc + f32(0.36456))


def main():
    args = sys.argv[1:]
    write_csv = "--no-csv" not in args
    compare = "--compare" in args
    axes = [a for a in args if not a.startswith("--")]
    start = time.perf_counter()
    inputs = grid(axes)
    power, lower, upper = model(*inputs)
    computed = time.perf_counter()
    if compare:
        theirs = np.genfromtxt(sys.stdin, delimiter=",", skip_header=1, dtype=np.float32)
        mine = np.column_stack([power, lower, upper])
        differ = np.count_nonzero(np.any(theirs[:, 7:10] != mine, axis=1))
        print(f"{differ} of {len(power)} rows differ in their digits from tarnek-plan")
        return
    if write_csv:
        header = "r1,r2,rxz,n1,n2,sd_sample,sd_population,power,lower,upper"
        np.savetxt(sys.stdout, np.column_stack(inputs + [power, lower, upper]), delimiter=",",
                   fmt="%.9g", header=header, comments="")
    done = time.perf_counter()
    print(f"numpy: model {computed - start:.3f} s, csv {done - computed:.3f} s", file=sys.stderr)


main()
