#!/usr/bin/env python3
"""The simulated design of `tarnek-plan simulate`, vectorised in NumPy: the
reference the engine's speed is measured against (bench/simulation_vs_numpy.sh).

Usage: simulation_numpy.py R1 R2 RXZ N1 N2 U REPS [SEED]
Prints the rejections, the replications and the seconds taken by the
simulation itself (imports and start-up not counted).
"""
import math
import sys
import time

import numpy as np


def truncation_point(u):
    """c with SD of the standard normal cut to [-c, c] equal to u (bisection
    on the closed form 1 - 2 c phi(c) / (2 Phi(c) - 1))."""
    def sd(c):
        phi = math.exp(-0.5 * c * c) / math.sqrt(2.0 * math.pi)
        inside = math.erf(c / math.sqrt(2.0))
        return math.sqrt(1.0 - 2.0 * c * phi / inside)
    low, high = 1e-12, 10.0
    for _ in range(200):
        mid = 0.5 * (low + high)
        if sd(mid) < u:
            low = mid
        else:
            high = mid
    return 0.5 * (low + high)


def t_critical(df, alpha):
    """Upper alpha/2 point of Student's t with df degrees of freedom, by
    bisection on the regularised incomplete beta function (continued
    fraction), so that no SciPy is needed."""
    def betacf(a, b, x):
        tiny = 1e-300
        qab, qap, qam = a + b, a + 1.0, a - 1.0
        c, d = 1.0, 1.0 - qab * x / qap
        d = 1.0 / (d if abs(d) > tiny else tiny)
        h = d
        for m in range(1, 1000):
            m2 = 2 * m
            aa = m * (b - m) * x / ((qam + m2) * (a + m2))
            d = 1.0 + aa * d
            d = 1.0 / (d if abs(d) > tiny else tiny)
            c = 1.0 + aa / c
            c = c if abs(c) > tiny else tiny
            h *= d * c
            aa = -(a + m) * (qab + m) * x / ((a + m2) * (qap + m2))
            d = 1.0 + aa * d
            d = 1.0 / (d if abs(d) > tiny else tiny)
            c = 1.0 + aa / c
            c = c if abs(c) > tiny else tiny
            delta = d * c
            h *= delta
            if abs(delta - 1.0) < 1e-16:
                break
        return h

    def upper_tail(t):
        x = df / (df + t * t)
        a, b = 0.5 * df, 0.5
        lbeta = math.lgamma(a + b) - math.lgamma(a) - math.lgamma(b)
        front = math.exp(lbeta + a * math.log(x) + b * math.log(1.0 - x))
        return 0.5 * front * betacf(a, b, x) / a

    low, high = 0.0, 1000.0
    for _ in range(200):
        mid = 0.5 * (low + high)
        if upper_tail(mid) > alpha / 2.0:
            low = mid
        else:
            high = mid
    return 0.5 * (low + high)


def simulate(r1, r2, rxz, n1, n2, u, reps, seed, block=500):
    rng = np.random.default_rng(seed)
    n = n1 + n2
    p1, p2 = n1 / n, n2 / n
    sd_within = math.sqrt(1.0 - rxz * rxz)
    gap = rxz / math.sqrt(p1 * p2)
    means = (-p2 * gap, p1 * gap)
    c = truncation_point(u) if u < 1.0 else math.inf
    tc = t_critical(n - 4, 0.05)
    rejections = 0
    done = 0
    while done < reps:
        b = min(block, reps - done)
        slopes, sxxs, sses = [], [], []
        for size, r, mean in ((n1, r1, means[0]), (n2, r2, means[1])):
            z = rng.standard_normal((b, size))
            if c < math.inf:
                bad = np.abs(z) > c
                while bad.any():
                    z[bad] = rng.standard_normal(int(bad.sum()))
                    bad = np.abs(z) > c
            y = r * z + math.sqrt(1.0 - r * r) * rng.standard_normal((b, size))
            x = mean + sd_within * z
            xc = x - x.mean(axis=1, keepdims=True)
            yc = y - y.mean(axis=1, keepdims=True)
            sxx = np.einsum("ij,ij->i", xc, xc)
            sxy = np.einsum("ij,ij->i", xc, yc)
            syy = np.einsum("ij,ij->i", yc, yc)
            slope = sxy / sxx
            slopes.append(slope)
            sxxs.append(sxx)
            sses.append(syy - slope * sxy)
        s2 = (sses[0] + sses[1]) / (n - 4)
        t = (slopes[1] - slopes[0]) / np.sqrt(s2 * (1.0 / sxxs[0] + 1.0 / sxxs[1]))
        rejections += int(np.count_nonzero(np.abs(t) > tc))
        done += b
    return rejections, done


def main():
    if len(sys.argv) not in (8, 9):
        sys.exit(__doc__)
    r1, r2, rxz = (float(v) for v in sys.argv[1:4])
    n1, n2 = int(sys.argv[4]), int(sys.argv[5])
    u = float(sys.argv[6])
    reps = int(sys.argv[7])
    seed = int(sys.argv[8]) if len(sys.argv) == 9 else 1
    started = time.perf_counter()
    rejections, done = simulate(r1, r2, rxz, n1, n2, u, reps, seed)
    seconds = time.perf_counter() - started
    print(f"{rejections} {done} {seconds:.4f}")


if __name__ == "__main__":
    main()
