#!/usr/bin/python3
"""The Wine tests' time limits stretch with the machine: by the factor a slow
machine sets and by how many runnable processes share each core, at most
eight times for the load; never below the limit an idle machine needs, and
a factor that would shorten it, or that is no number, is refused.

usage: wine_time_limits_test.py"""
import os
import sys
from unittest import mock

from support.failures import Failures
from wine import wine_env

# (the factor set, the load, the cores, the factor of every limit)
FACTORS = [
    (None, 0.0, 2, 1.0),
    ("", 0.0, 2, 1.0),
    # Fewer runnable processes than cores: the idle limit still holds.
    (None, 1.5, 2, 1.0),
    (None, 6.0, 2, 3.0),
    (None, 6.0, 8, 1.0),
    (None, 100.0, 2, 8.0),
    (None, 3.0, 0, 3.0),
    ("2", 0.5, 2, 2.0),
    ("1.5", 6.0, 2, 4.5),
    ("3", 100.0, 2, 24.0),
]
REFUSED = ["0.5", "0", "-2", "two", "nan", "inf", "1,5"]


def limit_with(factor, load):
    """time_limit(120) with the factor set (None: unset) and the given
    load on this machine's cores."""
    env = {key: value for key, value in os.environ.items() if key != wine_env.TIME_FACTOR}
    if factor is not None:
        env[wine_env.TIME_FACTOR] = factor
    cores = len(os.sched_getaffinity(0))
    with mock.patch.dict(os.environ, env, clear=True), mock.patch.object(
        os, "getloadavg", return_value=(load * cores, 0.0, 0.0)
    ):
        return wine_env.time_limit(120)


def main():
    fail = Failures()
    for given, load, cores, factor in FACTORS:
        got = wine_env.time_factor(given, load, cores)
        fail.check(
            got == factor,
            f"factor {given!r}, load {load} on {cores} cores: {got}, expected {factor}",
        )
    for given in REFUSED:
        try:
            got = wine_env.time_factor(given, 0.0, 2)
        except ValueError as error:
            fail.check(wine_env.TIME_FACTOR in str(error), f"{given!r} refused as {error}")
        else:
            fail.add(f"factor {given!r}: taken as {got}, expected a refusal")

    # The machine's own answers reach the limit, in whole seconds.
    for factor, load, seconds in ((None, 0.2, 120), ("2.5", 0.2, 300), (None, 2.0, 240)):
        got = limit_with(factor, load)
        fail.check(
            got == seconds and isinstance(got, int),
            f"time_limit(120), factor {factor!r}, {load} processes a core: {got!r}, "
            f"expected {seconds}",
        )
    return fail.report(len(FACTORS) + len(REFUSED) + 3)


if __name__ == "__main__":
    sys.exit(main())
