#!/usr/bin/env bash
# The host's data-file commands end to end through corralix-invoke, as the page would call them:
# replies, errors and the files left in a fresh data folder. $1 is the build folder.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build/test}
invoke="$build/src/lib/invoke_tool/corralix-invoke"
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
passed=0
failed=0

# expect NAME EXPECTED-OUTPUT COMMAND [ARGS]
expect() {
  local name=$1 want=$2
  shift 2
  local got
  got=$("$invoke" --data-dir "$data" "$@" 2>/dev/null | tail -n 1) || true
  if [ "$got" == "$want" ]; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    printf 'FAIL %s\n  want: %s\n  got:  %s\n' "$name" "$want" "$got"
  fi
}

expect "first run on an empty folder" 'ok true' is_first_run
expect "loads of missing files" 'ok []' load_births
expect "unknown name" 'err "Command Load_births not found"' Load_births
expect "missing argument" \
  'err "invalid args `rates` for command `save_rates`: command save_rates missing required key rates"' \
  save_rates '{}'
expect "save a movement" 'ok null' save_inventory_movement \
  '{"movement":{"id":"m1","date":"01/02/2024","quantity":12,"lote":"L1","owner":"","action":"Entrada","observation":"","weight":450,"sex":"Hembra"}}'
expect "upsert by id" 'ok null' save_inventory_movement \
  '{"movement":["m1","02/02/2024",-3,"L1","","Salida","",null]}'
expect "load the movement back" \
  'ok [{"id":"m1","date":"02/02/2024","quantity":-3,"lote":"L1","owner":"","action":"Salida","observation":"","weight":null}]' \
  load_inventory_movements
expect "a decimal quantity is refused" \
  'err "invalid args `movement` for command `save_inventory_movement`: invalid type: floating point `12.0`, expected i32"' \
  save_inventory_movement '{"movement":["m2","d",12.0,"L","","a","",null]}'
expect "override with a bad treatments list" \
  'err "invalid args `treatments` for command `override_local_data`: invalid type: null, expected a sequence"' \
  override_local_data '{"sales":[],"personnel":[],"treatments":null,"inventory":[],"births":[],"payroll":[],"loans":[]}'
expect "the movement survived the refused override" \
  'ok [{"id":"m1","date":"02/02/2024","quantity":-3,"lote":"L1","owner":"","action":"Salida","observation":"","weight":null}]' \
  load_inventory_movements
expect "override" 'ok "Local cache updated successfully"' override_local_data \
  '{"sales":[{"fecha_inicio":"01/02/2024","fecha_cierre":"15/02/2024","litros":120,"tipo":"Vaca","precio_cop":4200,"precio_usd":1.05}],"personnel":[],"treatments":[],"inventory":[],"births":[],"payroll":[],"loans":[]}'
expect "the sales the export reads" \
  'ok [{"id":null,"fecha_inicio":"01/02/2024","fecha_cierre":"15/02/2024","litros":120,"tipo":"Vaca","precio_cop":4200.0,"precio_usd":1.05,"tasa_bcv":null,"tasa_p2p":null,"tasa_cop":null}]' \
  load_sales
expect "the health plan keeps its root" 'ok {"tratamientos":[]}' load_treatments
printf '{"loans":[' > "$data/nomina_prestamos.json"
expect "a damaged file is reported" \
  'err "Failed to parse loans JSON: EOF while parsing a list at line 1 column 10"' load_loans
expect "and never written over" \
  'err "Failed to parse loans JSON: EOF while parsing a list at line 1 column 10"' delete_loan '{"id":"x"}'
if [ "$(cat "$data/nomina_prestamos.json")" != '{"loans":[' ]; then
  failed=$((failed + 1))
  echo "FAIL the damaged loans file changed"
else
  passed=$((passed + 1))
fi

echo "records-invoke: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
