#!/usr/bin/env python3
"""The power model computed with exact arithmetic, as an independent reference.

Every value is held as an exact fraction. Rounding to IEEE-754 single or double
precision (to nearest, ties to even, subnormals included) is done by hand, the
logarithm and the sine are computed in 60-digit decimal arithmetic and rounded
once to double. Each step rounds exactly where the model says it does.

Besides the model itself the script knows variants that take one step's other
choice of precision (a centring in single instead of double, say). It searches
plausible inputs for a set on which each variant's results differ from the
model's and prints them as rows for tests/power_model_test.cpp, so that those
tests fail for any step computed in the wrong precision.

usage: tools/power_model_reference.py              print the test rows
       tools/power_model_reference.py 0.3 0.1 0.2 60 60 1 1   one estimate
"""
import decimal
import math
import random
import struct
import sys
from fractions import Fraction

decimal.getcontext().prec = 60


class Format:
    def __init__(self, precision, min_exponent, max_exponent):
        self.precision = precision        # significand bits, the leading one included
        self.min_exponent = min_exponent  # of the smallest normal number
        self.max_exponent = max_exponent

    def round(self, x):
        """The number of this format nearest to x (ties to even); None on overflow."""
        if x == 0:
            return Fraction(0)
        sign = -1 if x < 0 else 1
        x = abs(x)
        exponent = x.numerator.bit_length() - x.denominator.bit_length()
        if Fraction(2) ** exponent > x:
            exponent -= 1
        exponent = max(exponent, self.min_exponent)  # subnormals share the lowest step
        step = Fraction(2) ** (exponent - self.precision + 1)
        units, rest = divmod(x, step)
        if rest * 2 > step or (rest * 2 == step and units % 2 == 1):
            units += 1
        result = units * step
        if result >= Fraction(2) ** (self.max_exponent + 1):
            return None
        return sign * result


SINGLE = Format(24, -126, 127)
DOUBLE = Format(53, -1022, 1023)


def single(x):
    value = SINGLE.round(x)
    if value is None:
        raise OverflowError
    return value


def double(x):
    value = DOUBLE.round(x)
    if value is None:
        raise OverflowError
    return value


def to_decimal(x):
    return decimal.Decimal(x.numerator) / decimal.Decimal(x.denominator)


def log_double(x):
    """The natural logarithm of a double, correctly rounded to double."""
    if x <= 0:
        raise ValueError("guarded_log would raise error 5")
    return double(Fraction(to_decimal(x).ln()))


def sin_double(x):
    """The sine of a double, correctly rounded to double (Taylor series)."""
    d = to_decimal(x)
    term, total, n = d, d, 1
    while abs(term) > decimal.Decimal(10) ** -70:
        term = -term * d * d / ((2 * n) * (2 * n + 1))
        total += term
        n += 1
    return double(Fraction(total))


def D(text):
    """A literal constant of the model in double precision."""
    return double(Fraction(text))


def S(text):
    """The same literal in single precision (for the variants)."""
    return single(Fraction(text))


COEFFICIENTS = [
    ("sd_ratio", "0.5338"), (None, "1.082"), ("n_total", "0.0025"),
    ("share_group1", "0.9708"), ("z_xz", "0.0317"), ("z_gap", "1.6527"),
    ("gap_ratio", "1.212"), ("total_ratio", "0.001"), ("xz_ratio", "-0.102"),
    ("share_ratio", "0.166"), ("gap_total", "0.006"), ("share_gap", "2.3"),
    ("xz_gap", "0.087"), ("share_total", "0.002"), ("share_xz", "0.178"),
]


def estimate(inputs, variant=None):
    """power, lower, upper as exact singles; `variant` names one step computed
    in the other precision."""
    r1, r2, rxz, n1, n2, sd_s, sd_p = inputs
    w = {}

    def fisher_z(r, line):
        if variant == f"ratio in double at {line}":
            ratio = double((1 + r) / (1 - r))
        else:
            ratio = single(single(1 + r) / single(1 - r))
        w[f"ratio {line}"] = ratio
        return single(double(D("0.5") * log_double(ratio)))

    def centred(value, centre, line):
        if variant == f"centring in single at {line}":
            return single(value - S(centre))
        return single(value - D(centre))

    def back_transform(arc, line):
        half = single(arc / 2)
        if variant == f"sine in single at {line}":
            sine = single(sin_double(half))
            return single(sine * sine)
        sine = sin_double(half)
        return single(double(sine * sine))

    w["z_group1"] = fisher_z(r1, 47)
    w["z_group2"] = fisher_z(r2, 48)
    w["z_gap"] = single(abs(w["z_group1"] - w["z_group2"]))
    w["z_xz"] = fisher_z(rxz, 50)
    w["sd_ratio"] = single(sd_s / sd_p)
    w["n_total"] = single(n2 + n1)
    w["share_group1"] = single(n1 / w["n_total"])
    w["z_gap"] = centred(w["z_gap"], "0.398", 57)
    w["z_xz"] = centred(w["z_xz"], "0.575", 58)
    w["sd_ratio"] = centred(w["sd_ratio"], "0.6", 59)
    w["n_total"] = single(w["n_total"] - 180)
    w["share_group1"] = centred(w["share_group1"], "0.3", 61)
    w["gap_ratio"] = single(w["z_gap"] * w["sd_ratio"])
    w["total_ratio"] = single(w["n_total"] * w["sd_ratio"])
    w["xz_ratio"] = single(w["z_xz"] * w["sd_ratio"])
    w["share_ratio"] = single(w["share_group1"] * w["sd_ratio"])
    w["gap_total"] = single(w["z_gap"] * w["n_total"])
    w["share_gap"] = single(w["share_group1"] * w["z_gap"])
    w["xz_gap"] = single(w["z_xz"] * w["z_gap"])
    w["share_total"] = single(w["share_group1"] * w["n_total"])
    w["share_xz"] = single(w["share_group1"] * w["z_xz"])

    # Line 76, left to right; a negative coefficient is the subtraction of term 9.
    total = None
    for name, coefficient in COEFFICIENTS:
        if variant == "sum in single at 76":
            term = S(coefficient) if name is None else single(w[name] * S(coefficient))
            total = term if total is None else single(total + term)
        elif variant == "coefficients in single at 76":
            term = double(S(coefficient)) if name is None else double(w[name] * S(coefficient))
            total = term if total is None else double(total + term)
        else:
            term = D(coefficient) if name is None else double(w[name] * D(coefficient))
            total = term if total is None else double(total + term)
    w["arc_power"] = single(total)

    power = back_transform(w["arc_power"], 78)
    half_width = S("0.36456") if variant == "interval in single at 80" else D("0.36456")
    w["arc_upper"] = single(w["arc_power"] + half_width)
    half_width = S("0.36456") if variant == "interval in single at 81" else D("0.36456")
    w["arc_lower"] = single(w["arc_power"] - half_width)
    lower = back_transform(w["arc_lower"], 82)
    upper = back_transform(w["arc_upper"], 83)
    return power, lower, upper, w


VARIANTS = (
    [f"ratio in double at {line}" for line in (47, 48, 50)]
    + [f"centring in single at {line}" for line in (57, 58, 59, 61)]
    + ["sum in single at 76", "coefficients in single at 76"]
    + [f"sine in single at {line}" for line in (78, 82, 83)]
    + [f"interval in single at {line}" for line in (80, 81)]
)


def as_float(x):
    return struct.unpack("<f", struct.pack("<f", float(x)))[0]


def cxx_float(x):
    """A single as a C++ literal: nine significant digits name it exactly."""
    return f"{as_float(x):.9g}f"


def check_library_agreement(inputs):
    """The C library's log and sin on this machine give the same doubles for
    the arguments of this input set (the model uses them; the reference does not)."""
    _, _, _, w = estimate(inputs)
    for line in (47, 48, 50):
        ratio = w[f"ratio {line}"]
        if Fraction(math.log(float(ratio))) != log_double(ratio):
            return False
    for name in ("arc_power", "arc_upper", "arc_lower"):
        half = single(w[name] / 2)
        if Fraction(math.sin(float(half))) != sin_double(half):
            return False
    return True


def plausible_inputs(rng):
    """Decimal texts as a user would type them, and their singles."""
    texts = [
        f"{rng.uniform(-0.6, 0.9):.{rng.choice((1, 2, 3))}f}",
        f"{rng.uniform(-0.6, 0.9):.{rng.choice((1, 2, 3))}f}",
        f"{rng.uniform(-0.5, 0.8):.{rng.choice((1, 2))}f}",
        str(rng.randint(5, 400)),
        str(rng.randint(5, 400)),
        f"{rng.uniform(0.2, 3):.{rng.choice((1, 2))}f}",
        f"{rng.uniform(0.5, 3):.{rng.choice((1, 2))}f}",
    ]
    return texts, [single(Fraction(t)) for t in texts]


def search():
    rng = random.Random(20261222)
    found = {}
    tried = 0
    while len(found) < len(VARIANTS) and tried < 20000:
        tried += 1
        texts, inputs = plausible_inputs(rng)
        try:
            reference = estimate(inputs)[:3]
        except (ValueError, OverflowError, ZeroDivisionError):
            continue
        for variant in VARIANTS:
            if variant in found:
                continue
            if estimate(inputs, variant)[:3] != reference and check_library_agreement(inputs):
                found[variant] = (texts, reference)
    return found, tried


def main():
    if len(sys.argv) == 8:
        inputs = [single(Fraction(t)) for t in sys.argv[1:]]
        power, lower, upper, _ = estimate(inputs)
        print(f"power {as_float(power):.9g} lower {as_float(lower):.9g} upper {as_float(upper):.9g}")
        return 0
    found, tried = search()
    print(f"// {len(found)} of {len(VARIANTS)} variants pinned after {tried} input sets")
    for variant in VARIANTS:
        if variant not in found:
            print(f"// not found: {variant}")
            continue
        texts, (power, lower, upper) = found[variant]
        fields = ", ".join(t + ("f" if "." in t else ".0f") for t in texts)
        print(f'    {{"{variant}", {{{fields}}},\n     {cxx_float(power)}, {cxx_float(lower)}, {cxx_float(upper)}}},')
    return 0


if __name__ == "__main__":
    sys.exit(main())
