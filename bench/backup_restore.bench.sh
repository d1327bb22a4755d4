#!/usr/bin/env bash
# Prints the round trip of a 20,000-animal farm's backup (200,000 other rows) through the page's
# own export and import on the benchmark build's cloud: times and the page's peak memory. Figures
# only; it never fails a run.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${CORRALIX_BUILD_DIR:-$root/build/bench}
cd "$root/cloud/conformance" && CORRALIX_CLOUD_BIN="$build/cloud/gateway/corralix-cloud" \
  npx vitest run --config vitest.bench.config.ts backupRestore.bench.ts 2>&1 | grep -E ' ratio .*\(aim'
exit 0
