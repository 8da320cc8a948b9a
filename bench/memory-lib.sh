# Shared by the memory benchmarks (sourced; ROOT set by the caller).

# The peak resident set of a command in KB, its output dropped.
peak_kb() { python3 "$ROOT/bench/peak-kb.py" "$@"; }

# Remembers the first figure (KB) and page count given for NAME; given a
# later one with more pages, prints the growth a page between the two,
# followed by WHAT (" above the straight program", or nothing).
declare -A ZR_FIRST_FIGURE=()
note_growth() {  # NAME KB PAGES WHAT
  local name=$1 kb=$2 pages=$3 what=$4
  if [ -z "${ZR_FIRST_FIGURE[$name]:-}" ]; then
    ZR_FIRST_FIGURE[$name]="$kb $pages"
    return
  fi
  local firstKb firstPages
  read -r firstKb firstPages <<<"${ZR_FIRST_FIGURE[$name]}"
  [ "$pages" -gt "$firstPages" ] || return 0
  awk -v name="$name" -v what="$what" -v k0="$firstKb" -v p0="$firstPages" -v k1="$kb" -v p1="$pages" \
    'BEGIN { printf "%s: %.2f KB a page%s between %d and %d pages\n", name, (k1 - k0) / (p1 - p0), what, p0, p1 }'
}
