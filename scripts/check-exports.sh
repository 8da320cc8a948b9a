#!/usr/bin/env bash
# What a built libzreport.so exports, held to the checked-in list
# libzreport.symbols (nm -DC --defined-only, names only, sorted): a change to
# the public surface shows in review as a diff of that list.
#   scripts/check-exports.sh LIBRARY            compare; the diff on a mismatch
#   scripts/check-exports.sh LIBRARY --update   write the list from the library
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
LIB="${1:?usage: check-exports.sh LIBRARY [--update]}"
LIST="$ROOT/libzreport.symbols"

exported() {
  nm -DC --defined-only "$LIB" | cut -d' ' -f3- | LC_ALL=C sort -u
}

if [[ "${2:-}" == "--update" ]]; then
  exported >"$LIST"
  echo "$(wc -l <"$LIST") exported names written to $LIST"
  exit 0
fi
if ! diff -u --label libzreport.symbols --label "$LIB" "$LIST" <(exported); then
  echo "The library's exports differ from libzreport.symbols (above: - listed only, + exported only)."
  echo "If the change is meant, write the list anew: scripts/check-exports.sh $LIB --update"
  exit 1
fi
echo "$(wc -l <"$LIST") exported names, as listed"
