#!/usr/bin/env python3
"""Measures what the derive costs a crate: generates one crate with N types
deriving Varnable and the same crate without the derives, then times a
`cargo check` of each (dependencies built beforehand, so only the crate
itself is checked).

    scripts/gen-many-types.py [--count 1000] [--out DIR] [--runs 3]
"""

import argparse
import os
import pathlib
import shutil
import subprocess
import time

ROOT = pathlib.Path(__file__).resolve().parent.parent

# One template per shape users write; `{d}` is the derive, `{m}` the marker.
SHAPES = [
    "{d}pub struct Plain{i} {{ pub id: u64, pub name: String }}",
    "{d}pub struct Named{i}<'a> {{ pub key: &'a str, pub bytes: &'a [u8], pub n: u32 }}",
    "{d}pub struct Tuple{i}<'a>(pub &'a str, pub Option<&'a str>);",
    "{d}pub enum Token{i}<'a> {{ Word(&'a str), Number(i64), Pair {{ k: &'a str, v: &'a str }}, End }}",
    "{d}pub struct Generic{i}<'a, T: ?Sized> {{ pub value: &'a T, pub len: usize }}",
    "{d}pub struct Array{i}<'a, T, const N: usize> {{ pub items: [&'a T; N] }}",
    "{d}{m}pub struct Manual{i}<'a, T> {{ pub words: Vec<&'a str>, pub extra: T, pub typed: Option<&'a T> }}",
]


def source(count: int, derive: bool) -> str:
    d = "#[derive(varn::Varnable)]\n" if derive else ""
    m = "#[varn(prove_covariance_manually)]\n" if derive else ""
    items = [SHAPES[i % len(SHAPES)].format(i=i, d=d, m=m) for i in range(count)]
    return "#![allow(dead_code)]\n\n" + "\n\n".join(items) + "\n"


def write_crate(directory: pathlib.Path, name: str, count: int, derive: bool) -> None:
    (directory / "src").mkdir(parents=True, exist_ok=True)
    (directory / "Cargo.toml").write_text(
        f'[package]\nname = "{name}"\nversion = "0.0.0"\nedition = "2021"\npublish = false\n\n'
        f'[dependencies]\nvarn = {{ path = "{ROOT / "varn"}" }}\n\n[workspace]\n'
    )
    (directory / "src" / "lib.rs").write_text(source(count, derive))


def check_seconds(directory: pathlib.Path, target: pathlib.Path) -> float:
    env = dict(os.environ, CARGO_TARGET_DIR=str(target))
    (directory / "src" / "lib.rs").touch()
    start = time.perf_counter()
    subprocess.run(["cargo", "check", "--quiet"], cwd=directory, env=env, check=True)
    return time.perf_counter() - start


def main() -> None:
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--count", type=int, default=1000)
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--out", type=pathlib.Path, default=ROOT / "target" / "many-types")
    args = parser.parse_args()

    shutil.rmtree(args.out, ignore_errors=True)
    target = args.out / "target"
    crates = {"with derives": args.out / "with", "without derives": args.out / "without"}
    write_crate(crates["with derives"], "many_types_derived", args.count, derive=True)
    write_crate(crates["without derives"], "many_types_plain", args.count, derive=False)
    for directory in crates.values():
        check_seconds(directory, target)  # builds varn and varn-derive once

    for label, directory in crates.items():
        times = sorted(check_seconds(directory, target) for _ in range(args.runs))
        print(f"{args.count} types, {label}: cargo check {times[len(times) // 2]:.2f} s "
              f"(median of {args.runs}: {', '.join(f'{t:.2f}' for t in times)})")


if __name__ == "__main__":
    main()
