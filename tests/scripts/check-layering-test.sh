#!/usr/bin/env bash
# The layering check, fed one include at a time in a scratch source tree.
set -euo pipefail

check=$(cd "$(dirname "$0")/../../scripts" && pwd)/check-layering.sh
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
printf '# pairs\ndb suite the data source\n' >"$scratch/uses.txt"

# expected outcome | file under src/ | the line it holds
cases=(
  'pass|app/A.cpp|#include <string>'
  'pass|app/A.cpp|#include "platform/sql/Connection.h"'
  'pass|app/A.cpp|#include "platform/core/Strings.h" // Trim'
  'pass|app/A.h|#include "app/B.h"'
  'pass|db/A.cpp|#include "suite/AppInfo.h"'
  'pass|platform/os/A.cpp|#include <unistd.h>'
  'pass|platform/sql/sim/A.cpp|#include <sqlite3.h>'
  'pass|gui/A.cpp|#include <QtWidgets/QWidget>'
  'pass|main.cpp|#include "platform/sql/odbc/OdbcDriver.h"'
  'fail|app/A.cpp|#include <unistd.h>'
  'fail|app/A.cpp|# include <unistd.h>'
  'fail|app/A.cpp|  #	include	<unistd.h>'
  'fail|app/A.cpp|#include<unistd.h>'
  'fail|db/A.h|#include "sqlite3.h"'
  'fail|db/A.cpp|#include <sqlite3.h>'
  'fail|app/A.cpp|#include <sql.h>'
  'fail|app/A.cpp|#include "sql.h"'
  'fail|app/A.cpp|#include <sqltypes.h>'
  'fail|app/A.cpp|#include <odbcinst.h>'
  'fail|suite/A.cpp|#include <pthread.h>'
  'fail|repair/A.cpp|#include <netdb.h>'
  'fail|backup/A.cpp|#include <sys/socket.h>'
  'fail|diag/A.cpp|#include <pugixml.hpp>'
  'fail|app/A.cpp|#include <QtWidgets/QWidget>'
  'fail|app/A.cpp|#include <QString>'
  'fail|app/A.cpp|#include "platform/sql/sim/SimServer.h"'
  'fail|app/A.cpp|#include "platform/sql/sim/tds/TdsListener.h"'
  'fail|app/A.cpp|#include "platform/sql/odbc/OdbcDriver.h"'
  'fail|app/A.cpp|#include <platform/sql/odbc/OdbcDriver.h>'
  'fail|app/A.cpp|#include "gui/QtToolkit.h"'
  'fail|app/A.cpp|#include "../platform/sql/sim/SimServer.h"'
  'fail|app/A.cpp|#include "platform/core/../sql/odbc/OdbcDriver.h"'
  'fail|app/A.cpp|#include_next <sql.h>'
  'fail|app/A.cpp|#include DRIVER_HEADER'
  'fail|suite/A.cpp|#include "db/TaxModule.h"'
  'fail|app/A.cpp|#include "sandbox/SuiteSandbox.h"'
)

mismatches=0
n=0
for entry in "${cases[@]}"; do
  IFS='|' read -r expected file text <<<"$entry"
  n=$((n + 1))
  tree=$scratch/$n
  mkdir -p "$tree/src/platform" "$(dirname "$tree/src/$file")"
  printf '#pragma once\n\n%s\n' "$text" >"$tree/src/$file"
  outcome=pass
  bash "$check" "$tree/src" "$scratch/uses.txt" >"$tree/output" 2>&1 || outcome=fail
  if [ "$outcome" != "$expected" ]; then
    echo "expected $expected, got $outcome: $file: $text"
    cat "$tree/output"
    mismatches=$((mismatches + 1))
  fi
done

# A folder that is not a source tree, and a list line without its reason, fail the check.
expect_error() {
  local what=$1
  shift
  if bash "$check" "$@" >/dev/null 2>&1; then
    echo "expected a failure: $what"
    mismatches=$((mismatches + 1))
  fi
}
expect_error "missing folder" "$scratch/none" "$scratch/uses.txt"
mkdir -p "$scratch/bare/src/platform"
expect_error "missing list" "$scratch/bare/src" "$scratch/none.txt"
printf 'db suite\n' >"$scratch/unexplained.txt"
expect_error "a use without a reason" "$scratch/bare/src" "$scratch/unexplained.txt"

[ "$mismatches" -eq 0 ] || exit 1
echo "layering check: ${#cases[@]} includes and 3 broken calls as expected"
