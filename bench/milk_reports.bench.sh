#!/usr/bin/env bash
# Prints the lactation analytics and the milk comparisons over 50,000 weighings in headless
# Chromium, each beside a plain grouping pass over the same weighings. Figures only.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root/web" && npx vitest run --config vitest.bench.config.ts e2e/milkReports.bench.ts 2>&1 |
  grep -E ' ratio .*\(aim|\(baseline\)'
exit 0
