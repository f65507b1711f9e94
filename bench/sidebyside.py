#!/usr/bin/env python3
"""Times two commands side by side, run by run in turn (ours, reference, ours, ...), both pinned to one
core, and prints median, min and max of each and their ratio. Whole processes are timed from outside
(start-up included), unless a command's figure is taken from what it prints: --ours-figure and
--reference-figure give a regular expression whose first group is the figure in milliseconds (its last
match counts), for a tool that times its work inside one process (a Google Benchmark line, a script's
"ms <number>").

  sidebyside.py --name NAME --core N [--runs 7] [--warmup 1] [--prepare CMD] [--peak] [--any-status]
                [--ours-figure REGEX] [--reference-figure REGEX] --ours CMD --reference CMD

Commands are split as a shell splits words but run without a shell. --prepare runs before every run
and is not timed. --peak adds each process's peak resident memory; --any-status times a command that
fails (a program's start alone) instead of stopping.
"""
import argparse
import os
import re
import shlex
import statistics
import subprocess
import sys
import time


def load():
    with open("/proc/loadavg") as f:
        return " ".join(f.read().split()[:3])


def run_once(argv, core, figure, prepare, any_status):
    if prepare:
        subprocess.run(prepare, check=True, stdout=subprocess.DEVNULL)
    start = time.perf_counter()
    child = subprocess.Popen(argv, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                             preexec_fn=lambda: os.sched_setaffinity(0, {core}))
    out = child.stdout.read()
    child.stdout.close()
    _, status, usage = os.wait4(child.pid, 0)
    wall = (time.perf_counter() - start) * 1e3
    child.returncode = os.waitstatus_to_exitcode(status)
    if child.returncode != 0 and not any_status:
        sys.stdout.buffer.write(out)
        sys.exit(f"{argv[0]} failed with exit status {child.returncode}")
    if figure:
        found = re.findall(figure.encode(), out, re.MULTILINE)
        if not found:
            sys.stdout.buffer.write(out)
            sys.exit(f"{argv[0]} printed nothing that matches {figure}")
        wall = float(found[-1])
    return wall, usage.ru_maxrss / 1024


def summary(label, values, unit):
    return (f"  {label:<10} median {statistics.median(values):9.1f} {unit}  min {min(values):9.1f}"
            f"  max {max(values):9.1f}")


def main():
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("--name", required=True)
    p.add_argument("--core", type=int, required=True)
    p.add_argument("--runs", type=int, default=int(os.environ.get("KORVEL_BENCH_RUNS", "7")))
    p.add_argument("--warmup", type=int, default=1)
    p.add_argument("--prepare")
    p.add_argument("--peak", action="store_true")
    p.add_argument("--any-status", action="store_true", help="a command that fails is timed all the same")
    p.add_argument("--ours-figure")
    p.add_argument("--reference-figure")
    p.add_argument("--ours", required=True)
    p.add_argument("--reference", required=True)
    a = p.parse_args()
    commands = {"ours": shlex.split(a.ours), "reference": shlex.split(a.reference)}
    figures = {"ours": a.ours_figure, "reference": a.reference_figure}
    prepare = shlex.split(a.prepare) if a.prepare else None
    times = {k: [] for k in commands}
    peaks = {k: [] for k in commands}
    before = load()
    for i in range(a.warmup + a.runs):
        for k, argv in commands.items():
            wall, peak = run_once(argv, a.core, figures[k], prepare, a.any_status)
            if i >= a.warmup:
                times[k].append(wall)
                peaks[k].append(peak)
    pairs = [o / r for o, r in zip(times["ours"], times["reference"])]
    print(f"{a.name}: core {a.core}, {a.runs} runs each in turn, "
          f"ours {'as printed' if a.ours_figure else 'whole process'}, "
          f"reference {'as printed' if a.reference_figure else 'whole process'}; "
          f"load {before} before, {load()} after")
    for k in commands:
        print(summary(k, times[k], "ms"))
    if a.peak:
        for k in commands:
            print(summary(k, peaks[k], "MB") + "  (peak memory)")
    ratio = statistics.median(times["ours"]) / statistics.median(times["reference"])
    print(f"  ratio      {ratio:.3f} ours / reference (pairs: median {statistics.median(pairs):.3f}, "
          f"min {min(pairs):.3f}, max {max(pairs):.3f})")
    if a.peak:
        print(f"  peak ratio {statistics.median(peaks['ours']) / statistics.median(peaks['reference']):.3f}")


if __name__ == "__main__":
    main()
