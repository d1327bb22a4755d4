#!/usr/bin/env bash
# The page's end-to-end flows: the built page on 127.0.0.1, the local cloud, Debian's Chromium.
# $1 is the build folder; the gateway it built is handed to the suite.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build/test}
if [ -x "$build/cloud/gateway/corralix-cloud" ]; then
  export CORRALIX_CLOUD_BIN="$build/cloud/gateway/corralix-cloud"
fi
cd "$root/web"
npx vitest run --config vitest.e2e.config.ts
