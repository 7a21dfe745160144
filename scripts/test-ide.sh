#!/usr/bin/env bash
# Asks rust-analyzer where navigation from what the derive writes lands: the
# definitions of the methods at their calls and the implementations of the
# trait's items, in the crate varn-tests/ide (scripts/ide-navigation.py says
# what it accepts). Skipped, saying so, when rust-analyzer or the standard
# library's sources it reads are not installed and could not be
# (scripts/setup.sh adds rustup's rust-analyzer component and Debian's
# rust-web-src). Builds go to target-ide/.
#   scripts/test-ide.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
if ! version=$(rust-analyzer --version 2>/dev/null); then
  echo "test-ide.sh: skipped: there is no rust-analyzer to run (rustup component add rust-analyzer, which scripts/setup.sh tries)"
  exit 0
fi
echo "$version"
exec python3 scripts/ide-navigation.py --jobs "${VARN_JOBS:-$(nproc)}"
