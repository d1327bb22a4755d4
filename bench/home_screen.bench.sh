#!/usr/bin/env bash
# The demo data's insertion per kind, the home screen's time from "/" to ready cards and one
# dashboard load on a farm of 20,000 animals, each beside a plain read of the same rows.
set -euo pipefail
cd "$(dirname "$0")/../web"
npx vitest run --config vitest.bench.config.ts e2e/homeScreen.bench.ts e2e/situationRoom.bench.ts
