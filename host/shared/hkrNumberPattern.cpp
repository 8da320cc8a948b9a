#include "host/shared/hkrNumberPattern.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "host/shared/hkrNumberText.h"

namespace hkr {
namespace {

constexpr int kMaxDecimals = 40;

enum class Kind { Literal, IntDigit, Point, FracDigit, Exponent };

struct Item {
  explicit Item(Kind k, std::u16string t = {}) : kind(k), text(std::move(t)) {}
  Kind kind;
  std::u16string text;  // Literal
};

struct Section {
  std::vector<Item> items;
  int intDigits = 0;     // integer placeholders
  int minInt = 0;        // integer digits always shown
  int maxFrac = 0;       // decimal placeholders
  int minFrac = 0;       // decimals always shown
  int percent = 0;       // each '%' multiplies by 100
  bool grouping = false;
  bool scientific = false;
  bool expPlus = false;  // "E+": show the sign of a positive exponent
  char16_t expLetter = u'E';
  int expDigits = 0;
};

void AddLiteral(Section& s, std::u16string const& text) {
  if (!s.items.empty() && s.items.back().kind == Kind::Literal)
    s.items.back().text += text;
  else
    s.items.emplace_back(Kind::Literal, text);
}

Section ParseSection(std::u16string const& p) {
  Section s;
  bool afterPoint = false;
  int firstIntZero = -1, lastFracZero = -1;
  for (std::size_t i = 0; i < p.size(); ++i) {
    char16_t c = p[i];
    if (c == u'"') {
      std::size_t end = p.find(u'"', i + 1);
      if (end == std::u16string::npos) end = p.size();
      AddLiteral(s, p.substr(i + 1, end - i - 1));
      i = end;
    } else if (c == u'\\' && i + 1 < p.size()) {
      AddLiteral(s, p.substr(++i, 1));
    } else if ((c == u'0' || c == u'#') && !s.scientific) {
      if (afterPoint) {
        if (c == u'0') lastFracZero = s.maxFrac;
        ++s.maxFrac;
        s.items.emplace_back(Kind::FracDigit);
      } else {
        if (c == u'0' && firstIntZero < 0) firstIntZero = s.intDigits;
        ++s.intDigits;
        s.items.emplace_back(Kind::IntDigit);
      }
    } else if (c == u'.' && !afterPoint && !s.scientific) {
      afterPoint = true;
      s.items.emplace_back(Kind::Point);
    } else if (c == u',' && !afterPoint && s.intDigits > 0 && !s.scientific) {
      s.grouping = true;
    } else if ((c == u'E' || c == u'e') && !s.scientific && i + 2 < p.size() && (p[i + 1] == u'+' || p[i + 1] == u'-') &&
               (p[i + 2] == u'0' || p[i + 2] == u'#')) {
      s.scientific = true;
      s.expLetter = c;
      s.expPlus = p[i + 1] == u'+';
      i += 2;
      while (i < p.size() && (p[i] == u'0' || p[i] == u'#')) {
        if (p[i] == u'0') ++s.expDigits;
        ++i;
      }
      --i;
      s.items.emplace_back(Kind::Exponent);
    } else {
      if (c == u'%') ++s.percent;
      AddLiteral(s, std::u16string(1, c));
    }
  }
  s.minInt = firstIntZero < 0 ? 0 : s.intDigits - firstIntZero;
  s.minFrac = lastFracZero + 1;
  if (s.maxFrac > kMaxDecimals) s.maxFrac = kMaxDecimals;
  if (s.minFrac > s.maxFrac) s.minFrac = s.maxFrac;
  // Decimals without an integer placeholder (".00") still show the
  // integer part: it goes where the point is.
  if (s.intDigits == 0 && s.maxFrac > 0) {
    for (std::size_t k = 0; k < s.items.size(); ++k)
      if (s.items[k].kind == Kind::Point || s.items[k].kind == Kind::FracDigit) {
        s.items.insert(s.items.begin() + static_cast<long>(k), Item{Kind::IntDigit});
        s.intDigits = 1;
        break;
      }
  }
  return s;
}

std::vector<std::u16string> SplitSections(String const& pattern) {
  std::vector<std::u16string> out(1);
  char16_t const* p = pattern.c_str();
  unsigned long n = pattern.length();
  bool quoted = false;
  for (unsigned long i = 0; i < n; ++i) {
    char16_t c = p[i];
    if (c == u'"') quoted = !quoted;
    if (c == u'\\' && !quoted && i + 1 < n) {
      out.back() += c;
      out.back() += p[++i];
      continue;
    }
    if (c == u';' && !quoted && out.size() < 3) {
      out.emplace_back();
      continue;
    }
    out.back() += c;
  }
  return out;
}

// A number as decimal digits: integer digits without leading zeros, the
// decimals, and the exponent in scientific form.
struct Digits {
  std::string integer;
  std::string fraction;
  int exponent = 0;
  bool IsZero() const {
    return integer.find_first_not_of('0') == std::string::npos && fraction.find_first_not_of('0') == std::string::npos;
  }
};

void StripLeadingZeros(std::string& s) {
  std::size_t k = s.find_first_not_of('0');
  s.erase(0, k == std::string::npos ? s.size() : k);
}

// The magnitude to 15 significant digits (all a double carries reliably):
// digits and the power of ten of the first one. Rounding from there is
// decimal and half away from zero, so 2.675 shows as 2.68 and 0.125 as
// 0.13, as people round.
void Significant(double magnitude, std::string& digits, int& exp10) {
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, magnitude, std::chars_format::scientific, 14);
  // Read in place: a field with a pattern formats a number for every row.
  char const* e = std::find(buf, r.ptr, 'e');
  digits.clear();
  for (char const* p = buf; p != e; ++p)
    if (*p != '.') digits += *p;
  exp10 = 0;
  if (e != r.ptr) std::from_chars(e + 1 + (e[1] == '+'), r.ptr, exp10);
}

// Keeps the first `keep` digits, rounding half up; true when the carry
// ran out of the first digit (the result then has one more digit).
bool RoundDigits(std::string& digits, std::size_t keep) {
  if (digits.size() <= keep) {
    digits.append(keep - digits.size(), '0');
    return false;
  }
  bool up = digits[keep] >= '5';
  digits.resize(keep);
  for (std::size_t i = keep; up && i-- > 0;) {
    if (digits[i] == '9') {
      digits[i] = '0';
    } else {
      ++digits[i];
      up = false;
    }
  }
  if (up) digits.insert(0, 1, '1');
  return up;
}

// Scientific digits of a magnitude: `lead` integer digits, `decimals` more.
Digits ScientificDigits(double magnitude, int lead, int decimals) {
  Digits d;
  std::size_t keep = static_cast<std::size_t>(lead + decimals);
  if (magnitude == 0) {
    d.fraction = std::string(static_cast<std::size_t>(decimals), '0');
    return d;
  }
  std::string digits;
  int exp10 = 0;
  Significant(magnitude, digits, exp10);
  if (RoundDigits(digits, keep)) {
    digits.pop_back();
    ++exp10;
  }
  d.integer = digits.substr(0, static_cast<std::size_t>(lead));
  d.fraction = digits.substr(static_cast<std::size_t>(lead));
  d.exponent = exp10 - (lead - 1);
  StripLeadingZeros(d.integer);
  return d;
}

Digits FixedDigits(double magnitude, int decimals) {
  Digits d;
  std::size_t places = static_cast<std::size_t>(decimals);
  if (magnitude == 0) {
    d.fraction = std::string(places, '0');
    return d;
  }
  std::string digits;
  int exp10 = 0;
  Significant(magnitude, digits, exp10);
  // Digits before the point: exp10 + 1 (none, or leading zeros after it,
  // for a magnitude below 1).
  long intCount = exp10 + 1;
  std::string all;
  if (intCount <= 0) {
    all = std::string(static_cast<std::size_t>(-intCount), '0') + digits;
    intCount = 0;
  } else {
    all = digits;
    if (static_cast<long>(all.size()) < intCount) all.append(static_cast<std::size_t>(intCount) - all.size(), '0');
  }
  std::size_t keep = static_cast<std::size_t>(intCount) + places;
  if (RoundDigits(all, keep)) ++intCount;
  d.integer = all.substr(0, static_cast<std::size_t>(intCount));
  d.fraction = all.substr(static_cast<std::size_t>(intCount));
  StripLeadingZeros(d.integer);
  return d;
}

Digits DigitsOf(Section const& s, double magnitude) {
  for (int i = 0; i < s.percent; ++i) magnitude *= 100;
  // Percent signs can carry a finite value past the double range: it shows
  // as the largest double rather than as digits of "inf".
  if (!std::isfinite(magnitude)) magnitude = std::numeric_limits<double>::max();
  if (s.scientific) return ScientificDigits(magnitude, s.intDigits > 0 ? s.intDigits : 1, s.maxFrac);
  return FixedDigits(magnitude, s.maxFrac);
}

Digits DigitsOf(Section const& s, std::uint64_t magnitude) {
  if (s.scientific) return DigitsOf(s, static_cast<double>(magnitude));
  Digits d;
  d.integer = UnsignedText(magnitude);
  for (int i = 0; i < s.percent; ++i) d.integer += "00";
  StripLeadingZeros(d.integer);
  d.fraction = std::string(static_cast<std::size_t>(s.maxFrac), '0');
  return d;
}

std::u16string Render(Section const& s, Digits d, bool negative) {
  std::string integer = d.integer;
  if (static_cast<int>(integer.size()) < s.minInt)
    integer.insert(0, static_cast<std::size_t>(s.minInt) - integer.size(), '0');
  std::string fraction = d.fraction;
  while (static_cast<int>(fraction.size()) > s.minFrac && !fraction.empty() && fraction.back() == '0')
    fraction.pop_back();

  std::u16string out;
  if (negative) out += u'-';
  int len = static_cast<int>(integer.size());
  int intSeen = 0, fracSeen = 0;
  auto emitDigit = [&](int index) {
    out += static_cast<char16_t>(integer[static_cast<std::size_t>(index)]);
    int after = len - index - 1;
    if (s.grouping && after > 0 && after % 3 == 0) out += u',';
  };
  for (Item const& item : s.items) {
    switch (item.kind) {
      case Kind::Literal:
        out += item.text;
        break;
      case Kind::IntDigit: {
        // Placeholders take the digits from the right; the first one also
        // takes every digit the pattern has no room for.
        int index = intSeen - (s.intDigits - len);
        if (intSeen == 0)
          for (int k = 0; k < index; ++k) emitDigit(k);
        if (index >= 0) emitDigit(index);
        ++intSeen;
        break;
      }
      case Kind::Point:
        if (!fraction.empty()) out += u'.';
        break;
      case Kind::FracDigit:
        if (fracSeen < static_cast<int>(fraction.size()))
          out += static_cast<char16_t>(fraction[static_cast<std::size_t>(fracSeen)]);
        ++fracSeen;
        break;
      case Kind::Exponent: {
        out += s.expLetter;
        int e = d.exponent;
        if (e < 0)
          out += u'-';
        else if (s.expPlus)
          out += u'+';
        std::string digits = std::to_string(e < 0 ? -e : e);
        for (int k = static_cast<int>(digits.size()); k < s.expDigits; ++k) out += u'0';
        for (char c : digits) out += static_cast<char16_t>(c);
        break;
      }
    }
  }
  return out;
}

// A pattern split and parsed: a list formats every row's value with the
// same one, so each thread keeps the last pattern it was given.
struct ParsedPattern {
  String pattern;
  std::vector<Section> sections;
};

ParsedPattern const& Parsed(String const& pattern) {
  thread_local ParsedPattern last;
  thread_local bool made = false;
  if (made && last.pattern == pattern) return last;
  made = false;
  last.sections.clear();
  for (std::u16string const& text : SplitSections(pattern)) last.sections.push_back(ParseSection(text));
  last.pattern = pattern;
  made = true;
  return last;
}

template <class Magnitude>
String Format(String const& pattern, Magnitude magnitude, bool negative) {
  std::vector<Section> const& sections = Parsed(pattern).sections;
  Section const& first = sections[0];
  Digits d = DigitsOf(first, magnitude);
  bool zero = d.IsZero();
  if (zero && sections.size() == 3) {
    Section const& s = sections[2];
    return String(Render(s, DigitsOf(s, magnitude), false));
  }
  if (negative && !zero && sections.size() >= 2) {
    Section const& s = sections[1];
    return String(Render(s, DigitsOf(s, magnitude), false));
  }
  return String(Render(first, d, negative && !zero));
}

}  // namespace

String FormatNumberPattern(String const& pattern, std::int64_t value) {
  std::uint64_t magnitude =
      value < 0 ? static_cast<std::uint64_t>(-(value + 1)) + 1 : static_cast<std::uint64_t>(value);
  return Format(pattern, magnitude, value < 0);
}

String FormatNumberPattern(String const& pattern, double value) {
  if (std::isnan(value) || std::isinf(value)) return String(RealText(value, 15).c_str());
  return Format(pattern, std::fabs(value), std::signbit(value));
}

}  // namespace hkr
