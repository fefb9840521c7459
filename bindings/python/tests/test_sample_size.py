"""sample_size. Expected values: the planner's documented answer (tarnek-plan
n --r1 .3 --r2 .5 --rxz 0 --target .8 --by lower: N = 816, n1 = n2 = 408,
power .9231335, interval .8003511 to .9902999; at N = 815 .9228079 and
.7998627; the lower bound falls on the way)."""

import numpy as np
import pytest

import tarnek


def window_digits(value):
    """The seven significant digits the window shows."""
    return f"{value:.7g}"


def test_smallest_n_by_the_lower_bound_is_the_planners():
    row = tarnek.sample_size(.3, .5, 0, target=.8, by="lower").iloc[0]
    assert (row["n"], row["n1"], row["n2"]) == (816, 408, 408)
    assert [window_digits(row[c]) for c in ("power", "lower", "upper", "power_before",
                                       "lower_before")] == \
        ["0.9231335", "0.8003511", "0.9902999", "0.9228079", "0.7998627"]
    assert row["by"] == "lower"
    assert row["monotone"] is False or row["monotone"] == False  # noqa: E712


def test_settings_broadcast_and_an_unreached_target_is_missing():
    result = tarnek.sample_size(.3, .5, 0, target=[.8, .8, .9999],
                                by=["lower", "estimate", "estimate"], max_n=1000)
    assert list(result["by"]) == ["lower", "estimate", "estimate"]
    assert result["n"].iloc[0] == 816 and result["n"].iloc[1] < 816
    assert np.isnan(result["n"].iloc[2]) and np.isnan(result["power"].iloc[2])
    assert result["monotone"].isna().tolist() == [False, False, True]
    shared = tarnek.sample_size(.3, .5, 0, target=.8, share1=.3).iloc[0]
    assert shared["n1"] == np.floor(.3 * shared["n"] + .5)
    assert shared["n1"] + shared["n2"] == shared["n"]


@pytest.mark.parametrize("arguments, message", [
    (dict(target=1.2), r'^target "1.2": a target power'),
    (dict(target=.8, by=["lower", "upper"]), r'^by\[1\] "upper"'),
    (dict(target=.8, share1=1), r'^share1 "1": a share'),
    (dict(target=.8, max_n=3), r'^max_n "3"'),
])
def test_bad_settings_are_refused_by_name(arguments, message):
    with pytest.raises(tarnek.TarnekError, match=message):
        tarnek.sample_size(.3, .5, 0, **arguments)
