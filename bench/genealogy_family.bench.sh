#!/usr/bin/env bash
# The family walk of one animal at depths 3/3 and 10/10 on a herd of 20,000 animals over 12
# generations, beside a select of one animal by id through the same gateway.
set -euo pipefail
cd "$(dirname "$0")/../web"
npx vitest run --config vitest.bench.config.ts e2e/genealogyFamily.bench.ts
