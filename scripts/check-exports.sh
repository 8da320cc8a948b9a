#!/usr/bin/env bash
# What a built libzreport.so exports, held to the checked-in list
# libzreport.symbols (nm -DC --defined-only, names only, sorted): a change to
# the public surface shows in review as a diff of that list. A name marked
# "? " may be missing: the vtable or type info of an interface without a
# function of its own that an optimised build leaves out.
#   scripts/check-exports.sh LIBRARY            compare; the differences on a mismatch
#   scripts/check-exports.sh LIBRARY --update   write the list from the library, keeping the marks
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
LIB="${1:?usage: check-exports.sh LIBRARY [--update]}"
LIST="$ROOT/libzreport.symbols"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
export LC_ALL=C

nm -DC --defined-only "$LIB" | cut -d' ' -f3- | sort -u >"$tmp/exported"
grep -v '^#' "$LIST" | grep -v '^? ' | sort -u >"$tmp/required" || true
grep '^? ' "$LIST" | cut -c3- | sort -u >"$tmp/optional" || true

if [[ "${2:-}" == "--update" ]]; then
  {
    grep '^#' "$LIST" || true
    # Sorted by name, the mark in front.
    { comm -23 "$tmp/exported" "$tmp/optional" | sed 's/$/\t/'; sed 's/$/\t? /' "$tmp/optional"; } |
      sort -t$'\t' -k1,1 | awk -F'\t' '{ print $2 $1 }'
  } >"$tmp/list"
  mv "$tmp/list" "$LIST"
  echo "$(grep -vc '^#' "$LIST") exported names written to $LIST"
  exit 0
fi

sort -u "$tmp/required" "$tmp/optional" >"$tmp/listed"
comm -23 "$tmp/exported" "$tmp/listed" >"$tmp/unlisted"
comm -13 "$tmp/exported" "$tmp/required" >"$tmp/missing"
if [[ -s "$tmp/unlisted" || -s "$tmp/missing" ]]; then
  sed 's/^/exported, not in libzreport.symbols: /' "$tmp/unlisted"
  sed 's/^/in libzreport.symbols, not exported: /' "$tmp/missing"
  echo "The library's exports differ from libzreport.symbols."
  echo "If the change is meant, write the list anew: scripts/check-exports.sh $LIB --update"
  exit 1
fi
echo "$(wc -l <"$tmp/exported") exported names, as listed"
