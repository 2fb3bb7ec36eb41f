#!/usr/bin/env python3
"""Start-up of the window until its first paint (offscreen), one program against another.

Usage: bench/window_startup.py BASELINE_TALLIX TALLIX [--rounds N]

Each round starts both programs (in turns, the first alternating) with a fresh runtime and
settings folder, and times from the start of the process to the toolkit's first "Painting and
flushing" of the window (its painting log, on standard error); then the process is ended.
Prints the median and the minimum of the ratio TALLIX / BASELINE over the rounds, and the
median times."""
import argparse
import os
import statistics
import subprocess
import tempfile
import time


def first_paint(program):
    with tempfile.TemporaryDirectory() as home:
        os.chmod(home, 0o700)
        env = dict(os.environ, QT_QPA_PLATFORM="offscreen", XDG_RUNTIME_DIR=home,
                   XDG_CONFIG_HOME=os.path.join(home, "config"),
                   QT_LOGGING_RULES="qt.widgets.painting=true", QT_MESSAGE_PATTERN="%{message}")
        start = time.perf_counter()
        process = subprocess.Popen([program], env=env, stdout=subprocess.DEVNULL,
                                   stderr=subprocess.PIPE, text=True)
        try:
            for line in process.stderr:
                if line.startswith("Painting and flushing"):
                    return time.perf_counter() - start
            raise RuntimeError(f"{program} ended without painting")
        finally:
            process.kill()
            process.wait()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("baseline")
    parser.add_argument("program")
    parser.add_argument("--rounds", type=int, default=21)
    args = parser.parse_args()
    first_paint(args.baseline), first_paint(args.program)  # warm the caches
    base, new, ratios = [], [], []
    for r in range(args.rounds):
        if r % 2 == 0:
            b = first_paint(args.baseline)
            n = first_paint(args.program)
        else:
            n = first_paint(args.program)
            b = first_paint(args.baseline)
        base.append(b)
        new.append(n)
        ratios.append(n / b)
    print(f"first paint, {args.rounds} rounds: baseline median {statistics.median(base) * 1000:.1f} ms, "
          f"program median {statistics.median(new) * 1000:.1f} ms")
    print(f"ratio program / baseline: median {statistics.median(ratios):.3f}, "
          f"min {min(ratios):.3f} (limit 1.10)")


if __name__ == "__main__":
    main()
