#!/usr/bin/env bash
# The local cloud driven by the page's own client (supabase-js) from Node: accounts, files,
# isolation between users and every table-query shape, each file on its own throwaway gateway.
# $1 is the build folder whose corralix-cloud is tested.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build/test}
export CORRALIX_CLOUD_BIN="$build/cloud/gateway/corralix-cloud"
if [ ! -x "$CORRALIX_CLOUD_BIN" ]; then
  echo "cloud-conformance: $CORRALIX_CLOUD_BIN is not built" >&2
  exit 1
fi
cd "$root/cloud/conformance"
npx vitest run
