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

# The peak resident set of a command in KB, its output dropped.
peak_kb() {
  python3 - "$@" <<'PY'
import os, sys
pid = os.fork()
if pid == 0:
    fd = os.open(os.devnull, os.O_WRONLY)
    os.dup2(fd, 1)
    os.execv(sys.argv[1], sys.argv[1:])
_, status, usage = os.wait4(pid, 0)
if os.waitstatus_to_exitcode(status) != 0:
    sys.exit("failed: " + " ".join(sys.argv[1:]))
print(usage.ru_maxrss)
PY
}

declare -A FIRST=()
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
    excess=$((report - straight))
    if [ -z "${FIRST[$list]:-}" ]; then
      FIRST[$list]="$excess $pages"
    else
      read -r firstExcess firstPages <<<"${FIRST[$list]}"
      if [ "$pages" -gt "$firstPages" ]; then
        awk -v list="$list" -v e0="$firstExcess" -v p0="$firstPages" -v e1="$excess" -v p1="$pages" \
          'BEGIN { printf "%s: %.2f KB a page above the straight program between %d and %d pages\n", list, (e1 - e0) / (p1 - p0), p0, p1 }'
      fi
    fi
  done
done
