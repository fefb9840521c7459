"""power and power_table. Expected values: the design's worked example
(.3, .1, .2, 60, 60 gives .1809371 and 6.465056E-02 to .3391608 in the
window) and the singles nearest the decimals typed."""

import pathlib

import numpy as np
import pandas as pd
import pytest

import tarnek

COLUMNS = ["r1", "r2", "rxz", "n1", "n2", "sd_sample", "sd_population",
           "power", "lower", "upper"]


def window_digits(value):
    """The seven significant digits the window shows."""
    return f"{value:.7g}"


def test_worked_example_gives_the_windows_digits():
    result = tarnek.power(.3, .1, .2, 60, 60)
    assert list(tarnek.power(.3, .1, .2, 60, 60, model_only=True).columns) == COLUMNS
    assert set(COLUMNS + ["alpha", "sided", "design_power", "model_note"]) <= set(result.columns)
    row = result.iloc[0]
    assert [window_digits(row[c]) for c in ("power", "lower", "upper")] == \
        ["0.1809371", "0.06465056", "0.3391608"]
    assert row["r1"] == float(np.float32(.3))  # the single typed, not the double


@pytest.mark.parametrize("value, single", [
    (0.1, float.fromhex("0x1.99999ap-4")),
    (-0.25, -0.25),
    (1e-5, float.fromhex("0x1.4f8b58p-17")),  # typed as 0.00001
    (123456789, 123456792.0),                 # nine integer digits: the nearest single
    (3.4028235e38, float.fromhex("0x1.fffffep127")),
    (np.int64(60), 60.0),
])
def test_each_number_is_read_as_its_shortest_decimal_typed(value, single):
    assert tarnek.power(.3, .1, .2, 60, value)["n2"].iloc[0] == single


@pytest.mark.parametrize("arguments, message", [
    (dict(r1=1.5), r'^r1 "1.5": a correlation must be above -1 and at most 1$'),
    (dict(r2=-1), r'^r2 "-1": a correlation'),
    (dict(n1=[60, 0.1 + 0.2]), r'^n1\[1\] "0.30000000000000004": not a number'),
    (dict(n2=1.23456789), r'^n2 "1.23456789": not a number'),  # nine digits with a point
    (dict(sd_sample=4e38), r"not a number that TARNEK's prompt accepts"),
    (dict(sd_population=[[1, 1], [1, np.nan]]), r"^sd_population\[1, 1\] is missing"),
    (dict(rxz="0.2"), r"^rxz must be numbers"),
    (dict(r2=[.1, .2], rxz=[.1, .2, .3]), r"do not broadcast"),
    (dict(colour=1), r"^colour is not an input \(the inputs are r1, r2, rxz, n1, n2"),
])
def test_refusals_name_the_argument_and_element(arguments, message):
    given = dict(r1=.3, r2=.1, rxz=.2, n1=60, n2=60) | arguments
    with pytest.raises(tarnek.TarnekError, match=message):
        tarnek.power(**given)


def test_the_designs_inputs_change_its_power_and_leave_the_models_alone():
    result = tarnek.power(.3, .5, 0, 100, 100, alpha=[.05, .01, .05], sided=[2, 2, 1])
    assert list(result["alpha"]) == [float(np.float32(a)) for a in (.05, .01, .05)]
    assert result["power"].nunique() == 1
    design = result["design_power"]
    assert design[1] < design[0] < design[2]  # a stricter level; one side, the right one
    with pytest.raises(tarnek.TarnekError, match=r'^sided "3"'):
        tarnek.power(.3, .5, 0, 100, 100, sided=3)
    # A word input: the design's test.
    welch = tarnek.power(.3, .5, 0, 150, 50, sdy2=2, test=["pooled", "welch"])
    assert list(welch["test"]) == ["pooled", "welch"]
    assert welch["power"][0] == welch["power"][1]
    assert welch["design_power"][0] != welch["design_power"][1]
    with pytest.raises(tarnek.TarnekError, match=r'^test\[1\] "t": the tests are pooled and welch'):
        tarnek.power(.3, .5, 0, 150, 50, test=["welch", "t"])
    with pytest.raises(tarnek.TarnekError, match=r"^test must be text"):
        tarnek.power(.3, .5, 0, 150, 50, test=1)


def test_arguments_broadcast_as_numpy_arrays_do():
    r2 = np.array([[.1], [.2], [.5]])
    n2 = np.array([60, 120])
    result = tarnek.power(.3, r2, .2, 60, n2)
    assert len(result) == 6
    # C order: the last axis (n2) varies fastest.
    assert list(result["n2"]) == [60, 120] * 3
    for (one_r2, one_n2), power in zip([(a, b) for a in (.1, .2, .5) for b in (60, 120)],
                                       result["power"]):
        assert power == tarnek.power(.3, one_r2, .2, 60, one_n2)["power"].iloc[0]
    assert len(tarnek.power(.3, [], .2, 60, 60)) == 0


def test_power_table_binds_the_results_onto_the_data():
    data = pd.DataFrame({"study": ["a", "b"], "r1": [.3, .3], "r2": [.1, .5], "rxz": .2,
                         "n1": 60, "n2": [60, 90]})
    result = tarnek.power_table(data, sd_sample=.8)
    assert list(tarnek.power_table(data, model_only=True).columns) == \
        list(data.columns) + ["power", "lower", "upper"]
    assert list(result.columns)[:len(data.columns) + 3] == \
        list(data.columns) + ["power", "lower", "upper"]
    assert list(result["study"]) == ["a", "b"]
    expected = tarnek.power(.3, [.1, .5], .2, 60, [60, 90], sd_sample=.8)
    assert list(result["power"]) == list(expected["power"])
    with pytest.raises(tarnek.TarnekError, match="data has no column r2"):
        tarnek.power_table(pd.DataFrame({"r1": [.3]}))
    with pytest.raises(tarnek.TarnekError, match="r1 is both a column"):
        tarnek.power_table(data, r1=.3)


def test_inputs_lists_the_leading_columns_of_every_result_with_their_defaults():
    listed = tarnek.inputs()
    assert tuple(listed["name"]) == tarnek.INPUTS
    result = tarnek.power(.3, .1, .2, 60, 60)
    assert list(result.columns[:len(listed)]) == list(listed["name"])
    for name, kind, default in listed.itertuples(index=False):
        if default is None:
            continue
        typed = default if kind == "word" else float(default)
        assert result[name][0] == tarnek.power(.3, .1, .2, 60, 60, **{name: typed})[name][0]
    assert list(listed["name"][listed["default"].isna()]) == ["r1", "r2", "rxz", "n1", "n2"]


def test_the_readme_names_every_further_input():
    """The README's list of the inputs given by name must follow the
    planner's when it gains one."""
    readme = pathlib.Path(__file__).resolve().parents[3] / "README.md"
    if not readme.is_file():
        pytest.skip("outside the source tree")
    section = readme.read_text().split("## In R and Python", 1)[1].split("\n## ", 1)[0]
    further = section.split("- `...` are the design's further inputs by name", 1)[1]
    further = further.split("\n- ", 1)[0]
    formals = {"r1", "r2", "rxz", "n1", "n2", "sd_sample", "sd_population"}
    for name in tarnek.INPUTS:
        if name not in formals:
            assert f"`{name} = " in further, name
