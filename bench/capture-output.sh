#!/usr/bin/env bash
# Writes what the sample report and the benchmark lists print into DIR: the
# text of each PDF (pdftotext, and pdftotext -bbox), PNG previews of the first
# and the last page, and the recorded drawing of every page, so that two
# builds' outputs can be compared byte for byte (diff -r DIR1 DIR2).
#   bench/capture-output.sh DIR [ROWS]    (BUILD_DIR defaults to build/release)
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="${BUILD_DIR:-$ROOT/build/release}"
OUT="${1:?usage: capture-output.sh DIR [ROWS]}"
ROWS="${2:-10000}"
export FONTCONFIG_FILE="$ROOT/tests/fixtures/fonts.conf"
WORK="$(mktemp -d "${TMPDIR:-/tmp}/zr-capture-XXXXXX")"
trap 'rm -rf "$WORK"' EXIT
mkdir -p "$OUT"
PRINT="$BUILD/examples/zreport-print"

sqlite3 "$WORK/inventory.db" <"$ROOT/examples/sample/inventory.sql"
{ echo "CREATE TABLE wanted(n); INSERT INTO wanted VALUES($ROWS);"; cat "$ROOT/bench/orders/orders.sql"; } | sqlite3 "$WORK/orders.db"
{ echo "CREATE TABLE wanted(n); INSERT INTO wanted VALUES($ROWS);"; cat "$ROOT/bench/lists/lists.sql"; } | sqlite3 "$WORK/lists.db"

capture() {  # NAME DB LAYOUT QUERY
  local name=$1 args=(--db "$2" --layout "$3" --query "$4")
  "$PRINT" "${args[@]}" --out "$WORK/$name.pdf" >/dev/null
  pdftotext -layout "$WORK/$name.pdf" "$OUT/$name.txt"
  # The PDF's creation time is the one line that differs from run to run.
  pdftotext -bbox "$WORK/$name.pdf" - | grep -v 'name="CreationDate"' >"$OUT/$name.bbox.html"
  local pages
  pages=$(pdfinfo "$WORK/$name.pdf" | awk '/^Pages:/ {print $2}')
  "$PRINT" "${args[@]}" --pages 1 --out "$OUT/$name-first.png" >/dev/null
  "$PRINT" "${args[@]}" --pages "$pages" --out "$OUT/$name-last.png" >/dev/null
  "$PRINT" "${args[@]}" --type record --out "$OUT/$name.record" >/dev/null
}
capture inventory "$WORK/inventory.db" "$ROOT/examples/sample/inventory.xml" "$(cat "$ROOT/examples/sample/inventory-query.sql")"
capture orders "$WORK/orders.db" "$ROOT/bench/orders/orders.xml" \
  "SELECT id, category, customer, product, qty, amount FROM orders"
capture plain "$WORK/lists.db" "$ROOT/bench/lists/plain.xml" "SELECT id, customer, item, qty FROM lines"
capture grouped "$WORK/lists.db" "$ROOT/bench/lists/grouped.xml" "SELECT id, region, customer, qty, price FROM lines"
capture notes "$WORK/lists.db" "$ROOT/bench/lists/notes.xml" "SELECT id, customer, note FROM lines"
(cd "$OUT" && sha256sum -- * >SHA256SUMS)
