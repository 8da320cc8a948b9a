#!/usr/bin/env bash
# Peak memory of printing the orders list and the lists of bench/lists to PDF:
# zreport-print beside the straight cairo program, each process's high-water
# mark (the kernel's maximum resident set, as wait4 reports it) at the row
# counts given (default 100000). Prints the peaks and the report's excess per
# page; given two row counts or more, also each list's growth a page between
# the first and the last (the fixed costs of both programs drop out). Run
# after a Release build:
#   bench/bench-memory.sh [ROWS...]        (BUILD_DIR defaults to build/release;
#                                           LISTS="orders plain grouped notes" the lists)
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="${BUILD_DIR:-$ROOT/build/release}"
export FONTCONFIG_FILE="$BUILD/fonts.conf"
WORK="$(mktemp -d "${TMPDIR:-/tmp}/zr-bench-memory-XXXXXX")"
trap 'rm -rf "$WORK"' EXIT
declare -A QUERY=(
  [orders]="SELECT id, category, customer, product, qty, amount FROM orders"
  [plain]="SELECT id, customer, item, qty FROM lines"
  [grouped]="SELECT id, region, customer, qty, price FROM lines"
  [notes]="SELECT id, customer, note FROM lines")

# shellcheck source=bench/memory-lib.sh
source "$ROOT/bench/memory-lib.sh"

for rows in "${@:-100000}"; do
  for list in ${LISTS:-orders plain grouped notes}; do
    db="$WORK/$list-$rows.db"
    if [ "$list" = orders ]; then
      sql="$ROOT/bench/orders/orders.sql" layout="$ROOT/bench/orders/orders.xml"
      straightRun=("$BUILD/bench/orders-straight" "$db")
    else
      sql="$ROOT/bench/lists/lists.sql" layout="$ROOT/bench/lists/$list.xml"
      straightRun=("$BUILD/bench/lists-straight" "$list" "$db")
    fi
    { echo "CREATE TABLE wanted(n); INSERT INTO wanted VALUES($rows);"; cat "$sql"; } | sqlite3 "$db"
    straight=$(peak_kb "${straightRun[@]}" "$WORK/straight.pdf")
    report=$(peak_kb "$BUILD/examples/zreport-print" --db "$db" --layout "$layout" \
      --query "${QUERY[$list]}" --out "$WORK/report.pdf")
    pages=$(pdfinfo "$WORK/report.pdf" | awk '/^Pages:/ {print $2}')
    echo "$list, rows $rows, $pages pages: report peak ${report} KB, straight peak ${straight} KB," \
      "$(( (report - straight) / pages )) KB a page above the straight program;" \
      "PDF $(stat -c %s "$WORK/report.pdf") bytes against $(stat -c %s "$WORK/straight.pdf")"
    rm -f "$db" "$WORK"/*.pdf
    note_growth "$list" $((report - straight)) "$pages" " above the straight program"
  done
done
