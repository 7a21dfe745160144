#!/usr/bin/env python3
"""Huge and deep inputs through rustc: each case is a small crate deriving
Varnable on one extreme type, checked with `cargo check` (the last one with
its address space limited, where memory runs out). Prints a table of the
outcome (checked, refused by the derive with a compile error or a panic,
refused by rustc before the derive ran, or crashed), the wall time and the
peak memory.

    scripts/limits-rustc.py [--size N]   (default 100000)
"""

import argparse
import functools
import os
import re
import resource
import shutil
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
GB = 1000 ** 3


def cases(n):
    """(name, source, address-space limit in bytes or None)"""
    for name, source in sized_cases(n):
        yield name, source, None
    yield "256 MiB doc, 3 GB", "#[derive(Varnable)] #[doc = \"" + "x" * (256 << 20) + "\"] struct S<'a> { x: &'a u8 }", \
        3 * GB


def sized_cases(n):
    yield "nested types", "#[derive(Varnable)] struct S<'a> { x: &'a " + "Vec<" * n + "u8" + ">" * n + " }"
    yield "nested brackets", "#[derive(Varnable)] struct S<'a> { x: &'a [u8; " + "(" * n + "1" + ")" * n + "] }"
    yield "fields", "#[derive(Varnable)] struct S<'a> { " + "".join(
        f"f{i}: &'a u8, " for i in range(n)) + "}"
    yield "variants", "#[derive(Varnable)] enum E<'a> { " + "".join(
        f"V{i}(&'a u8), " for i in range(n)) + "}"
    yield "10 MB attribute", "#[derive(Varnable)] #[doc = \"" + "x" * 10_000_000 + "\"] struct S<'a> { x: &'a u8 }"
    yield "1 MB string literal", "#[derive(Varnable)] struct S<'a> { x: &'a u8, y: [u8; { let _s = \"" + \
        "y" * 1_000_000 + "\"; 1 }] }"


def limit_address_space(limit):
    resource.setrlimit(resource.RLIMIT_AS, (limit, limit))


def classify(status, stderr):
    if status == 0:
        return "checked"
    if "proc-macro derive panicked" in stderr:
        return "derive panicked" + (": out of memory" if "out of memory in the derive" in stderr else "")
    if re.search(r"memory allocation of \d+ bytes failed", stderr):
        return "rustc aborted: out of memory"
    crashed = re.search(r"stack overflow|SIGSEGV|signal: 11|has overflowed its stack", stderr)
    if "nesting too deep" in stderr:
        # rustc's own later passes may still overflow on the same item.
        return "derive: nesting error" + ("; then rustc crashed itself" if crashed else "")
    if crashed:
        return "rustc crashed before the derive ran"
    if "recursion limit" in stderr:
        return "rustc: recursion limit"
    if "error" in stderr:
        first = next((line for line in stderr.splitlines() if line.startswith("error")), "error")
        return "error: " + first[:70]
    return f"exit {status}"


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--size", type=int, default=100_000)
    args = parser.parse_args()
    work = tempfile.mkdtemp(prefix="varn-limits-")
    target = os.path.join(work, "target")
    print(f"{'input':22} {'outcome':48} {'seconds':>8} {'max RSS MB':>11}")
    try:
        for name, source, limit in cases(args.size):
            crate = os.path.join(work, re.sub(r"\W+", "_", name))
            os.makedirs(os.path.join(crate, "src"))
            with open(os.path.join(crate, "Cargo.toml"), "w") as f:
                f.write(f'[package]\nname = "limits"\nversion = "0.0.0"\nedition = "2021"\n[workspace]\n'
                        f'[dependencies]\nvarn = {{ path = "{ROOT}/varn" }}\n')
            with open(os.path.join(crate, "src", "lib.rs"), "w") as f:
                f.write("#![allow(dead_code)]\nuse varn::Varnable;\n" + source + "\n")
            # Build the dependencies once, outside the figures.
            subprocess.run(["cargo", "check", "-q", "-p", "varn"], cwd=crate, env=dict(
                os.environ, CARGO_TARGET_DIR=target), capture_output=True)
            start = time.monotonic()
            before = resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss
            proc = subprocess.run(["/usr/bin/time", "-f", "%M", "cargo", "check", "-q"], cwd=crate,
                                  env=dict(os.environ, CARGO_TARGET_DIR=target), capture_output=True, text=True,
                                  preexec_fn=limit and functools.partial(limit_address_space, limit))
            seconds = time.monotonic() - start
            lines = proc.stderr.strip().splitlines()
            rss_kb = int(lines[-1]) if lines and lines[-1].isdigit() else max(before, 0)
            outcome = classify(proc.returncode, proc.stderr)
            print(f"{name:22} {outcome:48} {seconds:8.2f} {rss_kb / 1024:11.0f}")
            sys.stdout.flush()
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
