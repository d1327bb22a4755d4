#!/usr/bin/env bash
# Fuzzes the /rest/v1 query-string grammar with libFuzzer for a bounded time.
# Usage: 35-rest-fuzz.sh BUILD_DIR   (REST_FUZZ_SECONDS overrides the 60 s budget)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build="${1:-$root/build/test}/rest-fuzz"
seconds=${REST_FUZZ_SECONDS:-60}
src="$root/cloud/gateway/rest/fuzz"

launcher=()
if command -v ccache >/dev/null 2>&1; then
  export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=true
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
cmake -S "$src" -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Debug "${launcher[@]}" >/dev/null
cmake --build "$build" -j "$(nproc)" >/dev/null
corpus=$(mktemp -d)
trap 'rm -rf "$corpus"' EXIT
cp "$src"/corpus/* "$corpus"/
"$build/rest_query_fuzz" "$corpus" -max_total_time="$seconds" -max_len=4096 -timeout=10 \
  -rss_limit_mb=2048 -artifact_prefix="$build/" -print_final_stats=1 2>"$build/fuzz.log" || {
  tail -n 60 "$build/fuzz.log"
  echo "rest-fuzz: FAILED (crash input saved beside the log in $build)"
  exit 1
}
runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$build/fuzz.log" | grep -o '[0-9]*$')
echo "rest-fuzz: passed, ${runs:-?} inputs in ${seconds}s, no crash"
