#!/usr/bin/env bash
# The weaning board's load of 20,000 weanings and the median birth save, each beside a plain
# select through the same gateway.
set -euo pipefail
cd "$(dirname "$0")/../web"
npx vitest run --config vitest.bench.config.ts e2e/weaningBoard.bench.ts
