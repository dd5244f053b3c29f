#!/usr/bin/env bash
# Fails when a subsystem (app, db, suite, backup, repair, diag) includes anything but the C++
# standard library, the platform's interfaces (platform/core, os, sql, ui, xml; not the SQL
# drivers), its own headers, and the headers of the subsystems it is listed as using.
#   check-layering.sh SOURCE-FOLDER [USES-LIST]
# USES-LIST (default: subsystem-uses.txt beside this script) holds one line per pair of
# subsystems that meet on purpose: "<from> <to> <why>".
set -euo pipefail

src=${1:?usage: check-layering.sh SOURCE-FOLDER [USES-LIST]}
uses=${2:-$(dirname "$0")/subsystem-uses.txt}
subsystems=(app db suite backup repair diag)

if [ ! -d "$src/platform" ]; then
  echo "check-layering: $src is not a source folder (no platform/ in it)" >&2
  exit 2
fi
if [ ! -f "$uses" ]; then
  echo "check-layering: no list of subsystem uses at $uses" >&2
  exit 2
fi

declare -A allowed=()
while read -r from to why; do
  case "$from" in '' | '#'*) continue ;; esac
  if [ -z "$why" ]; then
    echo "check-layering: $uses: \"$from $to\" needs a reason" >&2
    exit 2
  fi
  allowed["$from $to"]=1
done <"$uses"

is_subsystem() {
  local name
  for name in "${subsystems[@]}"; do [ "$name" = "$1" ] && return 0; done
  return 1
}

# Why the subsystem may not include the target (the text between the include's delimiters,
# with them); nothing when it may.
verdict() {
  local from=$1 target=$2 inner first
  case "$target" in
    '<'*'>')
      inner=${target:1:-1}
      [[ $inner =~ ^[a-z_]+$ ]] && return 0
      echo "only the standard library is included with <>"
      return 0
      ;;
    '"'*'"') inner=${target:1:-1} ;;
    *)
      echo "an include the check cannot read"
      return 0
      ;;
  esac
  if [[ $inner == *..* ]]; then
    echo "a path that climbs out of its folder"
  elif [[ $inner =~ ^platform/(core|os|ui|xml)/ || $inner =~ ^platform/sql/[^/]+$ ]]; then
    return 0
  elif [[ $inner == platform/* ]]; then
    echo "the platform is reached through core, os, sql, ui and xml; the SQL drivers are wired in by main.cpp"
  elif [[ $inner == */* ]] && first=${inner%%/*} && is_subsystem "$first"; then
    [ "$first" = "$from" ] && return 0
    [ -n "${allowed["$from $first"]+set}" ] && return 0
    echo "$from does not use $first (add a line and a reason to $uses if it must)"
  else
    echo "not a header of the system or its platform"
  fi
}

failures=0
for subsystem in "${subsystems[@]}"; do
  [ -d "$src/$subsystem" ] || continue
  hits=$(grep -rnE '^[[:space:]]*#[[:space:]]*include' "$src/$subsystem") || [ $? -eq 1 ]
  [ -n "$hits" ] || continue
  while IFS=: read -r file line text; do
    target=$(sed -E 's/^[[:space:]]*#[[:space:]]*include(_next)?[[:space:]]*//; s/[[:space:]]*(\/\/.*|\/\*.*)?$//' <<<"$text")
    reason=$(verdict "$subsystem" "$target")
    if [ -n "$reason" ]; then
      echo "$file:$line: $text ($reason)"
      failures=$((failures + 1))
    fi
  done <<<"$hits"
done

if [ "$failures" -gt 0 ]; then
  echo "Subsystems reach the operating system, the drivers, XML and Qt through platform/ only."
  exit 1
fi
echo "layering ok"
