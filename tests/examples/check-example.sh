#!/usr/bin/env bash
# check-example.sh PROGRAM DATABASE SAMPLE_DIR OUT_DIR PROJECT
# Prints the sample report with the example program from the sample project
# by report name, and from its layout file to every output format, and
# checks each file with a tool that knows the format. A4 is 840 x 1188
# preview pixels at zoom 100 and 595 x 841 points on paper (595 x 842, the
# named A4 media, in PostScript).
set -euo pipefail
program=$1 db=$2 sample=$3 out=$4 project=$5
rm -rf "$out" && mkdir -p "$out"
for tool in qpdf pdfinfo pdftotext gs rsvg-convert xmllint identify tiffinfo sqlite3; do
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

print_project() {  # print_project OUTPUT [options...]
  local file=$1
  shift
  "$program" --project "$project" --report "Stock list" --connection "sqlite://$db" \
    --out "$out/$file" "$@" >"$out/$file.stdout" 2>"$out/$file.stderr" ||
    fail "printing $file from the project: $(cat "$out/$file.stderr")"
}

# The product rows a PDF shows, as "id|name|price|stock", in print order.
printed_rows() {
  pdftotext -layout "$1" - | sed -E 's/^ +//; s/ +$//' |
    sed -nE 's/^([0-9]+) +(.*[^ ]) +([0-9,]+\.[0-9]{2}) +([0-9]+)$/\1|\2|\3|\4/p' | tr -d ,
}
# The rows sqlite3 gives for the sample query, grouped by category and
# sorted by name as the layout asks, optionally restricted by a condition.
tool_rows() {
  sqlite3 -separator '|' "$db" "SELECT p.id, p.name, printf('%.2f', p.unit_price), p.in_stock
    FROM products p JOIN categories c ON c.id = p.category_id WHERE ${1:-1} ORDER BY c.name, p.name"
}
# The category headings a PDF shows, and those sqlite3 expects.
printed_groups() { pdftotext -layout "$1" - | sed -E 's/^ +//; s/ +$//' | grep -x -F -f <(sqlite3 "$db" "SELECT name FROM categories"); }
tool_groups() {
  sqlite3 "$db" "SELECT DISTINCT c.name FROM products p JOIN categories c ON c.id = p.category_id ORDER BY c.name"
}
# The text of a PDF without the print date.
undated_text() { pdftotext -layout "$1" - | grep -v 'Printed '; }

# PDF: the whole report on A4, its page footers numbered, first by report
# name from the project (the main road), then from the layout file.
for road in project stock; do
  if [[ $road == project ]]; then print_project project.pdf; else print stock.pdf; fi
  pdf="$out/$road.pdf"
  qpdf --check "$pdf" >/dev/null || fail "qpdf rejects $road.pdf"
  info=$(pdfinfo "$pdf")
  expect_in "$info" "Pages:           3" "$road: PDF page count"
  expect_in "$info" "595 x 841 pts" "$road: PDF paper"
  for page in 1 2 3; do
    expect_in "$(pdftotext -f $page -l $page "$pdf" -)" "Page $page of 3" "$road: footer of page $page"
  done
  expect_in "$(pdftotext -f 1 -l 1 "$pdf" -)" "Fasteners" "$road: first group on page 1"
  expect_eq "$(printed_rows "$pdf")" "$(tool_rows)" "$road: the rows sqlite3 gives, in order"
  expect_eq "$(printed_groups "$pdf")" "$(tool_groups)" "$road: the category headings"
  expect_in "$(cat "$pdf.stdout")" "pages 1 to 3 of 3" "$road: the program's summary"
done
[[ "$(undated_text "$out/project.pdf")" == "$(undated_text "$out/stock.pdf")" ]] ||
  fail "the project and the layout file print different text"

# The caller's query replaces the one the project's report names.
print_project paint.pdf --query "SELECT p.id, c.name AS category, p.name, p.unit_price, p.in_stock
  FROM products p JOIN categories c ON c.id = p.category_id WHERE c.name = 'Paint'"
qpdf --check "$out/paint.pdf" >/dev/null || fail "qpdf rejects paint.pdf"
expect_eq "$(printed_rows "$out/paint.pdf")" "$(tool_rows "c.name = 'Paint'")" "the caller's query"
expect_eq "$(printed_groups "$out/paint.pdf")" "Paint" "the caller's query: one group"

# XMP metadata when the layout asks for it.
sed 's|<name value="Stock list"/>|<name value="Stock list"/><xmp_data value="1"/>|' "$sample/inventory.xml" \
  >"$out/xmp.xml"
# SQLite has no "FOR XML AUTO" for the metadata's data: the report logs the
# failed internal query and the exit status tells.
set +e
"$program" -d "$db" -l "$out/xmp.xml" --query-file "$sample/inventory-query.sql" -o "$out/xmp.pdf" \
  >/dev/null 2>"$out/xmp.stderr"
expect_eq "$?" "4" "xmp.pdf: the failed metadata query is reported"
set -e
expect_in "$(cat "$out/xmp.stderr")" 'near "FOR": syntax error' "xmp.pdf: the metadata query's error"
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
expect_in "$(cat "$out/cli.err")" "give --project, --report and --connection, or --db and --layout" "no arguments"
expect_eq "$(status "$program" -l "$sample/inventory.xml" -q 'SELECT 1' -o "$out/x.pdf")" "2" "no database"
expect_in "$(cat "$out/cli.err")" "--db is missing" "no database"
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

# The same for the project road.
expect_eq "$(status "$program" -P "$project" -r Nope -c "sqlite://$db" -o "$out/x.pdf")" "1" "unknown report"
expect_in "$(cat "$out/cli.err")" 'the project has no report "Nope"; its reports: "Stock list"' "unknown report"
expect_eq "$(status "$program" -P "$out/none.zsp" -r "Stock list" -c "sqlite://$db" -o "$out/x.pdf")" "1" \
  "missing project"
expect_in "$(cat "$out/cli.err")" "no project file" "missing project"
cp "$db" "$out/copy.db"
expect_eq "$(status "$program" -P "$out/copy.db" -r "Stock list" -c "sqlite://$db" -o "$out/x.pdf")" "1" \
  "a database that is no project"
expect_in "$(cat "$out/cli.err")" "is not a project file" "a database that is no project"
cmp -s "$db" "$out/copy.db" || fail "a database given as the project was changed"
expect_eq "$(status "$program" -P "$project" -r "Stock list" -o "$out/x.pdf")" "2" "no connection"
expect_in "$(cat "$out/cli.err")" "--connection is missing" "no connection"
expect_eq "$(status "$program" -P "$project" -r "Stock list" -c "sqlite://$db" -l "$sample/inventory.xml" \
  -o "$out/x.pdf")" "2" "project and layout"
expect_eq "$(status "$program" -P "$project" -r "Stock list" -c "nosuch://$db" -o "$out/x.pdf")" "1" \
  "unknown scheme"
expect_eq "$(status "$program" -P "$project" -r "Stock list" -c "sqlite://$out/none.db" -o "$out/x.pdf")" "1" \
  "missing database"
[[ ! -e "$out/none.db" ]] || fail "a missing database was created"

# --help names every connection-string form with an example, the SSH keys
# and every exit status.
status "$program" --help >/dev/null
help=$(cat "$out/cli.out")
for form in "mssql://host=" "mysql://host=" "odbc://dsn=" "postgresql://host=" "sqlite:///" "zelkor:///" \
  "zserver://host=" "zsqlite_local:///" "zsqlite_server://host=" ssh=true ssh_host= ssh_port= ssh_user= \
  ssh_password= ssh_key_path= ssh_passphrase= ssh_host_key= ssh_known_hosts= "4 printed, but the report logged"; do
  expect_in "$help" "$form" "--help"
done

# A URL where the library takes key=value pairs is refused with the form to
# use, and a password in it is not echoed.
for url in "postgresql://127.0.0.1:1/x" "mysql://u:s3cret@host:3306/db" "mssql://sa@db/shop"; do
  scheme=${url%%//*}//
  expect_eq "$(status "$program" -P "$project" -r "Stock list" -c "$url" -o "$out/x.pdf")" "2" "URL $url"
  expect_in "$(cat "$out/cli.err")" "$scheme takes key=value pairs, not a URL; for example ${scheme}host=" "URL $url"
  [[ "$(cat "$out/cli.err")" != *s3cret* ]] || fail "the password of $url was echoed"
done

# Long options with "=", and page ranges open at the end.
"$program" --db="$db" --layout="$sample/inventory.xml" --query-file="$sample/inventory-query.sql" \
  --out="$out/eq.pdf" --pages=2- >"$out/eq.stdout" 2>"$out/eq.stderr" || fail "options with =: $(cat "$out/eq.stderr")"
expect_in "$(pdfinfo "$out/eq.pdf" 2>&1)" "Pages:           2" "--pages=2-"
expect_in "$(cat "$out/eq.stdout")" "pages 2 to 3 of 3" "--pages=2-"
expect_eq "$(status "$program" -d "$db" -l "$sample/inventory.xml" -q 'SELECT 1' -o "$out/x.pdf" --log=yes)" "2" \
  "a flag with a value"
expect_in "$(cat "$out/cli.err")" "--log takes no value" "a flag with a value"
expect_eq "$(status "$program" -d "$db" -l "$sample/inventory.xml" -q 'SELECT 1' --out=)" "2" "--out="
expect_in "$(cat "$out/cli.err")" "--out needs a value" "--out="

# Page values that are no pages say what is wrong with them.
for pages in "-1|pages count from 1, not below" "0|pages count from 1, not from 0" "x|not a page number" \
  "3-2|the last page comes before the first"; do
  expect_eq "$(status "$program" -d "$db" -l "$sample/inventory.xml" -q 'SELECT 1' -o "$out/x.pdf" \
    --pages "${pages%%|*}")" "2" "--pages ${pages%%|*}"
  expect_in "$(cat "$out/cli.err")" "--pages \"${pages%%|*}\": ${pages#*|}; give N, A-B" "--pages ${pages%%|*}"
done

# "-" is standard output; the summary then goes to standard error.
to_stdout() {  # to_stdout FILE [options...]
  local file=$1
  shift
  "$program" -d "$db" -l "$sample/inventory.xml" --query-file "$sample/inventory-query.sql" -o - "$@" \
    >"$out/$file" 2>"$out/$file.stderr" || fail "printing $file to standard output: $(cat "$out/$file.stderr")"
}
to_stdout stdout.png -t png -p 2
expect_eq "$(identify -format '%w %h' "$out/stdout.png")" "840 1188" "PNG on standard output"
expect_in "$(cat "$out/stdout.png.stderr")" "wrote standard output (PNG, page 2 of 3)" "summary on standard error"
to_stdout stdout.pdf -t pdf
qpdf --check "$out/stdout.pdf" >/dev/null || fail "qpdf rejects the PDF from standard output"
expect_in "$(pdfinfo "$out/stdout.pdf")" "Pages:           3" "PDF on standard output"
to_stdout stdout.rec -t record -p 3
expect_eq "$(head -1 "$out/stdout.rec")" "%LRecordDC" "one recorded page on standard output"
expect_eq "$(status "$program" -d "$db" -l "$sample/inventory.xml" -q 'SELECT 1' -o -)" "2" "- without --type"
expect_in "$(cat "$out/cli.err")" "give --type" "- without --type"
expect_eq "$(status "$program" -d "$db" -l "$sample/inventory.xml" --query-file "$sample/inventory-query.sql" \
  -o - -t record)" "2" "several recorded pages on standard output"
expect_in "$(cat "$out/cli.err")" "one page at a time" "several recorded pages on standard output"

# --db is read-only unless --writable: a query cannot change the file.
cp "$db" "$out/readonly.db"
expect_eq "$(status "$program" -d "$out/readonly.db" -l "$sample/inventory.xml" -q 'DELETE FROM products' \
  -o "$out/x.pdf")" "1" "a query that writes"
expect_in "$(cat "$out/cli.err")" "readonly" "a query that writes"
cmp -s "$db" "$out/readonly.db" || fail "a query changed a --db file opened read-only"
status "$program" -d "$out/readonly.db" -l "$sample/inventory.xml" -q 'DELETE FROM products' -o "$out/x.pdf" \
  --writable >/dev/null
expect_eq "$(sqlite3 "$out/readonly.db" 'SELECT count(*) FROM products')" "0" "--writable lets the query write"
expect_eq "$(status "$program" -P "$project" -r "Stock list" -c "sqlite://$db" -o "$out/x.pdf" --writable)" "2" \
  "--writable without --db"

# A report that logged errors is written, its errors are on standard
# error, and the exit status says so.
query=$(cat "$sample/inventory-query.sql")
for case in "${query%;*}; SELECT 1|syntax error" "SELECT p.id FROM products p|not found"; do
  expect_eq "$(status "$program" -d "$db" -l "$sample/inventory.xml" -q "${case%|*}" -o "$out/logged.pdf")" "4" \
    "logged errors: ${case#*|}"
  expect_in "$(cat "$out/cli.err")" "${case#*|}" "logged errors: the entry"
  expect_in "$(cat "$out/cli.err")" "the report logged errors" "logged errors: the message"
  [[ -s "$out/logged.pdf" ]] || fail "logged errors: the output was not written"
done

# A report cut at its page limit: the pages it made are written, its error
# entry is on standard error, and the exit status says pages are missing.
sed 's|<name value="Stock list"/>|<name value="Stock list"/><max_pages value="2"/>|' "$sample/inventory.xml" \
  >"$out/limited.xml"
grep -q 'max_pages' "$out/limited.xml" || fail "the limited layout was not made"
expect_eq "$(status "$program" -d "$db" -l "$out/limited.xml" --query-file "$sample/inventory-query.sql" \
  -o "$out/limited.pdf")" "3" "a report stopped at its page limit"
expect_in "$(cat "$out/cli.err")" "Page generation stopped: Pages limit reached" "the limit's log entry"
expect_in "$(cat "$out/cli.err")" "stopped early" "the limit's message"
expect_in "$(pdfinfo "$out/limited.pdf")" "Pages:           2" "the pages made before the limit"

# A SQLite report never loads a server's client library, nor the transfer
# library: those are opened when a connection or a download first needs them.
LD_DEBUG=files "$program" --db "$db" --layout "$sample/inventory.xml" --query-file "$sample/inventory-query.sql" \
  --out "$out/loaded.pdf" 2>"$out/loaded.err" >/dev/null || fail "printing with the loader's log"
loaded=$(grep -oE 'file=[^ ]+' "$out/loaded.err" | sort -u | tr '\n' ' ')
expect_in "$loaded" "libcairo" "the loader's log"
for client in libpq libmariadb libodbc libsybdb libssh2 libcrypto libcurl; do
  [[ $loaded != *"$client"* ]] || fail "a SQLite report loaded $client: $loaded"
done

if ((failures)); then
  echo "$failures check(s) failed; files in $out"
  exit 1
fi
echo "all checks passed"
