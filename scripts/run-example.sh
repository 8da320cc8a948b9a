#!/usr/bin/env bash
# The main job end to end: installs what is missing, builds Release, and
# prints the sample report to PDF the way a host does: the report "Stock
# list" asked for by name from the sample project (made at build time from
# examples/sample/inventory.xml and inventory-query.sql), its data from an
# SQLite database made from examples/sample/inventory.sql. Extra arguments go
# to the example program, e.g. scripts/run-example.sh --type png --pages 2 --out page2.png
# Paths in the arguments (--out page2.png) are the caller's: the script
# stays in the caller's folder.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"

bash "$ROOT/scripts/install-deps.sh"

BUILD="${BUILD_DIR:-$ROOT/build/release}"
cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
JOBS="${JOBS:-$(nproc)}"
echo "Building with $JOBS jobs (JOBS)" >&2
cmake --build "$BUILD" -j"$JOBS" --target zreport-print zreport_sample

SAMPLE="$BUILD/examples/sample"
OUT="$BUILD/examples/stock-list.pdf"
"$BUILD/examples/zreport-print" \
  --project "$SAMPLE/inventory.zsp" \
  --report "Stock list" \
  --connection "sqlite://$SAMPLE/inventory.db" \
  --out "$OUT" "$@"

for arg in "$@"; do
  case $arg in
    --out | --out=* | -o) exit 0 ;;
  esac
done
echo "The sample report is in $OUT"
