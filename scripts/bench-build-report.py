#!/usr/bin/env python3
"""Prints the tables of scripts/bench-build.sh from the folder it filled.

    bench-build-report.py OUT MODE RUNS CORES

OUT holds variants.tsv (id, user crate, graph, cores per line), load (the
1-minute load average at the start of each round) and, for each round K,
round-K.json (hyperfine's export) and round-K/ID/ (cxx/, one file per C++
compiler process written by bench/build-cost/cxx-time.sh, and in the
timings mode cargo-timing.html). MODE is `rounds` or `timings`.
"""

import json
import re
import statistics
import sys
from pathlib import Path

# Cargo's timing units, by package name, in the phases of the report.
PHASES = [
    ("cc and its dependencies", {"cc", "shlex", "find-msvc-tools", "jobserver", "libc"}),
    ("the build script's compile", {("varn-derive", "build-script")}),
    ("the build script's run (the C++ units, the archive)", {("varn-derive", "run")}),
    ("the bridge (varn-derive)", {("varn-derive", "lib")}),
    ("varn", {"varn"}),
    ("proc-macro2, quote, unicode-ident, syn", {"proc-macro2", "quote", "unicode-ident", "syn"}),
    ("the syn-2 derive", {"varn-bench-syn2-derive"}),
    ("the facade", {"varn-bench-syn2-facade"}),
    ("the other syn-2 derive", {"varn-bench-syn-in-graph"}),
    ("the user crate", {"varn-bench-user", "varn-bench-user-syn2"}),
]


def main():
    out, mode, runs, cores = Path(sys.argv[1]), sys.argv[2], int(sys.argv[3]), sys.argv[4]
    variants = [line.split("\t") for line in (out / "variants.tsv").read_text().splitlines()]
    loads = [float(line) for line in (out / "load").read_text().split()]
    rounds = range(1, runs + 1)
    if mode == "rounds":
        report_rounds(out, variants, rounds, cores)
    else:
        report_timings(out, variants, rounds)
    print(f"\n1-minute load average at the start of the rounds: {min(loads):.1f} to {max(loads):.1f}"
          f" ({cores} cores)")


# The variants that are not a checkout's varn, by their labels.
NAMES = {
    "syn2": "syn-2 derive",
    "syn-only": "syn 2 alone (no user crate)",
    "two-units": "varn, two units whatever the jobs",
    "cxx-free": "varn, the C++ at no cost",
    "trivial": "a trivial proc macro",
}
OTHERS = set(NAMES)


def crate_name(label):
    if label in NAMES:
        return NAMES[label]
    return f"varn {label}"


def graph_name(graph):
    return "alone" if graph == "plain" else "syn 2 in graph"


def compiler_processes(folder):
    """(source, start, end, cpu seconds) of each C++ compiler process."""
    processes = []
    for path in sorted((folder / "cxx").glob("*")):
        lines = path.read_text().splitlines()
        start, end, source = lines[0].split()
        # cc names its compiler-family probe after a hash.
        source = re.sub(r"^\d+(?=detect_compiler_family)", "", source)
        user, system = (minutes_seconds(t) for t in lines[2].split())
        processes.append((source, float(start), float(end), user + system))
    return processes


def minutes_seconds(text):
    minutes, seconds = re.fullmatch(r"(\d+)m([\d.]+)s", text).groups()
    return int(minutes) * 60 + float(seconds)


def median(values):
    return statistics.median(values) if values else float("nan")


def report_rounds(out, variants, rounds, cores):
    wall, cpu, cxx = {}, {}, {}
    for k in rounds:
        for result in json.loads((out / f"round-{k}.json").read_text())["results"]:
            vid = result["command"]
            wall.setdefault(vid, []).append(result["times"][0])
            cpu.setdefault(vid, []).append(result["user"] + result["system"])
            processes = compiler_processes(out / f"round-{k}" / vid)
            cxx.setdefault(vid, []).append(sum(p[3] for p in processes))
    med = {vid: median(times) for vid, times in wall.items()}

    def syn2_of(vid):
        label, graph, n = next(v[1:] for v in variants if v[0] == vid)
        return f"syn2-{graph}-{n}", f"syn-only-{graph}-{n}"

    print(f"\nClean debug builds of the user crate, {len(rounds)} rounds, medians (seconds)\n")
    print("| user crate on | graph | cores | median | mean ± σ | CPU, user+sys | g++ CPU"
          " | vs syn-2 derive | same, per round | above syn 2 alone |")
    print("| --- | --- | ---: | ---: | ---: | ---: | ---: | ---: | ---: | ---: |")
    for vid, label, graph, n in variants:
        times = wall[vid]
        spread = statistics.stdev(times) if len(times) > 1 else 0.0
        syn2, syn_only = syn2_of(vid)
        ratio = paired = ""
        if label != "syn-only":
            ratio = f"{med[vid] / med[syn2]:.2f}x"
            paired = f"{median([a / b for a, b in zip(times, wall[syn2])]):.2f}x"
        above = f"{med[vid] - med[syn_only]:+.2f}" if syn_only in med and label != "syn-only" else ""
        gxx = f"{median(cxx[vid]):.2f}" if label not in ("syn2", "syn-only", "trivial") else ""
        print(f"| {crate_name(label)} | {graph_name(graph)} | {n} | {med[vid]:.2f}"
              f" | {statistics.mean(times):.2f} ± {spread:.2f} | {median(cpu[vid]):.2f} | {gxx}"
              f" | {ratio} | {paired} | {above} |")

    print("\nTargets (varn over the syn-2 derive, ratio of medians and median of the rounds' own"
          " ratios; the whole build's CPU beside the syn-2 derive's; adding varn to a graph with"
          " syn 2; the core's g++ CPU seconds on two cores):")
    for vid, label, graph, n in variants:
        if label in OTHERS or graph != "plain":
            continue
        target = 0.6 if n == "2" else 0.5
        syn2 = syn2_of(vid)[0]
        ratio = med[vid] / med[syn2]
        paired = median([a / b for a, b in zip(wall[vid], wall[syn2])])
        print(f"  varn {label}, {n} cores: {ratio:.2f}x, {paired:.2f}x"
              f" (at most {target}x: {verdict(max(ratio, paired) <= target)})")
        if n == cores:
            ours, theirs = median(cpu[vid]), median(cpu[syn2])
            print(f"  varn {label}, {n} cores, the whole build's CPU: {ours:.2f} s, the syn-2 derive's"
                  f" {theirs:.2f} s (at most as much: {verdict(ours <= theirs)})")
    for vid, label, graph, n in variants:
        if label in OTHERS or graph != "syn-in-graph" or n != "2":
            continue
        above = med[vid] - med[syn2_of(vid)[1]]
        print(f"  varn {label}, syn 2 in the graph, 2 cores: {above:+.2f} s"
              f" (at most +0.25 s: {verdict(above <= 0.25)})")
    for vid, label, graph, n in variants:
        if label not in OTHERS and graph == "plain" and n == "2":
            seconds = median(cxx[vid])
            print(f"  varn {label}, g++ CPU on two cores: {seconds:.2f} s (at most 1.2 s: {verdict(seconds <= 1.2)})")


def verdict(met):
    return "met" if met else "missed"


def timing_units(page):
    """{(package, kind): (start, duration)} of one cargo-timing.html, kind
    being lib, build-script or run."""
    text = page.read_text()
    data = json.loads(re.search(r"const UNIT_DATA = (\[.*?\n\]);", text, re.S).group(1))
    units = {}
    for unit in data:
        target = unit["target"].strip()
        kind = "run" if unit["mode"] == "run-custom-build" else (target or "lib")
        units[(unit["name"], kind)] = (unit["start"], unit["duration"])
    return units


def phase_of(key):
    for phase, members in PHASES:
        if key in members or key[0] in members:
            return phase
    return key[0]


def report_timings(out, variants, rounds):
    for vid, label, graph, n in variants:
        runs = [timing_units(out / f"round-{k}" / vid / "cargo-timing.html") for k in rounds]
        processes = [compiler_processes(out / f"round-{k}" / vid) for k in rounds]
        total = median([max(s + d for s, d in units.values()) for units in runs])
        print(f"\n{crate_name(label)}, {graph_name(graph)}, {n} cores, `cargo build --timings`,"
              f" medians of {len(runs)} clean builds: {total:.2f} s\n")
        print("| phase | start, s | end, s | sum of the units' durations, s |")
        print("| --- | ---: | ---: | ---: |")
        phases = {}
        for units in runs:
            spans = {}
            for key, (start, duration) in units.items():
                first, last, busy = spans.get(phase_of(key), (start, start + duration, 0.0))
                spans[phase_of(key)] = (min(first, start), max(last, start + duration), busy + duration)
            for phase, span in spans.items():
                phases.setdefault(phase, []).append(span)
        order = [phase for phase, _ in PHASES if phase in phases] + sorted(
            phase for phase in phases if phase not in dict(PHASES))
        for phase in order:
            spans = phases[phase]
            print(f"| {phase} | {median([s[0] for s in spans]):.2f} | {median([s[1] for s in spans]):.2f}"
                  f" | {median([s[2] for s in spans]):.2f} |")
        print("\n| unit | start, s | duration, s |")
        print("| --- | ---: | ---: |")
        keys = sorted(runs[0], key=lambda key: runs[0][key][0])
        for key in keys:
            found = [units[key] for units in runs if key in units]
            print(f"| {key[0]} {key[1]} | {median([f[0] for f in found]):.2f}"
                  f" | {median([f[1] for f in found]):.2f} |")
        if any(processes):
            report_compiler(processes)


def report_compiler(processes):
    """The C++ compiler processes of the build script's run, medians per
    source: wall time, CPU time, start after the first process started."""
    by_source = {}
    for run in processes:
        first = min(p[1] for p in run)
        for source, start, end, seconds in run:
            by_source.setdefault(source, []).append((start - first, end - start, seconds))
    print("\n| C++ compiler process (source) | start, s after the first | wall, s | CPU, s |")
    print("| --- | ---: | ---: | ---: |")
    for source, found in sorted(by_source.items(), key=lambda item: median([f[0] for f in item[1]])):
        print(f"| {source} | {median([f[0] for f in found]):.2f} | {median([f[1] for f in found]):.2f}"
              f" | {median([f[2] for f in found]):.2f} |")
    total = median([sum(p[3] for p in run) for run in processes])
    span = median([max(p[2] for p in run) - min(p[1] for p in run) for run in processes])
    print(f"\nAll compiler processes: {total:.2f} s of CPU over {span:.2f} s from the first start"
          " to the last end")


if __name__ == "__main__":
    main()
