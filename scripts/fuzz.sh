#!/usr/bin/env bash
# Fuzzes every target of fuzz/ for the given seconds (default 60), at most
# FUZZ_PARALLEL (default JOBS, else 6) at once. FUZZ_RUNS stops a target after that
# many runs when it comes first; FUZZ_TARGETS (names, blank-separated)
# picks targets. New inputs go to build/fuzz/corpus/<target>,
# crashes to build/fuzz/crashes/<target>; the committed seeds stay as they
# are (copy a crash into fuzz/corpus/<target>/ beside its mend).
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
cd "$ROOT"
SECONDS_EACH="${1:-60}"
PARALLEL="${FUZZ_PARALLEL:-${JOBS:-6}}"

bash scripts/install-deps.sh
FUZZ_BUILD="$(bash scripts/fuzz-build.sh)"
export FONTCONFIG_FILE="$FUZZ_BUILD/fonts.conf"
# Images up to the decoders' pixel limit take 256 MB each: a small
# quarantine keeps the sanitizer's hold on freed ones within the RSS limit.
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:quarantine_size_mb=64"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$ROOT/tests/fixtures/lsan.supp"

run_one() {
  local name="$1" work="$FUZZ_BUILD/corpus/$1" crashes="$FUZZ_BUILD/crashes/$1/"
  mkdir -p "$work" "$crashes" "$FUZZ_BUILD/logs"
  local runs=()
  [[ -n "${FUZZ_RUNS:-}" ]] && runs=(-runs="$FUZZ_RUNS")
  if "$FUZZ_BUILD/fuzz/$name" -max_total_time="$SECONDS_EACH" "${runs[@]}" -rss_limit_mb=3072 -print_final_stats=1 \
      -artifact_prefix="$crashes" "$work" "fuzz/corpus/$name" >"$FUZZ_BUILD/logs/$name.log" 2>&1; then
    echo "$name: ok, $(grep -m1 -o 'stat::number_of_executed_units: *[0-9]*' "$FUZZ_BUILD/logs/$name.log" | grep -o '[0-9]*$') runs"
  else
    echo "$name: FAILED, see $FUZZ_BUILD/logs/$name.log and $crashes"
    return 1
  fi
}
export -f run_one
export FUZZ_BUILD SECONDS_EACH

status=0
echo ${FUZZ_TARGETS:-$(ls fuzz/corpus)} | tr ' ' '\n' | xargs -P "$PARALLEL" -I{} bash -c 'run_one {}' || status=1
exit $status
