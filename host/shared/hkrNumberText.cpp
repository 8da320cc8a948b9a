#include "host/shared/hkrNumberText.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string_view>

#include "host/shared/hkrUnicodeLocale.h"

namespace hkr {
namespace {

// The ASCII part of the text without surrounding white space; a number
// never needs anything else.
std::string AsciiCore(String const& text) {
  unsigned long n = text.length(), first = 0, last = n;
  while (first < n && UnicodeIsSpace(text[first])) ++first;
  while (last > first && UnicodeIsSpace(text[last - 1])) --last;
  std::string s;
  s.reserve(last - first);
  for (unsigned long i = first; i < last; ++i) {
    char16_t u = text[i];
    s.push_back(u < 0x80 ? static_cast<char>(u) : '\x7f');
  }
  return s;
}

bool ParseReal(std::string const& s, double& value) {
  value = 0;
  char const* p = s.data();
  char const* end = p + s.size();
  if (p < end && *p == '+') ++p;
  if (p == end || *p == '+' || (*p == '-' && p + 1 < end && p[1] == '+')) return false;
  auto r = std::from_chars(p, end, value, std::chars_format::general);
  if (r.ec == std::errc::result_out_of_range) {
    // from_chars leaves the value alone; give the limit in the right sign.
    bool negative = *p == '-';
    char const* q = p + (negative ? 1 : 0);
    bool tiny = false;
    for (char const* e = q; e < end; ++e)
      if ((*e == 'e' || *e == 'E') && e + 1 < end && e[1] == '-') tiny = true;
    value = tiny ? 0.0 : std::numeric_limits<double>::infinity();
    if (negative) value = -value;
    return true;
  }
  return r.ec == std::errc();
}

}  // namespace

bool ParseIntegerText(String const& text, std::int64_t& value) {
  std::string s = AsciiCore(text);
  value = 0;
  char const* p = s.data();
  char const* end = p + s.size();
  if (p < end && *p == '+') ++p;
  std::int64_t v = 0;
  auto r = std::from_chars(p, end, v, 10);
  if (r.ec == std::errc() && (r.ptr == end || (*r.ptr != '.' && *r.ptr != 'e' && *r.ptr != 'E'))) {
    value = v;
    return true;
  }
  double d = 0;
  if (!ParseReal(s, d)) return false;
  value = RealToInt64(d);
  return true;
}

bool ParseRealText(String const& text, double& value) { return ParseReal(AsciiCore(text), value); }

bool ParseBooleanText(String const& text) {
  std::string s = AsciiCore(text);
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  if (s == "t" || s == "true" || s == "y" || s == "yes" || s == "on") return true;
  double d = 0;
  return ParseReal(s, d) && d != 0 && !std::isnan(d);
}

bool IsBlankText(String const& text) {
  for (unsigned long i = 0; i < text.length(); ++i)
    if (!UnicodeIsSpace(text[i])) return false;
  return true;
}

std::string IntegerText(std::int64_t value) {
  char buf[32];
  auto r = std::to_chars(buf, buf + sizeof buf, value);
  return std::string(buf, r.ptr);
}

std::string UnsignedText(std::uint64_t value) {
  char buf[32];
  auto r = std::to_chars(buf, buf + sizeof buf, value);
  return std::string(buf, r.ptr);
}

namespace {

double const kPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                               1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// The %g text of `digits` significant digits, for a value that is an
// integer m of at most that many digits over 10^k, written without an
// exponent (1e-4 <= |value| < 10^digits). Such an m/10^k that reads back as
// the value is the value rounded to `digits` digits: for up to 15 digits a
// normal double's error is below half a step of the last digit, so no other
// number of that many digits reads back as it. The smallest k is found by
// trying; false when none is found, and the general writing is used.
bool DecimalRealText(double value, int digits, std::string& out) {
  if (digits < 1 || digits > 15) return false;
  double const magnitude = std::fabs(value);
  double const limit = kPowersOfTen[digits];
  if (!(magnitude >= 1e-4 && magnitude < limit)) return false;
  for (int k = 0; k < 23; ++k) {
    double const m = std::nearbyint(magnitude * kPowersOfTen[k]);
    if (m >= limit) return false;
    if (m / kPowersOfTen[k] != magnitude) continue;
    char buf[24];
    auto const r = std::to_chars(buf, buf + sizeof buf, static_cast<std::uint64_t>(m));
    std::string_view d(buf, static_cast<std::size_t>(r.ptr - buf));
    out.clear();
    if (value < 0) out += '-';
    auto const decimals = static_cast<std::size_t>(k);
    if (decimals == 0) {
      out += d;
    } else if (d.size() > decimals) {
      out += d.substr(0, d.size() - decimals);
      out += '.';
      out += d.substr(d.size() - decimals);
    } else {
      out += "0.";
      out.append(decimals - d.size(), '0');
      out += d;
    }
    if (decimals) {
      while (out.back() == '0') out.pop_back();
      if (out.back() == '.') out.pop_back();
    }
    return true;
  }
  return false;
}

}  // namespace

std::string RealText(double value, int digits) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value < 0 ? "-Infinity" : "Infinity";
  if (value == 0) return "0";
  std::string text;
  if (DecimalRealText(value, digits, text)) return text;
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, digits);
  return std::string(buf, r.ptr);
}

String AsciiString(std::string const& text) {
  char16_t units[64];
  if (text.size() > sizeof units / sizeof units[0]) return String(text.c_str(), static_cast<long>(text.size()));
  for (std::size_t i = 0; i < text.size(); ++i) units[i] = static_cast<char16_t>(static_cast<unsigned char>(text[i]));
  return String(units, static_cast<long>(text.size()));
}

String LimitText(String&& text, long limit) {
  if (limit < 0) return std::move(text);
  if (static_cast<unsigned long>(limit) >= text.length()) return std::move(text);
  return LimitText(static_cast<String const&>(text), limit);
}

String LimitText(String const& text, long limit) {
  if (limit < 0 || static_cast<unsigned long>(limit) >= text.length()) return text;
  unsigned long n = static_cast<unsigned long>(limit);
  if (n > 0 && text[n - 1] >= 0xD800 && text[n - 1] <= 0xDBFF && text[n] >= 0xDC00 && text[n] <= 0xDFFF) --n;
  return String(text.c_str(), static_cast<long>(n));
}

std::int32_t ClampToInt32(std::int64_t value) {
  if (value > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
  if (value < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(value);
}

std::int64_t RealToInt64(double value) {
  if (std::isnan(value)) return 0;
  // 2^63 is exact in a double; anything at or past it is out of range.
  if (value >= 9223372036854775808.0) return std::numeric_limits<std::int64_t>::max();
  if (value < -9223372036854775808.0) return std::numeric_limits<std::int64_t>::min();
  return static_cast<std::int64_t>(value);
}

}  // namespace hkr
