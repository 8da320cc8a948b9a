#!/usr/bin/env bash
# Checks that the report and the straight cairo program put the same words
# at the same places on the same pages, for each list of bench/lists and the
# orders list of bench/orders: every
# word of `pdftotext -bbox` equal, its box within 0.05 pt. A few hundred rows
# reach several pages and group breaks.
#   bench/lists/check-lists.sh [ROWS]     (BUILD_DIR defaults to build/release)
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/../.." && pwd)"
BUILD="${BUILD_DIR:-$ROOT/build/release}"
ROWS="${1:-400}"
export FONTCONFIG_FILE="$ROOT/tests/fixtures/fonts.conf"
WORK="$(mktemp -d "${TMPDIR:-/tmp}/zr-check-lists-XXXXXX")"
trap 'rm -rf "$WORK"' EXIT

{ echo "CREATE TABLE wanted(n); INSERT INTO wanted VALUES($ROWS);"; cat "$ROOT/bench/lists/lists.sql"; } | sqlite3 "$WORK/lists.db"
{ echo "CREATE TABLE wanted(n); INSERT INTO wanted VALUES($ROWS);"; cat "$ROOT/bench/orders/orders.sql"; } | sqlite3 "$WORK/orders.db"
declare -A QUERY=(
  [plain]="SELECT id, customer, item, qty FROM lines"
  [grouped]="SELECT id, region, customer, qty, price FROM lines"
  [notes]="SELECT id, customer, note FROM lines"
  [orders]="SELECT id, category, customer, product, qty, amount FROM orders")
status=0
for list in plain grouped notes orders; do
  if [ "$list" = orders ]; then
    db="$WORK/orders.db" layout="$ROOT/bench/orders/orders.xml" straight=("$BUILD/bench/orders-straight")
  else
    db="$WORK/lists.db" layout="$ROOT/bench/lists/$list.xml" straight=("$BUILD/bench/lists-straight" "$list")
  fi
  "$BUILD/examples/zreport-print" --db "$db" --layout "$layout" \
    --query "${QUERY[$list]}" --out "$WORK/report.pdf" >/dev/null
  "${straight[@]}" "$db" "$WORK/straight.pdf" >/dev/null
  pdftotext -bbox "$WORK/report.pdf" "$WORK/report.html"
  pdftotext -bbox "$WORK/straight.pdf" "$WORK/straight.html"
  if python3 - "$list" "$WORK/report.html" "$WORK/straight.html" <<'PY'
import re, sys
name, report, straight = sys.argv[1:]
def words(path):
    pages, out = 0, []
    for line in open(path, encoding="utf-8"):
        if "<page " in line:
            pages += 1
        m = re.search(r'<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">(.*)</word>', line)
        if m:
            out.append((pages, m.group(5), tuple(float(v) for v in m.group(1, 2, 3, 4))))
    return pages, out
rp, rw = words(report)
sp, sw = words(straight)
faults = []
if rp != sp:
    faults.append(f"{rp} pages against {sp}")
if len(rw) != len(sw):
    faults.append(f"{len(rw)} words against {len(sw)}")
for a, b in zip(rw, sw):
    if a[0] != b[0] or a[1] != b[1] or max(abs(x - y) for x, y in zip(a[2], b[2])) > 0.05:
        faults.append(f"page {a[0]} {a[1]!r} {a[2]} against page {b[0]} {b[1]!r} {b[2]}")
        break
if faults:
    print(f"{name}: " + "; ".join(faults))
    sys.exit(1)
print(f"{name}: {rp} pages, {len(rw)} words in the same places")
PY
  then :; else status=1; fi
done
exit $status
