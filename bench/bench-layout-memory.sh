#!/usr/bin/env bash
# Peak memory of printing layouts whose controls are not text alone, at two
# row counts or more (default 10000 50000): the ledger of bench/layouts (a
# check box a row, bordered cells, patterns) and the thumbnail list (a PNG
# from a BLOB on every row). Prints each run's peak resident set and the
# growth a page between the first row count and the last: what a page far
# behind keeps of such controls, with the row cache that holds the data
# (and what SQLite caches of the larger database).
# Run after a Release build:
#   bench/bench-layout-memory.sh [ROWS...]   (BUILD_DIR defaults to build/release)
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="${BUILD_DIR:-$ROOT/build/release}"
export FONTCONFIG_FILE="$BUILD/fonts.conf"
WORK="$(mktemp -d "${TMPDIR:-/tmp}/zr-bench-layout-memory-XXXXXX")"
trap 'rm -rf "$WORK"' EXIT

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

# ROWS rows of items(id, name, thumb): eight 48 x 48 PNGs of noise that
# compress little, one of them a row.
make_thumbs() {
  python3 - "$1" "$2" <<'PY'
import sqlite3, struct, sys, zlib
def png(seed):
    rows = b"".join(b"\0" + bytes(v for x in range(48) for v in ((x * seed + y * 7) % 256, (x + y * seed) % 256, seed * 13 % 256))
                    for y in range(48))
    chunk = lambda kind, data: struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", 48, 48, 8, 2, 0, 0, 0)) + \
        chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b"")
pictures = [png(seed) for seed in range(3, 11)]
db = sqlite3.connect(sys.argv[2])
db.execute("CREATE TABLE items(id INTEGER PRIMARY KEY, name TEXT, thumb BLOB)")
db.executemany("INSERT INTO items VALUES (?, ?, ?)",
               ((i, "Item %d" % i, pictures[i % 8]) for i in range(1, int(sys.argv[1]) + 1)))
db.commit()
PY
}

[ $# -gt 0 ] || set -- 10000 50000
declare -A FIRST=()
for rows in "$@"; do
  for layout in ledger thumbs; do
    db="$WORK/$layout-$rows.db"
    if [ "$layout" = ledger ]; then
      { echo "CREATE TABLE wanted(n); INSERT INTO wanted VALUES($rows);"; cat "$ROOT/bench/layouts/ledger.sql"; } | sqlite3 "$db"
      query="SELECT * FROM ledger"
    else
      make_thumbs "$rows" "$db"
      query="SELECT id, name, thumb FROM items"
    fi
    peak=$(peak_kb "$BUILD/examples/zreport-print" --db "$db" --layout "$ROOT/bench/layouts/$layout.xml" \
      --query "$query" --out "$WORK/report.pdf")
    pages=$(pdfinfo "$WORK/report.pdf" | awk '/^Pages:/ {print $2}')
    echo "$layout, rows $rows, $pages pages: peak ${peak} KB"
    rm -f "$db" "$WORK/report.pdf"
    if [ -z "${FIRST[$layout]:-}" ]; then
      FIRST[$layout]="$peak $pages"
    else
      read -r firstPeak firstPages <<<"${FIRST[$layout]}"
      if [ "$pages" -gt "$firstPages" ]; then
        awk -v name="$layout" -v m0="$firstPeak" -v p0="$firstPages" -v m1="$peak" -v p1="$pages" \
          'BEGIN { printf "%s: %.2f KB a page between %d and %d pages\n", name, (m1 - m0) / (p1 - p0), p0, p1 }'
      fi
    fi
  done
done
