#!/usr/bin/env bash
# Prints how much of the page's script bytes (gzip) load before the sign-in screen shows: the
# production build's bundle report gives the figure line. Figures only; it never fails a run.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
cd "$root/web" && CORRALIX_OUT_DIR="$out" npx vite build 2>&1 | grep -E '^(bundle:|.* ratio .*\(aim)'
exit 0
