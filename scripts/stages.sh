# Runs a test run's stages and reports the wall time of each. Sourced by scripts/test.
#   stage NAME COMMAND [ARGS]   runs COMMAND, records NAME and its time; the run stops on a failure
#   stages_report               prints the table (the EXIT trap calls it, so a failure prints it too)
stage_names=()
stage_times=()
stage_results=()
stages_start=$(date +%s)

stage() {
  local name=$1
  shift
  echo "== $name"
  local start rc=0
  start=$(date +%s)
  "$@" || rc=$?
  stage_names+=("$name")
  stage_times+=($(($(date +%s) - start)))
  if [ "$rc" -eq 0 ]; then stage_results+=(ok); else stage_results+=("failed ($rc)"); fi
  return "$rc"
}

stages_report() {
  local rc=$? i total
  total=$(($(date +%s) - stages_start))
  echo
  echo "== stages (wall time, $(nproc) cores)"
  for i in "${!stage_names[@]}"; do
    printf '  %-24s %4d:%02d  %s\n' "${stage_names[$i]}" $((stage_times[i] / 60)) $((stage_times[i] % 60)) \
      "${stage_results[$i]}"
  done
  printf '  %-24s %4d:%02d  %s\n' total $((total / 60)) $((total % 60)) "$([ "$rc" -eq 0 ] && echo ok || echo "failed ($rc)")"
  return "$rc"
}
