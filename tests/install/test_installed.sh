#!/usr/bin/env bash
# test_installed.sh BUILD_DIR SAMPLE_DIR CXX [FLAGS]
# Installs the build into a temporary prefix and checks what is there: the
# libraries with their SONAME, headers only under include/zreport, no
# private header, test or benchmark file. Then a host program, copied out of
# the tree, is built against the prefix twice, with find_package and with
# pkg-config, and each build prints a two-page PDF from an SQLite file made
# here; pdfinfo counts the pages. FLAGS are the compiler flags the library
# was built with that a host must share (the sanitizers of a Debug build).
set -euo pipefail
build=$1 sample=$2 cxx=$3 flags=${4:-}
here="$(cd "$(dirname "$0")" && pwd)"
for tool in cmake pkg-config pdfinfo sqlite3 readelf; do
  command -v "$tool" >/dev/null || { echo "tool missing: $tool"; exit 1; }
done
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
prefix="$tmp/prefix"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

cmake --install "$build" --prefix "$prefix" >"$tmp/install.log"
(cd "$prefix" && find . -type f -o -type l | sed 's#^\./##' | LC_ALL=C sort) >"$tmp/installed"
echo "installed under the prefix:"
sed 's/^/  /' "$tmp/installed"

libdir="$(dirname "$(cd "$prefix" && find . -name libzreport.so | sed 's#^\./##')")"
for lib in zshared zkernel zclient zreport; do
  soname="$(readelf -d "$prefix/$libdir/lib$lib.so" | sed -nE 's/.*\(SONAME\).*\[(.*)\]/\1/p')"
  [[ "$soname" =~ ^lib$lib\.so\.[0-9]+(\.[0-9]+)*$ ]] || fail "lib$lib.so: SONAME '$soname'"
  [[ -e "$prefix/$libdir/$soname" ]] || fail "lib$lib.so: $soname not installed"
done
[[ -x "$prefix/bin/zreport-print" ]] || fail "zreport-print not installed"
"$prefix/bin/zreport-print" --help >"$tmp/help" || fail "zreport-print --help failed"
grep -q -- '--connection' "$tmp/help" || fail "zreport-print --help: $(cat "$tmp/help")"
# Only public headers, each under include/zreport/ with its folder.
grep -E '(_p\.h|_Private\.cpp|(^|/)(tests?|bench|fuzz)/|(^|/)(test|bench|fuzz)_[^/]*$|\.cpp$)' "$tmp/installed" &&
  fail "private, test or benchmark files installed (above)"
grep -E '\.h$' "$tmp/installed" | grep -vE '^include/zreport/(LT|interfaces|report|controls|data|host)/' &&
  fail "headers outside include/zreport/<folder>/ (above)"
grep -qx 'include/zreport/interfaces/I_ZReportEx.h' "$tmp/installed" || fail "interfaces/I_ZReportEx.h not installed"

# The data: the sample layout's products, as many as fill two pages.
db="$tmp/shop.db"
sqlite3 "$db" <<'SQL'
CREATE TABLE categories(id INTEGER PRIMARY KEY, name TEXT NOT NULL);
INSERT INTO categories VALUES (1, 'Fasteners'), (2, 'Garden');
CREATE TABLE products(id INTEGER PRIMARY KEY, category_id INTEGER NOT NULL, name TEXT NOT NULL,
                      unit_price REAL NOT NULL, in_stock INTEGER NOT NULL);
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 60)
INSERT INTO products SELECT i, 1 + i % 2, printf('Item %03d', i), i * 1.25, i * 3 FROM n;
SQL
query="$(cat "$sample/inventory-query.sql")"

check_pdf() {  # check_pdf HOW PROGRAM
  local how=$1 program=$2 out="$tmp/$1.pdf"
  if ! "$program" "$db" "$sample/inventory.xml" "$query" "$out" >"$tmp/$how.out" 2>&1; then
    fail "$how: the host program failed: $(cat "$tmp/$how.out")"
    return
  fi
  local pages
  pages="$(pdfinfo "$out" | sed -nE 's/^Pages: +([0-9]+)$/\1/p')"
  [[ "$pages" == 2 ]] && echo "$how: 2 pages" || fail "$how: pdfinfo says '$pages' pages"
}

# The host's own tree, outside the source tree.
cp -r "$here/host" "$tmp/host"

cmake -S "$tmp/host" -B "$tmp/cmake-build" -G Ninja -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_CXX_COMPILER="$cxx" \
  -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="$flags" >"$tmp/cmake-configure.log" 2>&1 ||
  { cat "$tmp/cmake-configure.log"; fail "find_package: configure failed"; }
if cmake --build "$tmp/cmake-build" >"$tmp/cmake-build.log" 2>&1; then
  check_pdf find_package "$tmp/cmake-build/print-report"
else
  cat "$tmp/cmake-build.log"; fail "find_package: build failed"
fi

export PKG_CONFIG_PATH="$prefix/$libdir/pkgconfig"
# shellcheck disable=SC2046,SC2086
if $cxx $flags -o "$tmp/print-report-pc" "$tmp/host/print-report.cpp" $(pkg-config --cflags --libs zreport) \
    -Wl,-rpath,"$prefix/$libdir" >"$tmp/pc-build.log" 2>&1; then
  check_pdf pkg-config "$tmp/print-report-pc"
else
  cat "$tmp/pc-build.log"; fail "pkg-config: build failed"
fi

[[ $failures == 0 ]] || { echo "$failures failure(s)"; exit 1; }
