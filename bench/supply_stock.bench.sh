#!/usr/bin/env bash
# Prints the store's stock changes per second with 16 clients through supply_update_stock, beside
# plain quantity updates, on the benchmark build's cloud. Figures only; it never fails a run.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${CORRALIX_BUILD_DIR:-$root/build/bench}
cd "$root/web" && CORRALIX_CLOUD_BIN="$build/cloud/gateway/corralix-cloud" \
  npx vitest run --config vitest.bench.config.ts e2e/supplyStock.bench.ts 2>&1 | grep -E ' ratio .*\(aim'
exit 0
