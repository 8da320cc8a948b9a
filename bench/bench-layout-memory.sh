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

# shellcheck source=bench/memory-lib.sh
source "$ROOT/bench/memory-lib.sh"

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
    note_growth "$layout" "$peak" "$pages" ""
  done
done
