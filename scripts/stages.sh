# Runs a test run's stages and reports the wall and processor time of each. Sourced by scripts/test.
#   stage NAME COMMAND [ARGS]   runs COMMAND, records NAME and its times; the run stops on a failure
#   stages_report               prints the table (the EXIT trap calls it, so a failure prints it too)
stage_names=()
stage_walls=()
stage_cpus=()
stage_results=()
stages_start=$(date +%s)
stages_times_file=$(mktemp)

# Sets stages_cpu to the user plus system seconds of every finished child of this shell. `times`
# must run in this shell itself: in a command substitution it would count a subshell's children.
stages_cpu_now() {
  times >"$stages_times_file"
  stages_cpu=$(awk 'END { t = 0; for (i = 1; i <= 2; i++) { split($i, p, "m"); t += p[1] * 60 + p[2] }
                          printf "%d", t }' "$stages_times_file")
}

stage() {
  local name=$1 start cpu rc=0
  shift
  echo "== $name"
  start=$(date +%s)
  stages_cpu_now
  cpu=$stages_cpu
  "$@" || rc=$?
  stages_cpu_now
  stage_names+=("$name")
  stage_walls+=($(($(date +%s) - start)))
  stage_cpus+=($((stages_cpu - cpu)))
  if [ "$rc" -eq 0 ]; then stage_results+=(ok); else stage_results+=("failed ($rc)"); fi
  return "$rc"
}

stages_row() {
  printf '  %-24s %4d:%02d  %4d:%02d  %s\n' "$1" $(($2 / 60)) $(($2 % 60)) $(($3 / 60)) $(($3 % 60)) "$4"
}

stages_report() {
  local rc=$? i
  stages_cpu_now
  echo
  echo "== stages on $(nproc) cores        wall  processor (user + system)"
  for i in "${!stage_names[@]}"; do
    stages_row "${stage_names[$i]}" "${stage_walls[$i]}" "${stage_cpus[$i]}" "${stage_results[$i]}"
  done
  stages_row total $(($(date +%s) - stages_start)) "$stages_cpu" "$([ "$rc" -eq 0 ] && echo ok || echo "failed ($rc)")"
  rm -f "$stages_times_file"
  return "$rc"
}
