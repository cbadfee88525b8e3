#!/usr/bin/env python3
"""A headless boot's wall time, from the start of the process to its end, as the median of many
runs (each run a fresh process, as a user starts it).

  bench/boot_time.py MORVEL [--runs N] [--drive DIR]

Two figures:
  first round  boot into the kernel's first main-loop round: the run ends at its third input poll
               (--timeout-polls 3, status 3, without tearing the machine down); the welcome box
               makes the first two, the desktop's first slice the third;
  whole run    boot, the welcome box closed, Esc, the question answered, shutdown and exit
               (status 0).
"""
import argparse
import os
import statistics
import subprocess
import sys
import tempfile
import time

FIGURES = [
    ("first round", ["--timeout-polls", "3"], 3),
    ("whole run", [], 0),
]
SCRIPT = "key enter\nkey esc\nkey enter\n"


def measure(command, status, runs):
    times = []
    for _ in range(runs):
        start = time.perf_counter()
        done = subprocess.run(command, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        times.append((time.perf_counter() - start) * 1000.0)
        if done.returncode != status:
            sys.exit("boot_time: %s ended with status %d, not %d:\n%s"
                     % (" ".join(command), done.returncode, status, done.stderr.decode(errors="replace")))
    return times


def main():
    parser = argparse.ArgumentParser(description="Median wall time of a headless boot.")
    parser.add_argument("morvel", help="the morvel binary of a Release build")
    parser.add_argument("--runs", type=int, default=50)
    parser.add_argument("--drive", help="the drive (default: the binary's own)")
    args = parser.parse_args()
    with tempfile.TemporaryDirectory() as work:
        script = os.path.join(work, "quit.scr")
        with open(script, "w") as f:
            f.write(SCRIPT)
        base = [args.morvel, "--headless", "--script", script]
        if args.drive:
            base += ["--drive", args.drive]
        measure(base, 0, 3)  # warm the page cache
        for name, extra, status in FIGURES:
            times = measure(base + extra, status, args.runs)
            print("%-12s median %6.2f ms   min %6.2f   max %6.2f   (%d runs)"
                  % (name, statistics.median(times), min(times), max(times), args.runs))


if __name__ == "__main__":
    main()
