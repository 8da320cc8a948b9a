#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ with clang in their own build folder
# (build/fuzz), apart from the Debug build. Prints the folder.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
FUZZ_BUILD="${FUZZ_BUILD_DIR:-$ROOT/build/fuzz}"
# FUZZ_JOBS, else JOBS, else one job per processor.
JOBS="${FUZZ_JOBS:-${JOBS:-$(nproc)}}"
echo "Building the fuzz targets with $JOBS jobs" >&2
CC=clang CXX=clang++ cmake -S "$ROOT" -B "$FUZZ_BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Fuzz -DZR_FUZZ=ON \
  -DZR_WERROR="${ZR_WERROR:-OFF}" >/dev/null
cmake --build "$FUZZ_BUILD" -j"$JOBS" >&2
echo "$FUZZ_BUILD"
