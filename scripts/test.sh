#!/usr/bin/env bash
# The test command: installs what is missing, builds Debug with ASan+UBSan,
# replays the fuzz corpora, starts the database servers the connector tests
# use (scripts/services.sh) and the sshd of the tunnel tests
# (scripts/ssh-service.sh), all on 127.0.0.1 and stopped on exit, and runs
# ctest in parallel.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
cd "$ROOT"

bash scripts/install-deps.sh

# Which folder may include which (scripts/layers.txt): before anything is built.
python3 scripts/check-layers.py

BUILD="${BUILD_DIR:-$ROOT/build/debug}"
JOBS="${JOBS:-$(nproc)}"
export JOBS
echo "Building and testing with $JOBS jobs (JOBS)"

# Warnings are errors here, and in the fuzz build that the replay makes.
export ZR_WERROR=ON
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DZR_WERROR=ON
cmake --build "$BUILD" -j"$JOBS"

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:strict_string_checks=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export FONTCONFIG_FILE="$BUILD/fonts.conf"

# Every fuzz corpus once, in the clang fuzz build (build/fuzz): a crash
# once found stays found.
bash scripts/fuzz-replay.sh

source scripts/services.sh
zr_services_trap
zr_services_start

# sshd for the tunnel tests; after the database servers, whose ports it forwards to.
source scripts/ssh-service.sh
zr_ssh_service_start "$BUILD/ssh-service"

ctest --test-dir "$BUILD" --output-on-failure -j"$JOBS" --timeout 600 </dev/null

