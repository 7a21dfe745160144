#!/usr/bin/env python3
"""Where rust-analyzer sends a user who navigates from what
`#[derive(Varnable)]` writes: it opens the crate varn-tests/ide as an editor
would, through its language server on stdin and stdout, and asks for the
definition of every method the derive writes at a call in that crate, and
for the implementations of each item of the trait. Every place it answers
must be the derive that wrote the item (the call site), the derive's macro
function's name in varn-derive/src/lib.rs (where rust-analyzer places a
token made at the call site), or the trait crate itself; a place anywhere
else in varn-derive's source, such as the middle of a doc comment, fails.

    scripts/ide-navigation.py [--jobs N]

rust-analyzer builds the fixture's proc macros with cargo into
target-ide/. Exit status 0 when every answer is such a place, 1 when one is
not, 2 when rust-analyzer could not be driven (its log is printed).

The command-line `rust-analyzer lsif` and `scip` cannot tell: they keep only
the call site of a place inside a macro's output, and drop the second
place the editor shows, which is where the fault is.
"""

import argparse
import json
import os
import pathlib
import queue
import subprocess
import sys
import threading
import time

ROOT = pathlib.Path(__file__).resolve().parent.parent
FIXTURE = ROOT / "varn-tests" / "ide"
SOURCE = FIXTURE / "src" / "lib.rs"
TRAIT = ROOT / "varn" / "src" / "lib.rs"
BRIDGE = ROOT / "varn-derive" / "src"
MACRO_FUNCTION = "varnable_derive"
TYPES = ("Plain", "Borrowed", "Marked")
LOG = ROOT / "target-ide" / "rust-analyzer.log"


def library_sources():
    """Sources of the standard library for rust-analyzer, which needs them
    to resolve `#[derive]` at all: the toolchain's own (rustup's rust-src)
    when it has them, else a Debian package's (rust-web-src, rust-src);
    None when there are none. Left to find them itself, rust-analyzer adds
    rustup's rust-src component, whose sources rustc then quotes in its
    diagnostics, which the compile-fail snapshots do not hold."""
    sysroot = subprocess.run(["rustc", "--print", "sysroot"], capture_output=True, text=True, check=True)
    own = pathlib.Path(sysroot.stdout.strip()) / "lib" / "rustlib" / "src" / "rust" / "library"
    debian = sorted(pathlib.Path("/usr/src").glob("rustc-*/library"))
    for library in [own] + debian[::-1]:
        if (library / "core" / "src" / "lib.rs").exists():
            return library
    return None


class Server:
    """A rust-analyzer language server and the messages it sends."""

    def __init__(self, jobs, library):
        LOG.parent.mkdir(exist_ok=True)
        env = dict(os.environ, CARGO_TARGET_DIR=str(ROOT / "target-ide"), CARGO_BUILD_JOBS=str(jobs))
        self.log = open(LOG, "w")
        self.process = subprocess.Popen(["rust-analyzer"], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                        stderr=self.log, cwd=FIXTURE, env=env)
        self.messages = queue.Queue()
        self.next_id = 0
        self.status = {}
        self.config = {"checkOnSave": False, "cachePriming": {"enable": False}, "numThreads": jobs,
                       "cargo": {"sysrootSrc": str(library)}}
        threading.Thread(target=self._read, daemon=True).start()

    def _read(self):
        out = self.process.stdout
        while True:
            length = None
            while True:
                line = out.readline()
                if not line:
                    self.messages.put(None)
                    return
                line = line.strip()
                if not line:
                    break
                name, _, value = line.decode().partition(":")
                if name.lower() == "content-length":
                    length = int(value)
            self.messages.put(json.loads(out.read(length)))

    def send(self, message):
        body = json.dumps(dict(message, jsonrpc="2.0")).encode()
        self.process.stdin.write(b"Content-Length: %d\r\n\r\n%s" % (len(body), body))
        self.process.stdin.flush()

    def notify(self, method, params):
        self.send({"method": method, "params": params})

    def _handle(self, message, deadline):
        if message is None:
            raise Failure("rust-analyzer exited")
        method = message.get("method")
        if method == "experimental/serverStatus":
            self.status = message["params"]
        elif method is not None and "id" in message:
            # A request of the server's own: its settings, or a progress
            # token or capability it registers.
            result = [self.config for _ in message["params"]["items"]] if method == "workspace/configuration" else None
            self.send({"id": message["id"], "result": result})
        return message

    def _next(self, deadline):
        try:
            return self._handle(self.messages.get(timeout=max(0.1, deadline - time.time())), deadline)
        except queue.Empty:
            raise Failure("rust-analyzer did not answer in time") from None

    def request(self, method, params, timeout=300):
        self.next_id += 1
        self.send({"id": self.next_id, "method": method, "params": params})
        deadline = time.time() + timeout
        while True:
            message = self._next(deadline)
            if message.get("id") == self.next_id and "method" not in message:
                if "error" in message:
                    raise Failure(f"{method}: {message['error'].get('message')}")
                return message.get("result")

    def wait_until_quiescent(self, timeout):
        """Until the workspace is loaded, its build scripts run and its proc
        macros built and loaded."""
        deadline = time.time() + timeout
        while not self.status.get("quiescent"):
            if time.time() > deadline:
                raise Failure("rust-analyzer did not finish loading the fixture in time")
            self._next(deadline)

    def stop(self):
        try:
            self.request("shutdown", None, timeout=30)
            self.notify("exit", None)
            self.process.wait(30)
        except (Failure, OSError, subprocess.TimeoutExpired):
            self.process.kill()
        self.log.close()


class Failure(Exception):
    pass


def position(path, text, occurrence=0):
    """The position of the first character of `text` in the file, at its
    occurrence-th appearance."""
    lines = path.read_text().split("\n")
    seen = 0
    for number, line in enumerate(lines):
        at = line.find(text)
        while at >= 0:
            if seen == occurrence:
                return {"line": number, "character": at}
            seen += 1
            at = line.find(text, at + 1)
    raise Failure(f"no `{text}` in {path.relative_to(ROOT)}")


def derive_lines():
    """For each fixture type, the line of the derive attribute that writes
    its impl: the nearest `#[derive(` above the type."""
    lines = SOURCE.read_text().split("\n")
    found = {}
    for number, line in enumerate(lines):
        for name in TYPES:
            if line.startswith("pub struct " + name):
                found[name] = max(n for n in range(number) if lines[n].startswith("#[derive("))
    return found


def queries():
    """(what is asked, method, file, position, the types whose derives must
    be among the answers)."""
    out = []
    for name, var in zip(TYPES, ("plain", "borrowed", "marked")):
        for method in ("transform_mut", "transform", "transform_owned"):
            at = position(SOURCE, f"{var}.{method}(")
            at["character"] += len(var) + 1
            out.append((f"definition of {name}'s {method}", "textDocument/definition", SOURCE, at, [name]))
        at = position(SOURCE, f"{name}::make(")
        at["character"] += len(name) + 2
        out.append((f"definition of {name}'s make", "textDocument/definition", SOURCE, at, [name]))
    at = position(SOURCE, ">::Output")
    at["character"] += 3
    out.append(("definition of Plain's Output", "textDocument/definition", SOURCE, at, []))
    # The declarations as the trait writes them (its docs name them too).
    # rust-analyzer lists no implementation of an associated type.
    for item, text in (("transform", "fn transform(&'a self)"), ("transform_owned", "fn transform_owned(self)"),
                       ("make", "unsafe fn make(from"), ("transform_mut", "fn transform_mut<F>")):
        at = position(TRAIT, text)
        at["character"] += text.index(item)
        out.append((f"implementations of the trait's {item}", "textDocument/implementation", TRAIT, at, list(TYPES)))
    return out


def judge(locations, expected, derives):
    """What is wrong with the places of one answer: each one described,
    with a problem or none."""
    seen, problems, described = set(), [], []
    for loc in locations:
        path = pathlib.Path(loc.get("uri", loc.get("targetUri", ""))[len("file://"):])
        span = loc.get("range") or loc.get("targetSelectionRange")
        start, end = span["start"], span["end"]
        try:
            lines = path.read_text().split("\n")
            text = lines[start["line"]][start["character"]:end["character"]] if start["line"] == end["line"] else None
        except OSError:
            lines, text = [], None
        shown = path.relative_to(ROOT) if path.is_relative_to(ROOT) else path
        where = f"{shown}:{start['line'] + 1}:{start['character'] + 1}"
        described.append(f"{where} `{text}`" if text is not None else f"{where} (several lines)")
        if path == SOURCE and start["line"] in derives.values() and text is not None and "Varnable" in text:
            seen.update(name for name, line in derives.items() if line == start["line"])
        elif path.is_relative_to(BRIDGE):
            if text != MACRO_FUNCTION:
                at = f"`{text}`" if text is not None else "a range over several lines"
                problems.append(f"{where} is inside the derive's source, at {at}, no item name")
        elif not path.is_relative_to(TRAIT.parent):
            problems.append(f"{where} is neither a derive of the fixture, nor the macro function, nor the trait crate")
    for name in expected:
        if name not in seen:
            problems.append(f"the derive of {name} is not among the places")
    return described, problems


def wait_for_expansions(server, query, timeout):
    """Until the first query's answer holds a place in the fixture: the
    server may call itself idle between loading the workspace and loading
    the proc macros it has built, and before then it knows no method of the
    derive's."""
    _, method, path, at, _ = query
    deadline = time.time() + timeout
    while time.time() < deadline:
        answer = server.request(method, {"textDocument": {"uri": path.as_uri()}, "position": at}) or []
        answer = [answer] if isinstance(answer, dict) else answer
        if any(loc.get("uri", loc.get("targetUri")) == SOURCE.as_uri() for loc in answer):
            return
        time.sleep(1)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--jobs", type=int, default=int(os.environ.get("VARN_JOBS", os.cpu_count() or 1)))
    args = parser.parse_args()
    library = library_sources()
    if library is None:
        print("ide-navigation.py: skipped: no sources of the standard library for rust-analyzer "
              "(Debian: apt-get install rust-web-src, which scripts/setup.sh does; rustup component add rust-src "
              "would change what rustc quotes in the compile-fail snapshots)")
        return 0
    print(f"the standard library's sources: {library}")
    server = Server(args.jobs, library)
    failed = 0
    try:
        uri = FIXTURE.as_uri()
        server.request("initialize", {
            "processId": os.getpid(), "rootUri": uri, "workspaceFolders": [{"uri": uri, "name": FIXTURE.name}],
            "capabilities": {"experimental": {"serverStatusNotification": True}},
            "initializationOptions": server.config,
        })
        server.notify("initialized", {})
        for path in (SOURCE, TRAIT):
            server.notify("textDocument/didOpen", {"textDocument": {
                "uri": path.as_uri(), "languageId": "rust", "version": 1, "text": path.read_text()}})
        server.wait_until_quiescent(timeout=1800)
        if server.status.get("health") not in (None, "ok"):
            print(f"rust-analyzer: {server.status.get('health')}: {server.status.get('message', '').strip()}")
        derives = derive_lines()
        asked = queries()
        wait_for_expansions(server, asked[0], timeout=300)
        for what, method, path, at, expected in asked:
            locations = server.request(method, {"textDocument": {"uri": path.as_uri()}, "position": at}) or []
            if isinstance(locations, dict):
                locations = [locations]
            described, problems = judge(locations, expected, derives)
            print(f"{'ok' if not problems else 'FAILED'}: {what} at {path.relative_to(ROOT)}:"
                  f"{at['line'] + 1}:{at['character'] + 1} -> {', '.join(described) or 'nowhere'}")
            for problem in problems:
                print(f"    {problem}")
            failed += bool(problems)
        total = len(asked)
        print(f"{total - failed} of {total} answers land only at a derive, the macro function's name "
              "or the trait crate")
    except Failure as e:
        server.stop()
        print(f"ide-navigation.py: {e}; the end of rust-analyzer's log ({LOG.relative_to(ROOT)}):", file=sys.stderr)
        print("".join(LOG.read_text().splitlines(keepends=True)[-30:]), file=sys.stderr)
        return 2
    server.stop()
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
