#!/usr/bin/env bash
# Builds Release and runs every benchmark program (by hand or in review, not in CI).
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
cd "$ROOT"
bash scripts/install-deps.sh
BUILD="${BUILD_DIR:-$ROOT/build/release}"
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build "$BUILD" -j"$(nproc)"
export FONTCONFIG_FILE="$ROOT/tests/fixtures/fonts.conf"
# The servers the data-source and tunnel benchmarks read (stopped on exit).
source scripts/services.sh
trap zr_services_stop EXIT
zr_services_start
source scripts/ssh-service.sh
zr_ssh_service_start "$BUILD/ssh-service"
for b in "$BUILD"/bench/bench_*; do
  [[ -x "$b" ]] || continue
  echo "== $(basename "$b")"
  "$b" "$@"
done
