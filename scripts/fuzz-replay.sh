#!/usr/bin/env bash
# Regression run of the fuzz targets: each runs every input of its committed
# corpus once (no fuzzing), so a crash once found stays found.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
cd "$ROOT"
FUZZ_BUILD="$(bash scripts/fuzz-build.sh)"
export FONTCONFIG_FILE="$FUZZ_BUILD/fonts.conf"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$ROOT/tests/fixtures/lsan.supp"

failed=0
for dir in fuzz/corpus/*/; do
  name="$(basename "$dir")"
  if ! "$FUZZ_BUILD/fuzz/$name" -runs=1 "$dir"* >"$FUZZ_BUILD/replay-$name.log" 2>&1; then
    echo "fuzz replay $name FAILED:"; tail -40 "$FUZZ_BUILD/replay-$name.log"; failed=1
  else
    echo "fuzz replay $name: $(ls "$dir" | wc -l) inputs ok"
  fi
done
exit $failed
