#!/usr/bin/env python3
"""The Python module against the C++ loop: (p, T) states per second as arrays on one core, a
scalar call's time, and threads=8 against one thread.

    PYTHONPATH=build/python /usr/bin/python3 bench/python_bench.py [--build build] [--states N]

The states are drawn once (log-uniform in 1e-3..100 MPa and 2..1500 K, fixed seed), written as
float64 pairs for the C++ loop (build/python/helium_python_cxx_loop, the public interface's
fromPressureTemperature in a loop) and given to helium.state as two arrays. Each figure is the
best of a few runs.
"""

import argparse
import os
import subprocess
import sys
import tempfile
import time
import timeit
from pathlib import Path

import numpy as np


def best_seconds(call, repeats):
    best = float("inf")
    for _ in range(repeats):
        start = time.perf_counter()
        call()
        best = min(best, time.perf_counter() - start)
    return best


def cxx_nanoseconds(loop, pairs, repeats):
    with tempfile.NamedTemporaryFile(suffix=".bin") as file:
        np.ascontiguousarray(pairs, dtype=np.float64).tofile(file.name)
        out = subprocess.run([str(loop), file.name, str(repeats)], check=True,
                             capture_output=True, text=True).stdout.split()
    return float(out[0]), int(out[1])


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default="build", help="the build directory")
    parser.add_argument("--states", type=int, default=1_000_000)
    parser.add_argument("--repeats", type=int, default=3)
    args = parser.parse_args()
    sys.path.insert(0, str(Path(args.build) / "python"))
    import helium

    loop = Path(args.build) / "python" / "helium_python_cxx_loop"
    model = helium.Model.standard()
    rng = np.random.default_rng(2024)
    p = 10 ** rng.uniform(-3, 2, args.states)
    T = 10 ** rng.uniform(np.log10(2.0), np.log10(1500.0), args.states)

    cxx, cxx_failed = cxx_nanoseconds(loop, np.column_stack([p, T]), args.repeats)
    one = best_seconds(lambda: helium.state(model, p=p, T=T), args.repeats) / args.states * 1e9
    print(f"{args.states} (p, T) states ({cxx_failed} refused by the range)")
    print(f"  C++ loop          {cxx:8.0f} ns/state")
    print(f"  helium.state      {one:8.0f} ns/state   {one / cxx:.3f} x the C++ loop   (goal <= 1.2)")

    calls = 200_000
    scalar = min(timeit.repeat(lambda: helium.state(model, p=0.1, T=300.0), number=calls,
                               repeat=args.repeats)) / calls * 1e9
    same, _ = cxx_nanoseconds(loop, np.tile([0.1, 300.0], (calls, 1)), args.repeats)
    print(f"one state (0.1 MPa, 300 K): scalar call {scalar:.0f} ns, of which the C++ call "
          f"{same:.0f} ns and the module {scalar - same:.0f} ns   (goal: call <= 2000 ns)")

    cores = len(os.sched_getaffinity(0))
    if cores >= 8:
        eight = best_seconds(lambda: helium.state(model, p=p, T=T, threads=8), args.repeats)
        eight = eight / args.states * 1e9
        print(f"threads=8 on {cores} cores: {eight:.0f} ns/state, {one / eight:.2f} x one thread"
              f"   (goal >= 6)")
    else:
        print(f"threads=8 not measured: {cores} cores (needs 8)")


if __name__ == "__main__":
    main()
