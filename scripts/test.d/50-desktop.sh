#!/usr/bin/env bash
# The real desktop window under Xvfb, driven through the test build's control seam.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:?usage: 50-desktop.sh <build dir>}
cd "$root"
CORRALIX_BUILD_DIR=$(cd "$build" && pwd) node --test --test-reporter=spec tests/desktop/
