#!/usr/bin/env bash
# Prints the pasture plan's read and one map frame for a 50,000-entity DXF in headless Chromium,
# and the save of a large pasture document, each beside its baseline. Figures only.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${CORRALIX_BUILD_DIR:-$root/build/bench}
cd "$root/web" && CORRALIX_CLOUD_BIN="$build/cloud/gateway/corralix-cloud" \
  npx vitest run --config vitest.bench.config.ts e2e/potreros.bench.ts 2>&1 | grep -E ' ratio .*\(aim'
exit 0
