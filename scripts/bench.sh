#!/usr/bin/env bash
# Builds Release and runs every benchmark program (by hand or in review, not in CI).
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
cd "$ROOT"
bash scripts/install-deps.sh
BUILD="${BUILD_DIR:-$ROOT/build/release}"
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release
JOBS="${JOBS:-$(nproc)}"
echo "Building with $JOBS jobs (JOBS)"
cmake --build "$BUILD" -j"$JOBS"
export FONTCONFIG_FILE="$BUILD/fonts.conf"
# The connector and tunnel benchmarks read from the same servers as the tests.
source scripts/services.sh
zr_services_trap
zr_services_start
source scripts/ssh-service.sh
zr_ssh_service_start "$BUILD/ssh-service"
for b in "$BUILD"/bench/bench_*; do
  [[ -x "$b" ]] || continue
  echo "== $(basename "$b")"
  "$b" "$@"
done
