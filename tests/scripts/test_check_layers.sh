#!/usr/bin/env bash
# The layer checker on a small tree of its own, held to the real table: the
# allowed includes pass, and each include outside the table fails the run
# with its file, line and edge (and a loop it closes is named).
set -uo pipefail
checker="$1" table="$2"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
failed=0
check() {  # check WHAT EXPECTED-STATUS [TEXT...]: every TEXT must be in the output
  local what="$1" want="$2" got
  shift 2
  python3 "$checker" --root "$tmp" --table "$table" >"$tmp/out" 2>&1
  got=$?
  if [[ "$got" != "$want" ]]; then
    echo "FAIL $what: exit $got, expected $want"; cat "$tmp/out"; failed=1
  fi
  for text in "$@"; do
    if ! grep -qF -- "$text" "$tmp/out"; then
      echo "FAIL $what: missing: $text"; cat "$tmp/out"; failed=1
    fi
  done
}

mkdir -p "$tmp"/{LT,report,controls,charts,plot/language,interfaces}
echo '#pragma once' >"$tmp/LT/LString.h"
echo '#pragma once' >"$tmp/interfaces/I_ZReportEx.h"
printf '#include <string>\n#include "LT/LString.h"\n#include "interfaces/I_ZReportEx.h"\n' >"$tmp/report/ZReport.h"
printf '#include "LT/LString.h"\n' >"$tmp/plot/language/eval.h"
printf '#include "plot/language/eval.h"\n#include "LT/LString.h"\n' >"$tmp/charts/ZChartBridge.cpp"
printf '#include "eval.h"\n' >"$tmp/plot/language/parse.cpp"  # beside the file: the same folder
check "allowed includes" 0 "no folder loop"

printf '#include "LT/LString.h"\n\n#include "plot/language/eval.h"\n' >"$tmp/controls/ZControl_Chart.cpp"
check "the engine included outside the chart bridge" 1 \
  'controls/ZControl_Chart.cpp:3: controls -> plot ("plot/language/eval.h") is not an allowed edge'

rm "$tmp/controls/ZControl_Chart.cpp"
printf '// the foundation reaching up\n#include "report/ZReport.h"\n' >"$tmp/LT/LBad.cpp"
check "an include that closes a loop" 1 \
  'LT/LBad.cpp:2: LT -> report ("report/ZReport.h") is not an allowed edge' 'loop: LT <-> report'

exit $failed
