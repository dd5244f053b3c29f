#!/usr/bin/env bash
# The demo as a person runs it, through the given driver: the program started with --demo on
# a scratch folder under Xvfb, Run pressed and the first backup request answered Yes by
# scripts/demo-run.sh; then the report must be whole, the backup taken and the built-in
# script's change on the server (through odbc, sent by FreeTDS).
#   demo-run-test.sh TARNWICK SQLSIM sim|odbc
set -euo pipefail
program=$1 sqlsim=$2 driver=$3
root=$(cd "$(dirname "$0")/../.." && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
output="$scratch/output.txt"
# FreeTDS logs every connection the program makes through it.
if [ "$driver" = odbc ]; then export TDSDUMP="$scratch/tds.log"; fi

xvfb-run -a -s "-screen 0 1024x768x24" \
  bash "$root/scripts/demo-run.sh" "$program" "$scratch/shot.png" "$scratch/demo" --driver "$driver" >"$output" 2>&1
cat "$output"

fail() {
  echo "FAILED: $*" >&2
  exit 1
}
if [ "$driver" = odbc ]; then
  grep -q "answers SQL Server's protocol on 127.0.0.1," "$output" || fail "the demo's server did not listen"
  # The built-in script's connection (TaxHard) went through FreeTDS to the listener.
  grep -q "Server=127.0.0.1;Port=[0-9]*;Database=master;UID=TaxHard;" "$scratch/tds.log" ||
    fail "the script did not reach the server through FreeTDS"
fi
log=$(echo "$scratch"/demo/unc/*/VexholmTaxationShareDir/Logs/Tarnwick.log)
[ -f "$log" ] || fail "no Tarnwick.log"
cat "$log"
for line in "   INFO:  Chosen to take Backup" "   INFO:  Backup completed successfully." "          Report Finished on "; do
  grep -qF -- "$line" "$log" || fail "the report lacks '$line'"
done
grep -q "ERROR:" "$log" && fail "the report holds an error"
server=$(sed -n 's/^Demo suite in .* (server \(.*\))$/\1/p' "$output")
schematron=$("$sqlsim" --root "$scratch/demo/sqlserver" run "$server" --database TaxReadOnly \
  -e "SELECT Schematron FROM DefaultReturns WHERE TaxYear=2025 AND ReturnType='SA100'")
# An image column: "<?xml" in hexadecimal.
case "$schematron" in
  *0x3C3F786D6C*) ;;
  *) fail "the built-in script's change is not on the server: $schematron" ;;
esac
[ -s "$scratch/shot.png" ] || fail "no screenshot"
echo "The demo's whole run through the $driver driver finished."
