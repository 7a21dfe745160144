#!/usr/bin/env python3
"""What the derive costs `cargo check`: one generated crate of COUNT derived
types (lifetime-free, automatic and marker shapes; 1 to 30 fields; named and
tuple structs and enums) in several variants, timed side by side by hyperfine,
each run re-checking only that crate (its source touched; dependencies built
beforehand). Each of the RUNS rounds is one hyperfine run of every variant
side by side; medians are over the rounds.

    scripts/bench-rustc.py [--suite rustc|bridge|opt|spans] [--count 1000] [--runs 10]
                           [--shapes free,auto,marker]

Besides wall times, each variant's user-space instructions, which hardly
move with the machine's load: perf stat (median of 3) where perf reads the
hardware counter, else callgrind (one run, about 50 times slower).

Suite `rustc` (the default):
  plain     the types, no derive
  expanded  the types and, written out, the impls the derive generates
            (build-bench/varn-expand)
  derive    #[derive(Varnable)]
  floor     bench/floor-derive: reads every token, returns the same impl
            parsed from a prebuilt string
The cost of a derive is its time above `expanded`.

Suite `bridge` (bench/bridge; every derive there returns nothing, so the
crate compiles as `plain` does):
  plain     no derive
  nop       a derive that reads nothing and returns nothing
  echo      encode, the core's wire decode + encode, rebuild
  bridge    encode, the whole core (varn_derive_expand), rebuild
then more checks of `echo` and `bridge` with VARN_BENCH_LOG set, which
gives the time of each step summed over the invocations.

Suite `opt`: expanded, derive and floor, and derive-opt and floor-opt, the
same with the proc macro crate optimised (a profile override in the
generated crate), for what the bridge's Rust costs at opt-level 0.

Suite `spans` (what keeping the output's spans costs):
  expanded          as above
  derive            as above
  expand            the real derive through bench/bridge's copy of the bridge
  expand-call-site  the same tokens, every span the plain call site, so
                    that nearly all of them cross as text
  floor             as above

Needs hyperfine and, for `rustc`, the CMake build in build-bench
(cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVARN_BENCH=ON
 && ninja -C build-bench).
"""

import argparse
import concurrent.futures
import json
import os
import pathlib
import random
import re
import shutil
import statistics
import subprocess
import sys
import tempfile

ROOT = pathlib.Path(__file__).resolve().parent.parent
TARGET = ROOT / "target-bench"
WORK = TARGET / "rustc-bench"
# The crates as they stand when the run starts: others keep editing the tree,
# and a change under varn-derive/core would rebuild the derive inside a timed
# run.
SNAP = WORK / "snapshot"
EXPAND = ROOT / "build-bench" / "varn-expand"

MARKER = "#[varn(prove_covariance_manually)]"

# Field types per shape. The lifetime-free types are what the others are
# with `'static`; `uses_lt` types name the lifetime `'a`.
STATIC_TYPES = [
    "u32", "u64", "i64", "bool", "String", "Vec<u8>", "Option<String>", "Box<[u16]>",
    "(u8, i64)", "[u8; 4]", "&'static str", "Option<Cow<'static, [u8]>>",
    "std::collections::BTreeMap<u32, String>",
]
LT_TYPES = [
    "&'a str", "&'a [u8]", "Option<&'a str>", "Cow<'a, str>", "Vec<&'a str>",
    "Option<Cow<'a, [u8]>>", "(u32, &'a str)", "Box<&'a str>", "[&'a str; 2]",
]
PLAIN_TYPES = ["u32", "u64", "String", "Vec<u8>", "Option<u16>", "bool"]
GENERIC_TYPES = ["Vec<T>", "Option<T>"]


class TypeDef:
    def __init__(self, name, shape, text):
        self.name = name
        self.shape = shape  # "free", "auto" or "marker"
        self.text = text  # the item, without derive and marker attributes

    def derive_input(self):
        """The item as the derive receives it."""
        return (MARKER + "\n" + self.text) if self.shape == "marker" else self.text


def gen_fields(rng, count, shape, generic):
    def one(force_lt=False, force_t=False):
        if force_t:
            return rng.choice(GENERIC_TYPES)
        if shape == "free":
            pool = STATIC_TYPES + (GENERIC_TYPES if generic else [])
        elif force_lt:
            pool = LT_TYPES
        else:
            pool = LT_TYPES + PLAIN_TYPES + (GENERIC_TYPES if generic else [])
        return rng.choice(pool)

    types = [one() for _ in range(count)]
    # Every parameter must be used: the lifetime in the first field, the
    # type parameter in the last.
    if shape != "free":
        types[0] = one(force_lt=True)
    if generic:
        types[-1] = one(force_t=True)
    return types


def fields_text(types, named, indent="    ", vis="pub "):
    if named:
        body = "".join(f"\n{indent}{vis}f{i}: {t}," for i, t in enumerate(types))
        return " {" + body + "\n" + indent[:-4] + "}"
    return "(" + ", ".join(f"{vis}{t}" for t in types) + ")"


def gen_type(rng, index, shapes=("free", "auto", "marker")):
    shape = shapes[index % len(shapes)]
    kind = rng.choice(("named", "named", "tuple", "enum"))
    total = rng.randint(1, 30)
    generic = rng.random() < 0.3 and total >= 2
    params = []
    if shape != "free":
        params.append("'a")
    if generic:
        params.append(rng.choice(("T", "T: Clone")))
    generics = "<" + ", ".join(params) + ">" if params else ""
    types = gen_fields(rng, total, shape, generic)
    prefix = {"named": "Rec", "tuple": "Tup", "enum": "Enm"}[kind]
    name = f"{prefix}{index:04d}"
    if kind == "named":
        text = f"pub struct {name}{generics}{fields_text(types, True)}"
    elif kind == "tuple":
        text = f"pub struct {name}{generics}{fields_text(types, False)};"
    else:
        # Fields split over variants in order; a unit variant now and then.
        variants, at, v = [], 0, 0
        while at < len(types):
            if rng.random() < 0.15:
                variants.append(f"    U{v},")
                v += 1
            take = rng.randint(1, min(6, len(types) - at))
            chunk = types[at:at + take]
            at += take
            if rng.random() < 0.5:
                variants.append(f"    V{v}{fields_text(chunk, True, indent='        ', vis='')},")
            else:
                variants.append(f"    V{v}{fields_text(chunk, False, vis='')},")
            v += 1
        text = f"pub enum {name}{generics} {{\n" + "\n".join(variants) + "\n}"
    return TypeDef(name, shape, text)


def gen_types(count, seed, shapes=("free", "auto", "marker")):
    rng = random.Random(seed)
    return [gen_type(rng, i, shapes) for i in range(count)]


def expand_all(types):
    """The derive's output for every type, as source text, by name."""
    if not EXPAND.exists():
        sys.exit(f"{EXPAND} is missing: configure and build build-bench first")

    def one(t):
        with tempfile.NamedTemporaryFile("w", suffix=".rs", delete=False) as f:
            f.write(t.derive_input() + "\n")
        try:
            r = subprocess.run([str(EXPAND), f.name], capture_output=True, text=True)
        finally:
            os.unlink(f.name)
        if r.returncode != 0:
            sys.exit(f"varn-expand failed on {t.name}: {r.stderr}")
        return t.name, r.stdout.strip()

    with concurrent.futures.ThreadPoolExecutor(os.cpu_count()) as pool:
        return dict(pool.map(one, types))


HEADER = """#![allow(dead_code, unused_imports)]

use std::borrow::Cow;
use varn::Varnable;

"""


def crate_source(types, variant, impls=None):
    variant = variant.removesuffix("-opt")
    items = []
    for t in types:
        if variant == "plain":
            items.append(t.text)
        elif variant == "expanded":
            items.append(t.text + "\n" + impls[t.name])
        else:
            derive = {
                "derive": "Varnable",
                "floor": "varn_bench_floor::Varnable",
                "nop": "varn_bench_bridge::BenchNop",
                "echo": "varn_bench_bridge::BenchEcho",
                "bridge": "varn_bench_bridge::BenchBridge",
                "expand": "varn_bench_bridge::BenchExpand",
                "expand-call-site": "varn_bench_bridge::BenchExpandCallSite",
            }[variant]
            items.append(f"#[derive({derive})]\n{t.derive_input()}")
    return HEADER + "\n\n".join(items) + "\n"


def sync_tree(src, dst, skip=()):
    """Makes dst a copy of src, touching only the files that differ (so that
    cargo sees no change when there is none)."""
    dst.mkdir(parents=True, exist_ok=True)
    names = {p.name for p in src.iterdir() if p.name not in skip and p.name != "target"}
    for extra in {p.name for p in dst.iterdir()} - names:
        path = dst / extra
        shutil.rmtree(path) if path.is_dir() else path.unlink()
    for name in names:
        a, b = src / name, dst / name
        if a.is_dir():
            sync_tree(a, b, skip)
        elif not b.exists() or a.read_bytes() != b.read_bytes():
            shutil.copy2(a, b)


def snapshot():
    import tomllib
    package = tomllib.loads((ROOT / "Cargo.toml").read_text())["workspace"]["package"]
    SNAP.mkdir(parents=True, exist_ok=True)
    manifest = '[workspace]\nresolver = "2"\nmembers = ["varn", "varn-derive"]\n\n[workspace.package]\n'
    manifest += "".join(f'{k} = "{v}"\n' for k, v in package.items())
    if not (SNAP / "Cargo.toml").exists() or (SNAP / "Cargo.toml").read_text() != manifest:
        (SNAP / "Cargo.toml").write_text(manifest)
    for part in ("varn", "varn-derive", "bench/bridge", "bench/floor-derive"):
        sync_tree(ROOT / part, SNAP / part, skip=("tests", "Cargo.lock"))


def write_crate(variant, source):
    directory = WORK / variant
    (directory / "src").mkdir(parents=True, exist_ok=True)
    deps = f'varn = {{ path = "{SNAP / "varn"}" }}\n'
    if variant.startswith("floor"):
        deps += f'varn-bench-floor = {{ path = "{SNAP / "bench" / "floor-derive"}" }}\n'
    if variant in ("nop", "echo", "bridge", "expand", "expand-call-site"):
        deps += f'varn-bench-bridge = {{ path = "{SNAP / "bench" / "bridge"}" }}\n'
    manifest = (
        f'[package]\nname = "varn-bench-crate-{variant}"\nversion = "0.0.0"\nedition = "2021"\n'
        f"publish = false\n\n[dependencies]\n{deps}\n[workspace]\n"
    )
    if variant.endswith("-opt"):
        # The proc macro optimised, as no user's dev profile builds it.
        package = {"derive-opt": "varn-derive", "floor-opt": "varn-bench-floor"}[variant]
        manifest += (f'\n[profile.dev.package.{package}]\nopt-level = 3\n'
                     'debug-assertions = false\noverflow-checks = false\n')
    (directory / "Cargo.toml").write_text(manifest)
    # The same dependency versions as the main workspace.
    if (ROOT / "Cargo.lock").exists() and not (directory / "Cargo.lock").exists():
        shutil.copy(ROOT / "Cargo.lock", directory / "Cargo.lock")
    lib = directory / "src" / "lib.rs"
    if not lib.exists() or lib.read_text() != source:
        lib.write_text(source)
    return directory


def floor_table(types, impls):
    entries = sorted((t.name, impls[t.name]) for t in types)
    lines = ["static TABLE: &[(&str, &str)] = &["]
    for name, text in entries:
        hashes = "#" * 4
        assert '"' + hashes not in text
        lines.append(f'    ("{name}", r{hashes}"{text}"{hashes}),')
    lines.append("];")
    path = WORK / "floor-table.rs"
    source = "\n".join(lines) + "\n"
    if not path.exists() or path.read_text() != source:
        path.write_text(source)
    return path


def check(directory, env, quiet=True):
    cmd = ["cargo", "check", "--manifest-path", str(directory / "Cargo.toml")]
    if quiet:
        cmd.append("--quiet")
    subprocess.run(cmd, env=env, check=True)


def hyperfine(crates, env, runs, label):
    """`runs` rounds of one hyperfine run timing every variant side by side
    (one warm-up round first). The load of a shared machine drifts over
    minutes; interleaved rounds put every variant under the same drift,
    where `hyperfine --runs N` would time all runs of one variant, then all
    of the next."""
    out = WORK / f"hyperfine-{label}.json"
    merged = {name: {"times": [], "user": [], "system": []} for name in crates}
    for round_ in range(runs + 1):
        cmd = ["hyperfine", "--runs", "1", "--export-json", str(out), "--style", "basic"]
        for name, directory in crates.items():
            cmd += ["--prepare", f"touch {directory / 'src' / 'lib.rs'}"]
        for name, directory in crates.items():
            cmd += ["-n", name, f"cargo check --quiet --manifest-path {directory / 'Cargo.toml'}"]
        subprocess.run(cmd, env=env, check=True, stdout=subprocess.DEVNULL if round_ else sys.stderr)
        if round_ == 0:
            continue  # warm-up
        for r in json.loads(out.read_text())["results"]:
            m = merged[r["command"]]
            m["times"] += r["times"]
            m["user"].append(r["user"])
            m["system"].append(r["system"])
    for m in merged.values():
        m["mean"] = statistics.mean(m["times"])
        m["stddev"] = statistics.stdev(m["times"]) if len(m["times"]) > 1 else 0.0
    out.write_text(json.dumps(merged, indent=1))
    return merged


def fmt_table(rows, header):
    widths = [max(len(str(r[i])) for r in rows + [header]) for i in range(len(header))]
    line = lambda r: "| " + " | ".join(str(c).ljust(w) for c, w in zip(r, widths)) + " |"
    sep = "| " + " | ".join("-" * w for w in widths) + " |"
    return "\n".join([line(header), sep] + [line(r) for r in rows])


def instruction_counter():
    """How this machine counts instructions: "perf" where perf reads the
    hardware counter, else "callgrind" (exact too, about 50 times slower),
    else None."""
    if shutil.which("perf"):
        r = subprocess.run(["perf", "stat", "-x,", "-e", "instructions:u", "true"],
                           capture_output=True, text=True)
        if any(line.split(",")[0].isdigit() for line in r.stderr.splitlines()):
            return "perf"
    if shutil.which("valgrind"):
        return "callgrind"
    return None


def instructions(directory, env, counter):
    """User-space instructions of one `cargo check` of the crate, cargo and
    rustc together; unlike the wall time they hardly move with the load of
    the machine."""
    (directory / "src" / "lib.rs").touch()
    command = ["cargo", "check", "--quiet", "--manifest-path", str(directory / "Cargo.toml")]
    if counter == "perf":
        r = subprocess.run(["perf", "stat", "-x,", "-e", "instructions:u"] + command,
                           env=env, capture_output=True, text=True, check=True)
        for line in r.stderr.splitlines():
            fields = line.split(",")
            if len(fields) > 2 and fields[2].startswith("instructions"):
                return int(fields[0])
        raise RuntimeError("perf stat printed no instruction count:\n" + r.stderr)
    r = subprocess.run(["valgrind", "--tool=callgrind", "--trace-children=yes",
                        "--callgrind-out-file=/dev/null"] + command,
                       env=env, capture_output=True, text=True, check=True)
    counts = re.findall(r"Collected : (\d+)", r.stderr)
    if not counts:
        raise RuntimeError("callgrind printed no instruction count:\n" + r.stderr)
    return sum(int(n) for n in counts)


def measure(crates, env, runs, label):
    """hyperfine's wall times and, where instructions can be counted, their
    counts for every crate (median of 3 with perf; callgrind repeats itself,
    so one run)."""
    results = hyperfine(crates, env, runs, label)
    wall = {name: statistics.median(r["times"]) for name, r in results.items()}
    spread = {name: (r["mean"], r["stddev"]) for name, r in results.items()}
    insns = {}
    counter = instruction_counter()
    if counter:
        repeats = 3 if counter == "perf" else 1
        for name, directory in crates.items():
            insns[name] = statistics.median(instructions(directory, env, counter) for _ in range(repeats))
    return wall, spread, insns


def cost_table(wall, spread, insns, base):
    rows = []
    for name in wall:
        mean, sd = spread[name]
        row = [name, f"{wall[name]:.3f}", f"{mean:.3f} ± {sd:.3f}",
               "" if name == base else f"{(wall[name] - wall[base]) * 1000:+.0f}"]
        if insns:
            row += [f"{insns[name] / 1e6:.0f}",
                    "" if name == base else f"{(insns[name] - insns[base]) / 1e6:+.0f}"]
        rows.append(row)
    header = ["variant", "median s", "mean ± σ s", f"above {base}, ms"]
    if insns:
        header += ["instructions, M", f"above {base}, M"]
    return fmt_table(rows, header)


def steps(crates, variants, env, runs):
    """Checks each crate `runs` times with VARN_BENCH_LOG set; the time of
    each logged step summed over the invocations, median over the checks."""
    out = {}
    for variant in variants:
        samples = []
        for _ in range(runs):
            log = WORK / f"steps-{variant}.log"
            log.unlink(missing_ok=True)
            (crates[variant] / "src" / "lib.rs").touch()
            check(crates[variant], dict(env, VARN_BENCH_LOG=str(log)))
            samples.append(read_log(log)[variant])
        out[variant] = [statistics.median(s[i] for s in samples) for i in range(len(samples[0]))]
    return out


def write_inputs(types):
    """The derive inputs one file each, for core_bench's VARN_BENCH_INPUTS."""
    directory = WORK / "inputs"
    shutil.rmtree(directory, ignore_errors=True)
    directory.mkdir()
    for t in types:
        (directory / f"{t.name}.rs").write_text(t.derive_input() + "\n")


def suite_rustc(types, env, runs, variants=("plain", "expanded", "derive", "floor")):
    write_inputs(types)
    impls = expand_all(types)
    crates = {v: write_crate(v, crate_source(types, v, impls)) for v in variants}
    env["VARN_FLOOR_TABLE"] = str(floor_table(types, impls))
    for directory in crates.values():
        check(directory, env, quiet=False)  # dependencies, and a first proof that it compiles
    wall, spread, insns = measure(crates, env, runs, "-".join(variants))
    print(f"\n{len(types)} types, cargo check, {runs} runs each\n")
    print(cost_table(wall, spread, insns, "expanded"))
    if "floor" not in wall:
        return
    floor_cost = wall["floor"] - wall["expanded"]
    if "plain" in wall:
        print(f"\nweight of the impls themselves (expanded - plain): {(wall['expanded'] - wall['plain']) * 1000:.0f} ms")
    for name in wall:
        if name in ("plain", "expanded") or name.startswith("floor"):
            continue
        cost = wall[name] - wall["expanded"]
        if floor_cost > 0:
            print(f"{name} cost / floor cost, wall: {cost * 1000:.0f} ms / {floor_cost * 1000:.0f} ms "
                  f"= {cost / floor_cost:.2f}x (target <= 1.5x)")
        if insns:
            d, f = insns[name] - insns["expanded"], insns["floor"] - insns["expanded"]
            print(f"{name} cost / floor cost, instructions: {d / 1e6:.0f} M / {f / 1e6:.0f} M = {d / f:.2f}x")
    if "derive-opt" in wall:
        d, f = wall["derive-opt"] - wall["expanded"], wall["floor-opt"] - wall["expanded"]
        print(f"optimised: derive-opt cost / floor-opt cost, wall: {d * 1000:.0f} ms / {f * 1000:.0f} ms = {d / f:.2f}x")
        if insns:
            d, f = insns["derive-opt"] - insns["expanded"], insns["floor-opt"] - insns["expanded"]
            print(f"optimised: instructions: {d / 1e6:.0f} M / {f / 1e6:.0f} M = {d / f:.2f}x")
        return
    (enc, parse, n), = steps(crates, ["floor"], env, runs).values()
    print(f"\ninside the floor derive, summed over {n:.0f} invocations (median of {runs} checks): "
          f"reading {enc / 1e6:.1f} ms, parsing the impl {parse / 1e6:.1f} ms")


def read_log(path):
    sums = {}
    for line in path.read_text().splitlines():
        name, *ns = line.split()
        acc = sums.setdefault(name, [0] * (len(ns) + 1))
        for i, v in enumerate(ns):
            acc[i] += int(v)
        acc[-1] += 1
    return sums


def suite_bridge(types, env, runs):
    crates = {v: write_crate(v, crate_source(types, v)) for v in ("plain", "nop", "echo", "bridge")}
    for directory in crates.values():
        check(directory, env, quiet=False)
    wall, spread, insns = measure(crates, env, runs, "bridge")
    print(f"\n{len(types)} types, cargo check, {runs} runs each\n")
    print(cost_table(wall, spread, insns, "nop"))
    rows = []
    for variant, (enc, call, rebuild, drop, n) in steps(crates, ("echo", "bridge"), env, runs).items():
        rows.append([variant, f"{n:.0f}", f"{enc / 1e6:.1f}", f"{call / 1e6:.1f}",
                     f"{rebuild / 1e6:.1f}", f"{drop / 1e6:.1f}", f"{(enc + call + rebuild + drop) / 1e6:.1f}"])
    print(f"\nInside the proc macro, summed over the invocations (ms; median of {runs} checks)\n")
    print(fmt_table(rows, ["derive", "invocations", "encode", "C call", "rebuild", "drop", "total"]))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--suite", choices=("rustc", "bridge", "spans", "opt"), default="rustc")
    parser.add_argument("--count", type=int, default=1000)
    parser.add_argument("--runs", type=int, default=10)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--shapes", default="free,auto,marker",
                        help="the output shapes the types take in turn, of free, auto and marker")
    args = parser.parse_args()

    WORK.mkdir(parents=True, exist_ok=True)
    snapshot()
    env = dict(os.environ, CARGO_TARGET_DIR=str(TARGET))
    types = gen_types(args.count, args.seed, tuple(args.shapes.split(",")))
    if args.suite == "rustc":
        suite_rustc(types, env, args.runs)
    elif args.suite == "opt":
        suite_rustc(types, env, args.runs, ("expanded", "derive", "derive-opt", "floor", "floor-opt"))
    elif args.suite == "spans":
        suite_rustc(types, env, args.runs, ("expanded", "derive", "expand", "expand-call-site", "floor"))
    else:
        suite_bridge(types, env, args.runs)


if __name__ == "__main__":
    main()
