/*
 * Holds the arithmetic of report aggregates. FromCell turns a database cell into an empty, integer
 * or double value, Accumulate folds it into the record's running value, and get_Result derives
 * what is shown. Integers stay exact as long as they can; once a sum has become a double it
 * remains one until Reset.
 */
#include "controls/ZReportSummary.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

#include "host/shared/hkrDataSource.h"

namespace {

// A number text in the C locale's form, blanks around it allowed.
std::string AsciiTrimmed(hkr::String const& text) {
  std::string out;
  std::size_t const n = text.length();
  out.reserve(n);
  for (std::size_t i = 0; i < n; ++i) {
    char16_t const c = text[i];
    if (c >= 0x80) return std::string();  // no number then
    out.push_back(static_cast<char>(c));
  }
  std::size_t const first = out.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return std::string();
  std::size_t const last = out.find_last_not_of(" \t\r\n");
  return out.substr(first, last - first + 1);
}

bool ParseWhole(std::string const& text, std::int64_t& value) {
  char const* p = text.data();
  char const* const end = p + text.size();
  // std::from_chars accepts no leading plus sign, so it is skipped here.
  if (p < end && *p == '+') ++p;
  auto const r = std::from_chars(p, end, value);
  // The whole text must be used up: "12.0" stops at the point and fails here, then succeeds in
  // ParseReal. An integer beyond 64 bits fails as well and is read as a double.
  return r.ec == std::errc() && r.ptr == end;
}

bool ParseReal(std::string const& text, double& value) {
  char const* p = text.data();
  char const* const end = p + text.size();
  if (p < end && *p == '+') ++p;
  auto const r = std::from_chars(p, end, value);
  return r.ec == std::errc() && r.ptr == end;
}

}  // namespace

// ---- ZSummaryValue ----

ZSummaryValue ZSummaryValue::Integer(std::int64_t value) {
  ZSummaryValue v;
  v.mKind = eInteger;
  v.mInteger = value;
  return v;
}

ZSummaryValue ZSummaryValue::Double(double value) {
  ZSummaryValue v;
  v.mKind = eDouble;
  v.mDouble = value;
  return v;
}

ZSummaryValue ZSummaryValue::FromCell(hkr::smart_ptr<hkr::I_Value> const& cell) {
  // Tested first because reading a null as a number would make it count as a value in a minimum or
  // maximum.
  if (!cell || cell->get_IsNull()) return ZSummaryValue();
  switch (cell->get_Category()) {
    case hkr::kCategoryBoolean:
    case hkr::kCategoryInteger:
      return Integer(cell->get_LLong());
    case hkr::kCategoryString:
    case hkr::kCategoryText: {
      // Connectors that read every cell as text (SQLite does) hand numbers
      // here; an integer must not lose digits on its way through a double.
      std::string const text = AsciiTrimmed(cell->get_String(-1));
      std::int64_t whole = 0;
      // The order matters: 9007199254740993 is kept exactly here, but as a double it would become
      // 9007199254740992.
      if (ParseWhole(text, whole)) return Integer(whole);
      double real = 0;
      if (ParseReal(text, real)) return Double(real);
      // Text that neither parser takes is left to the cell's own conversion.
      return Double(cell->get_Double());
    }
    default:
      return Double(cell->get_Double());
  }
}

std::int64_t ZSummaryValue::ToLLong() const {
  if (mKind == eInteger) return mInteger;
  if (mKind != eDouble || std::isnan(mDouble)) return 0;
  // The bound is 2 to the power 63, one above the largest integer. Casting a double outside the
  // range is undefined, so such values are clamped first; those inside lose their fraction, 2.9
  // giving 2.
  if (mDouble >= 9.2233720368547758e18) return std::numeric_limits<std::int64_t>::max();
  if (mDouble <= -9.2233720368547758e18) return std::numeric_limits<std::int64_t>::min();
  return static_cast<std::int64_t>(mDouble);
}

double ZSummaryValue::ToDouble() const {
  if (mKind == eInteger) return static_cast<double>(mInteger);
  return mKind == eDouble ? mDouble : 0.0;
}

LT::LString ZSummaryValue::ToString() const {
  if (mKind == eInteger) return LT::LString(std::to_wstring(mInteger));
  if (mKind == eDouble) return LT::LString(LT::DoubleToWString(mDouble));
  return LT::LString();
}

void ZSummaryValue::Add(ZSummaryValue const& other) {
  if (other.mKind == eEmpty) return;
  if (mKind == eEmpty) {
    *this = other;
    return;
  }
  if (mKind == eInteger && other.mKind == eInteger) {
    std::int64_t sum = 0;
    // On overflow mInteger is left untouched and the sum is redone below in doubles, so
    // 9223372036854775807 plus 1 gives about 9.22e18 rather than wrapping to a negative number.
    if (!__builtin_add_overflow(mInteger, other.mInteger, &sum)) {
      mInteger = sum;
      return;
    }
  }
  double const sum = ToDouble() + other.ToDouble();
  *this = Double(sum);
}

bool ZSummaryValue::operator<(ZSummaryValue const& other) const {
  if (mKind == eEmpty || other.mKind == eEmpty) return false;
  // Two integers are compared directly, since large neighbours can become equal as doubles.
  if (mKind == eInteger && other.mKind == eInteger) return mInteger < other.mInteger;
  return ToDouble() < other.ToDouble();
}

// ---- ZReportSummary ----

void ZReportSummary::Accumulate(ZSummaryValue const& value) {
  // A cell without a value is no value of the aggregate: a minimum must
  // not start again at it.
  if (value.IsEmpty()) return;
  // The first value is taken whatever the kind, so a minimum over 5 and 8 starts at 5 and not at
  // an initial 0.
  if (mValue.IsEmpty()) {
    mValue = value;
    return;
  }
  switch (mKind) {
    case eAverage:
    case eSum:
      mValue.Add(value);
      break;
    case eMaximum:
      if (value > mValue) mValue = value;
      break;
    case eMinimum:
      if (value < mValue) mValue = value;
      break;
    default:
      break;
  }
}

ZSummaryValue ZReportSummary::get_Result() const {
  if (mKind == eCount) return ZSummaryValue::Integer(mCount);
  if (mKind == eAverage) {
    // Guards the division when no record was counted.
    if (mCount == 0 || mValue.IsEmpty()) return mValue;
    // Dividing as doubles keeps the fraction: a sum of 7 over 2 records gives 3.5. The divisor is
    // mCount, which Accumulate does not change, so whoever adds values must raise it too.
    return ZSummaryValue::Double(mValue.ToDouble() / mCount);
  }
  return mValue;
}

void ZReportSummary::Reset() {
  // Control, expression, column and kind stay, so the same record can gather the next group.
  mCount = 0;
  mValue = ZSummaryValue();
}
