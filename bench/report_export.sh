#!/usr/bin/env bash
# Prints how long headless Chromium takes to export a 2,000-row report as PDF, JPG, XLSX and CSV,
# each as a ratio to drawing the report's preview. Figures only; it never fails a run.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root/web"
npx vitest run --config vitest.bench.config.ts e2e/reportsExport.bench.ts ||
  echo "# reports export benchmark did not finish"
