#!/usr/bin/env bash
# check-example.sh PROGRAM DATABASE SAMPLE_DIR OUT_DIR
# Prints the sample report with the example program to every output format
# and checks each file with a tool that knows the format. A4 is 840 x 1188
# preview pixels at zoom 100 and 595 x 841 points on paper (595 x 842, the
# named A4 media, in PostScript).
set -euo pipefail
program=$1 db=$2 sample=$3 out=$4
rm -rf "$out" && mkdir -p "$out"
for tool in qpdf pdfinfo pdftotext gs rsvg-convert xmllint identify tiffinfo; do
  command -v "$tool" >/dev/null || { echo "checker tool missing: $tool"; exit 1; }
done

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
expect_eq() { [[ "$1" == "$2" ]] || fail "$3: got '$1', expected '$2'"; }
expect_in() { [[ "$1" == *"$2"* ]] || fail "$3: '$2' not in: $1"; }

print() {  # print OUTPUT [options...]
  local file=$1
  shift
  "$program" --db "$db" --layout "$sample/inventory.xml" --query-file "$sample/inventory-query.sql" \
    --out "$out/$file" "$@" >"$out/$file.stdout" 2>"$out/$file.stderr" ||
    fail "printing $file: $(cat "$out/$file.stderr")"
}

# PDF: the whole report on A4, its page footers numbered.
print stock.pdf
qpdf --check "$out/stock.pdf" >/dev/null || fail "qpdf rejects stock.pdf"
info=$(pdfinfo "$out/stock.pdf")
expect_in "$info" "Pages:           3" "PDF page count"
expect_in "$info" "595 x 841 pts" "PDF paper"
for page in 1 2 3; do
  expect_in "$(pdftotext -f $page -l $page "$out/stock.pdf" -)" "Page $page of 3" "footer of page $page"
done
expect_in "$(pdftotext -f 1 -l 1 "$out/stock.pdf" -)" "Fasteners" "first group on page 1"
expect_in "$(cat "$out/stock.pdf.stdout")" "pages 1 to 3 of 3" "the program's summary"

# XMP metadata when the layout asks for it.
sed 's|<name value="Stock list"/>|<name value="Stock list"/><xmp_data value="1"/>|' "$sample/inventory.xml" \
  >"$out/xmp.xml"
"$program" -d "$db" -l "$out/xmp.xml" --query-file "$sample/inventory-query.sql" -o "$out/xmp.pdf" \
  >/dev/null 2>"$out/xmp.stderr" || fail "printing xmp.pdf: $(cat "$out/xmp.stderr")"
qpdf --check "$out/xmp.pdf" >/dev/null || fail "qpdf rejects xmp.pdf"
expect_in "$(pdfinfo -meta "$out/xmp.pdf")" "FROM products p JOIN categories c" "XMP query"
expect_eq "$(pdfinfo -meta "$out/stock.pdf" | grep -c xmpmeta || true)" "0" "no XMP unless asked"

# PostScript: three pages of A4.
print stock.ps
expect_eq "$(gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=bbox "$out/stock.ps" 2>&1 | grep -c '^%%BoundingBox')" \
  "3" "PostScript pages"
gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=png16m -r72 -dFirstPage=2 -dLastPage=2 -o "$out/ps-2.png" \
  "$out/stock.ps" || fail "gs cannot render stock.ps"
# cairo gives a page within a point of A4 the A4 media size itself.
expect_eq "$(identify -format '%w %h' "$out/ps-2.png")" "595 842" "PostScript paper"

# HTML: every page in one document.
print stock.html
xmllint --html --noout "$out/stock.html" 2>/dev/null || fail "xmllint rejects stock.html"
html=$(xmllint --html --xpath 'string(/)' "$out/stock.html" 2>/dev/null)
expect_in "$html" "Page 3 of 3" "HTML holds the last page"

# One-page formats at full and half preview size.
for zoom in 100 50; do
  w=$((840 * zoom / 100)) h=$((1188 * zoom / 100))
  for file in p2.png p2.jpg p2.bmp p2.tif; do
    print "$zoom-$file" --pages 2 --zoom $zoom
    expect_eq "$(identify -format '%w %h' "$out/$zoom-$file")" "$w $h" "$file at zoom $zoom"
  done
  expect_in "$(tiffinfo "$out/$zoom-p2.tif" 2>&1)" "Image Width: $w Image Length: $h" "TIFF at zoom $zoom"
  print "$zoom-p1.svg" --zoom $zoom
  rsvg-convert -d 72 -p 72 -o "$out/$zoom-svg.png" "$out/$zoom-p1.svg" || fail "rsvg-convert rejects the SVG"
  expect_eq "$(identify -format '%w %h' "$out/$zoom-svg.png")" "$w $h" "SVG at zoom $zoom"
done

# The recorded drawing of the pages, joined.
print stock.rec
expect_eq "$(head -1 "$out/stock.rec")" "%LRecordDC" "recorded drawing header"
expect_eq "$(grep -c '^/newpage$' "$out/stock.rec")" "2" "recorded drawing pages"

# The command line: help, usage errors (2) and failures (1).
status() { set +e; "$@" >"$out/cli.out" 2>"$out/cli.err"; echo $?; set -e; }
expect_eq "$(status "$program" --help)" "0" "--help"
expect_in "$(cat "$out/cli.out")" "Usage: zreport-print" "--help text"
expect_eq "$(status "$program")" "2" "no arguments"
expect_in "$(cat "$out/cli.err")" "--db is missing" "no arguments"
expect_eq "$(status "$program" -d "$db" -l "$sample/inventory.xml" -q 'SELECT 1' -o x.doc)" "2" "unknown extension"
expect_eq "$(status "$program" -d "$out/none.db" -l "$sample/inventory.xml" -q 'SELECT 1' -o "$out/x.pdf")" "1" \
  "missing database"
expect_in "$(cat "$out/cli.err")" "no database file" "missing database"
expect_eq "$(status "$program" -d "$db" -l "$sample/inventory.xml" --query-file "$sample/inventory-query.sql" \
  -o "$out/x.png" --pages 9)" "1" "page past the end"
expect_in "$(cat "$out/cli.err")" "page 9 is not a page of the report: it has 3 pages" "page past the end"
expect_eq "$(status "$program" -d "$db" -l "$sample/inventory.xml" --query-file "$sample/inventory-query.sql" \
  -o "$out/no/such/dir/x.pdf")" "1" "unwritable output"
expect_in "$(cat "$out/cli.err")" "cannot be written" "unwritable output"
expect_eq "$(status "$program" -d "$db" -l "$sample/inventory.xml" -q 'SELECT nothing FROM nowhere' \
  -o "$out/x.pdf")" "1" "bad query"

if ((failures)); then
  echo "$failures check(s) failed; files in $out"
  exit 1
fi
echo "all checks passed"
