#include <string>
#include <string_view>
#include <vector>

#include "barcodes/BarcodeEncoders.h"
#include "barcodes/BarcodeRows.h"
#include "barcodes/Code128Sets.h"
#include "barcodes/Code128Table.h"

namespace zsbar {

namespace {

// Character classes and, after smoothing, the latches of the blocks.
enum : int {
  kAOnly = 90,
  kLatchA = 91,
  kBOnly = 92,
  kLatchB = 93,
  kLatchC = 95,
  kAorB = 96,
  kDigitClass = 97,
  kFnc1Class = 98,
};

constexpr std::size_t kMaxBytes = 160;
constexpr std::size_t kMaxCharacters = 80;

struct BlockList {
  int length[170];
  int kind[170];
  int count = 0;
};

bool IsDigit(int c) { return c >= '0' && c <= '9'; }

int ClassOf(int c, bool withoutSetC) {
  if (c == kFnc1Marker) return kFnc1Class;
  // An extended byte goes through set A or B even when its low bits are a
  // digit: set C has no FNC4.
  if (c < 128 && IsDigit(c)) return withoutSetC ? kAorB : kDigitClass;
  int const low = c & 0x7F;
  if (low < 32) return kAOnly;
  if (low < 96) return kAorB;
  return kBOnly;
}

void dxsmooth(BlockList& list) {
  for (int i = 0; i < list.count; ++i) {
    int current = list.kind[i];
    int const length = list.length[i];
    int const last = i > 0 ? list.kind[i - 1] : 0;
    int const next = i < list.count - 1 ? list.kind[i + 1] : 0;
    if (i == 0) {
      if (current == kDigitClass) current = length >= 4 ? kLatchC : kAorB;
      if (current == kAOnly) current = kLatchA;
      if (current == kAorB) current = next == kAOnly ? kLatchA : kLatchB;
    } else if (current == kDigitClass && length >= 4) {
      current = kLatchC;
    } else if (current == kDigitClass || current == kAorB) {
      if (last == kLatchA) current = kLatchA;
      else if (last == kLatchB) current = kLatchB;
      else if (next == kAOnly) current = kLatchA;
      else current = kLatchB;
    } else if (current == kAOnly && length >= 2) {
      current = kLatchA;
    } else if (current == kBOnly && length >= 2) {
      current = kLatchB;
    } else if (current == kAOnly && last == kLatchA) {
      current = kLatchA;
    } else if (current == kBOnly && last == kLatchB) {
      current = kLatchB;
    }
    list.kind[i] = current;
  }
  int merged = 0;
  for (int i = 0; i < list.count; ++i) {
    if (merged > 0 && list.kind[merged - 1] == list.kind[i]) {
      list.length[merged - 1] += list.length[i];
    } else {
      list.kind[merged] = list.kind[i];
      list.length[merged] = list.length[i];
      ++merged;
    }
  }
  list.count = merged;
}

char SetOfKind(int kind) {
  switch (kind) {
    case kLatchA: return 'A';
    case kLatchB: return 'B';
    case kLatchC: return 'C';
    case kAOnly: return 'a';
    case kBOnly: return 'b';
    default: return 'M';  // an FNC1, which keeps the set in force
  }
}

bool IsAorBSet(char set) { return set == 'A' || set == 'B' || set == 'a' || set == 'b'; }

// The nearest set of a data character from `from` in steps of `step`, or 0.
char NeighbourSet(std::string const& sets, long from, long step) {
  for (long i = from; i >= 0 && i < static_cast<long>(sets.size()); i += step)
    if (sets[i] != 'M') return sets[i];
  return 0;
}

// Set C takes digits in pairs: a run of odd length gives one digit to its
// neighbour's set (the first run its last digit, or its first to set B;
// later runs their first).
void EvenSetCRuns(std::string& sets, bool firstOddDigitFirst) {
  long const n = static_cast<long>(sets.size());
  for (long start = 0; start < n;) {
    if (sets[start] != 'C') {
      ++start;
      continue;
    }
    long end = start;
    while (end < n && sets[end] == 'C') ++end;
    if ((end - start) % 2 && start == 0 && firstOddDigitFirst) {
      sets[0] = 'B';
    } else if ((end - start) % 2) {
      char const before = start > 0 ? NeighbourSet(sets, start - 1, -1) : 0;
      char const after = NeighbourSet(sets, end, 1);
      if (start > 0 && IsAorBSet(before)) sets[start] = before;
      else if (IsAorBSet(after)) sets[end - 1] = after;
      else if (start == 0) sets[end - 1] = 'B';
      else sets[start] = 'B';
    }
    start = end;
  }
}

// A shift only exists in sets A and B and only into the other one; any
// other shifted character latches instead.
void SettleShifts(std::string& sets) {
  char force = 0;
  for (char& set : sets) {
    if (set == 'a') set = force == 'B' ? 'a' : 'A';
    else if (set == 'b') set = force == 'A' ? 'b' : 'B';
    if (set == 'A' || set == 'B' || set == 'C') force = set;
  }
  // An FNC1 takes the set in force; one before any data the first set.
  force = NeighbourSet(sets, 0, 1);
  if (!force) force = 'B';
  if (force == 'a') force = 'A';
  if (force == 'b') force = 'B';
  for (char& set : sets) {
    if (set == 'M') set = force;
    else if (set == 'A' || set == 'B' || set == 'C') force = set;
  }
}

// Bytes of 128 and more: 'f' for a single FNC4, 'F' inside a latched run
// (five or more, or three or more at the end of the data).
std::string ExtendedMarks(std::vector<int> const& chars) {
  std::string marks(chars.size(), ' ');
  std::size_t const n = chars.size();
  for (std::size_t i = 0; i < n;) {
    if (chars[i] < 128 || chars[i] == kFnc1Marker) {
      ++i;
      continue;
    }
    std::size_t end = i;
    while (end < n && chars[end] >= 128 && chars[end] != kFnc1Marker) ++end;
    char const mark = end - i >= 5 || (end == n && end - i >= 3) ? 'F' : 'f';
    for (std::size_t j = i; j < end; ++j) marks[j] = mark;
    i = end;
  }
  return marks;
}

int Fnc4In(char set) { return set == 'A' ? kCode128CodeA : kCode128CodeB; }

// The value of a byte in set A or B; -1 when the set has no such character.
int ValueIn(char set, int c) {
  int const low = c & 0x7F;
  if (set == 'A') {
    if (low < 32) return low + 64;
    return low < 96 ? low - 32 : -1;
  }
  return low >= 32 ? low - 32 : -1;
}

}  // namespace

Code128Plan PlanSets(std::vector<int> chars, bool withoutSetC, bool firstOddDigitFirst) {
  Code128Plan plan;
  plan.marks = ExtendedMarks(chars);
  BlockList list;
  for (int c : chars) {
    int const kind = ClassOf(c, withoutSetC);
    if (list.count > 0 && list.kind[list.count - 1] == kind) {
      ++list.length[list.count - 1];
    } else {
      list.kind[list.count] = kind;
      list.length[list.count] = 1;
      ++list.count;
    }
  }
  dxsmooth(list);
  for (int b = 0; b < list.count; ++b)
    plan.sets.append(static_cast<std::size_t>(list.length[b]), SetOfKind(list.kind[b]));
  EvenSetCRuns(plan.sets, firstOddDigitFirst);
  SettleShifts(plan.sets);
  plan.chars = std::move(chars);
  return plan;
}

int DataValues(Code128Plan const& plan, char force, std::size_t impliedC, std::vector<int>& values) {
  std::vector<int> const& chars = plan.chars;
  std::string const& sets = plan.sets;
  std::string const& marks = plan.marks;
  bool extended = false;
  for (std::size_t i = 0; i < chars.size();) {
    char const set = sets[i];
    bool const inRun = marks[i] == 'F';
    char const latched = set == 'a' || set == 'b' ? force : set;
    if (extended && !inRun) {
      values.push_back(Fnc4In(force));
      values.push_back(Fnc4In(force));
      extended = false;
    }
    if (latched != force) {
      if (!(i == impliedC && latched == 'C'))
        values.push_back(latched == 'A' ? kCode128CodeA : latched == 'B' ? kCode128CodeB : kCode128CodeC);
      force = latched;
    }
    if (!extended && inRun) {
      values.push_back(Fnc4In(force));
      values.push_back(Fnc4In(force));
      extended = true;
    }
    int const c = chars[i];
    if (c == kFnc1Marker) {
      values.push_back(kCode128Fnc1);
      ++i;
      continue;
    }
    if (force == 'C') {
      if (i + 1 >= chars.size() || sets[i + 1] != 'C' || !IsDigit(c) || !IsDigit(chars[i + 1])) return 1;
      values.push_back((c - '0') * 10 + (chars[i + 1] - '0'));
      i += 2;
      continue;
    }
    if (marks[i] == 'f') values.push_back(Fnc4In(force));
    if (set == 'a' || set == 'b') values.push_back(kCode128Shift);
    int const value = ValueIn(set == 'a' ? 'A' : set == 'b' ? 'B' : force, c);
    if (value < 0) return 1;
    values.push_back(value);
    ++i;
  }
  return 0;
}

namespace {

// Encodes data characters (bytes and FNC1 markers) with a leading FNC1 when
// asked; writes the row.
int encode_128(zsBarSymbology& symbol, std::vector<int> const& chars, bool leadingFnc1) {
  if (chars.empty() || chars.size() > kMaxBytes) return 1;
  Code128Plan const plan = PlanSets(chars, symbol.symbology == 14, false);
  char const force = plan.sets[0];
  std::vector<int> values;
  values.push_back(force == 'A' ? kCode128StartA : force == 'B' ? kCode128StartB : kCode128StartC);
  if (leadingFnc1) values.push_back(kCode128Fnc1);
  if (DataValues(plan, force, std::string::npos, values)) return 1;
  if (values.size() - (leadingFnc1 ? 1 : 0) > kMaxCharacters) return 1;

  long sum = values[0];
  for (std::size_t j = 1; j < values.size(); ++j) sum += static_cast<long>(values[j]) * static_cast<long>(j);
  values.push_back(static_cast<int>(sum % 103));
  std::string widths;
  for (int v : values) widths += kCode128Table[v];
  widths += kCode128Table[kCode128Stop];
  return expand(symbol, widths);
}

// Application identifiers whose element string has a fixed length, by their
// first two digits: no FNC1 needs to end them.
bool IsPredefinedLength(std::string const& ai) {
  int const lead = (ai[0] - '0') * 10 + (ai[1] - '0');
  return lead <= 4 || (lead >= 11 && lead <= 20) || lead == 23 || (lead >= 31 && lead <= 36) || lead == 41;
}

}  // namespace

int code_128(zsBarSymbology& symbol, std::string const& data) {
  if (data.size() > kMaxBytes) return 1;
  std::vector<int> chars;
  for (char c : data) chars.push_back(static_cast<unsigned char>(c));
  if (encode_128(symbol, chars, symbol.symbology == 41)) return 1;
  symbol.text = data;
  return 0;
}

int ean_128(zsBarSymbology& symbol, std::string const& data) {
  if (data.size() > kMaxBytes || data.empty() || data[0] != '[') return 1;
  for (char c : data)
    if (static_cast<unsigned char>(c) >= 128) return 1;
  std::vector<int> chars;
  // The barcode control wraps a value without brackets in one pair: the
  // element strings given whole, identifier and data together, which a
  // bracketed identifier of two to four digits cannot be.
  std::string_view const inner = std::string_view(data).substr(1, data.size() - 2);
  if (data.back() == ']' && inner.size() > 4 && inner.find_first_of("[]") == std::string_view::npos &&
      !is_sane(kDigits, inner.substr(0, 2))) {
    for (char c : inner) chars.push_back(static_cast<unsigned char>(c));
    if (encode_128(symbol, chars, true)) return 1;
    symbol.text = "(" + std::string(inner) + ")";
    return 0;
  }
  bool variableBefore = false;
  for (std::size_t i = 0; i < data.size();) {
    // Every element string is "[", an identifier of two to four digits,
    // "]" and at least one data character.
    std::size_t const close = data.find(']', i);
    if (data[i] != '[' || close == std::string::npos) return 1;
    std::string const ai = data.substr(i + 1, close - i - 1);
    if (ai.size() < 2 || ai.size() > 4 || is_sane(kDigits, ai)) return 1;
    std::size_t const next = std::min(data.find('[', close), data.size());
    std::string const element = data.substr(close + 1, next - close - 1);
    if (element.empty() || element.find(']') != std::string::npos) return 1;
    if (variableBefore) chars.push_back(kFnc1Marker);
    for (char c : ai + element) chars.push_back(static_cast<unsigned char>(c));
    variableBefore = !IsPredefinedLength(ai);
    i = next;
  }
  if (encode_128(symbol, chars, true)) return 1;
  symbol.text = data;
  for (char& c : symbol.text) {
    if (c == '[') c = '(';
    else if (c == ']') c = ')';
  }
  return 0;
}

int nve18(zsBarSymbology& symbol, std::string const& data) {
  if (data.size() > 17 || is_sane(kDigits, data)) return 1;
  std::string digits = "00" + pad_left(data, 17);
  digits += gs1_check(digits);
  if (code_128(symbol, digits)) return 1;
  symbol.text = "(00)" + digits.substr(2);
  return 0;
}

int ean14(zsBarSymbology& symbol, std::string const& data) {
  if (data.size() > 13 || is_sane(kDigits, data)) return 1;
  std::string const digits = pad_left(data, 13);
  return ean_128(symbol, "[01]" + digits + gs1_check(digits));
}

}  // namespace zsbar
