"""simulate, and the long work's manners: the GIL released, Ctrl+C honoured.
Expected values: the planner's documented run (tarnek-plan simulate --r1 .3
--r2 .5 --rxz 0 --n1 328 --n2 328 --seed 1: simulated .8003, interval
.7923499 to .8080195, beside the model's .7957121)."""

import _thread
import threading
import time

import numpy as np
import pytest

import tarnek


def window_digits(value):
    """The seven significant digits the window shows."""
    return f"{value:.7g}"


def test_seeded_simulation_gives_the_planners_counts():
    row = tarnek.simulate(.3, .5, 0, 328, 328, seed=1).iloc[0]
    assert [window_digits(row[c]) for c in ("power", "sim_power", "sim_lower", "sim_upper")] == \
        ["0.7957121", "0.8003", "0.7923499", "0.8080195"]
    assert (row["reps"], row["seed"]) == (10000, 1)


def test_counts_depend_on_the_seed_only():
    one = tarnek.simulate(.2, .4, .3, [150, 60], 50, reps=2000, seed=7, threads=1)
    two = tarnek.simulate(.2, .4, .3, [150, 60], 50, reps=2000, seed=7, threads=2)
    assert one.equals(two)
    big = tarnek.simulate(.2, .4, .3, 150, 50, reps=10, seed=2**63 - 1)
    assert big["seed"].iloc[0] == 2**63 - 1
    chosen = tarnek.simulate(.2, .4, .3, 150, 50, reps=100)
    assert 0 <= chosen["seed"].iloc[0] < 10**9


@pytest.mark.parametrize("arguments, message", [
    (dict(n1=[328, 2.5]), r"^row 1: n1"),
    (dict(sd_sample=1.2), r"range enhancement"),
    (dict(reps=0), r'^reps "0"'),
    (dict(alpha=1), r'^alpha "1"'),
    (dict(seed=-1), r'^seed "-1"'),
])
def test_designs_that_cannot_be_simulated_are_refused(arguments, message):
    given = dict(r1=.3, r2=.5, rxz=0, n1=328, n2=328, reps=10, seed=1) | arguments
    with pytest.raises(tarnek.TarnekError, match=message):
        tarnek.simulate(**given)


def long_simulation():
    return tarnek.simulate(.3, .5, 0, 5000, 5000, reps=10**9, seed=1, threads=1)


def test_the_gil_is_released_while_it_runs():
    ticks = []
    stop = threading.Event()

    def count():
        while not stop.is_set():
            ticks.append(1)
            time.sleep(0.01)

    counter = threading.Thread(target=count)
    interrupter = threading.Timer(1.0, _thread.interrupt_main)
    counter.start()
    interrupter.start()
    try:
        with pytest.raises(KeyboardInterrupt):
            long_simulation()
    finally:
        stop.set()
        counter.join()
    # The other thread kept running the whole second.
    assert len(ticks) > 10


def test_ctrl_c_stops_a_long_simulation_at_once():
    interrupter = threading.Timer(0.5, _thread.interrupt_main)
    started = time.monotonic()
    interrupter.start()
    with pytest.raises(KeyboardInterrupt):
        long_simulation()
    # The work would take hours; it ends at the interrupt.
    assert time.monotonic() - started < 60
