#!/usr/bin/env bash
# Prints the import of another farm's backup, matched by content rather than by id, into an empty
# farm and into a farm already holding its rows (4,000 animals), beside the import matched by id,
# on the benchmark build's cloud. Figures only; it never fails a run.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${CORRALIX_BUILD_DIR:-$root/build/bench}
cd "$root/cloud/conformance" && CORRALIX_CLOUD_BIN="$build/cloud/gateway/corralix-cloud" \
  npx vitest run --config vitest.bench.config.ts backupByContent.bench.ts 2>&1 | grep -E ' ratio .*\(aim'
exit 0
