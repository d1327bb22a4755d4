#!/usr/bin/env bash
# The animal record of a cow with 500 feed events and 500 weighings opened in headless Chromium,
# and the four report joins over 2,000 animals, each beside a plain request of the same rows.
set -euo pipefail
cd "$(dirname "$0")/../web"
npx vitest run --config vitest.bench.config.ts e2e/animalRecord.bench.ts
