#include "data/ZQueryBinds.h"

#include <cwctype>
#include <memory>
#include <optional>
#include <vector>

#include "interfaces/ELFieldType.h"
#include "data/ZValueConvert.h"
#include "interfaces/I_ZReportEx.h"

namespace hkr {
namespace zsql {

namespace {

bool IsDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }

// A number as SQL takes it unquoted: sign, digits, fraction, exponent.
// Anything else a number value might write ("NaN", "Infinity", a host
// value's odd text) is quoted instead, so it can never become SQL.
bool IsPlainNumber(LT::LString const& t) {
  size_t i = 0, n = t.size();
  if (i < n && (t[i] == L'-' || t[i] == L'+')) ++i;
  size_t digits = 0;
  while (i < n && IsDigit(t[i])) ++i, ++digits;
  if (i < n && t[i] == L'.') {
    ++i;
    while (i < n && IsDigit(t[i])) ++i, ++digits;
  }
  if (digits == 0) return false;
  if (i < n && (t[i] == L'e' || t[i] == L'E')) {
    ++i;
    if (i < n && (t[i] == L'-' || t[i] == L'+')) ++i;
    size_t expDigits = 0;
    while (i < n && IsDigit(t[i])) ++i, ++expDigits;
    if (expDigits == 0) return false;
  }
  return i == n;
}

std::optional<LT::LString> MakeLiteral(smart_ptr<I_Value> const& value, ELiteralStyle style) {
  if (!value) return std::nullopt;
  if (value->get_IsNull()) return LT::LString(L"NULL");
  EValueCategory const category = value->get_Category();
  LT::LString const text = BindValueText(value);
  bool const plain = (category == kCategoryBoolean || category == kCategoryInteger || category == kCategoryReal) &&
                     IsPlainNumber(text);
  return plain ? text : QuoteLiteral(text, style);
}

// Where the quoted part or comment that starts at i ends (the index after
// it), or i itself when nothing starts there.
size_t SkipQuotedOrComment(LT::LString const& q, size_t i, ELiteralStyle style) {
  size_t const n = q.size();
  wchar_t const c = q[i];
  bool const mysql = style != eLiteral_Standard;
  if (c == L'\'' || c == L'"' || c == L'`' || (c == L'[' && !mysql)) {
    wchar_t const close = c == L'[' ? L']' : c;
    bool const escapes = style == eLiteral_Backslash && c != L'`';
    size_t j = i + 1;
    while (j < n && q[j] != close) j += (escapes && q[j] == L'\\') ? 2 : 1;
    return j < n ? j + 1 : n;
  }
  bool lineComment = false;
  if (c == L'-' && i + 1 < n && q[i + 1] == L'-')
    // MySQL takes "--" for a comment only before white space.
    lineComment = !mysql || i + 2 >= n || std::iswspace(static_cast<wint_t>(q[i + 2])) || q[i + 2] < 0x20;
  if (c == L'#' && mysql) lineComment = true;
  if (lineComment) {
    size_t j = i + 1;
    while (j < n && q[j] != L'\n' && q[j] != L'\r') ++j;
    return j;
  }
  if (c == L'/' && i + 1 < n && q[i + 1] == L'*') {
    size_t const close = q.std::wstring::find(L"*/", i + 2);
    return close == std::wstring::npos ? n : close + 2;
  }
  return i;
}

}  // namespace

LT::LString BindValueText(smart_ptr<I_Value> const& value) {
  EValueCategory const category = value->get_Category();
  if (category != kCategoryDate && category != kCategoryTime && category != kCategoryDateTime)
    return value->get_String(-1).toWString();
  LT::ELFieldType type = LT::eFieldType_Date;
  char const* pattern = "YYYY-MM-dd";
  if (category == kCategoryTime) type = LT::eFieldType_Time, pattern = "HH:mm:ss";
  if (category == kCategoryDateTime) type = LT::eFieldType_DateTime, pattern = "YYYY-MM-dd HH:mm:ss";
  std::unique_ptr<String> formatted(FormatValue(type, value, String(pattern), EFormat(14)));
  return formatted ? LT::LString(formatted->toWString()) : LT::LString();
}

LT::LString QuoteLiteral(LT::LString const& text, ELiteralStyle style) {
  LT::LString out;
  out.reserve(text.size() + 2);
  out += L'\'';
  wchar_t previous = 0;
  for (wchar_t c : text) {
    if (style == eLiteral_Backslash) {
      // A session switched to a multi-byte set (SET NAMES gbk, even within
      // the same text) reads the last byte of a non-ASCII character and an
      // escaping backslash as one character, baring the quote it escaped.
      // So no escape follows such a character: the literal is closed and a
      // second one, which MySQL joins to it, opens.
      bool const escaped = c == L'\\' || c == L'\'' || c == L'"' || c == L'\r' || c == L'\n' || c == L'\0' || c == 0x1A;
      if (escaped && previous > 0x7F) out += L"' '";
      previous = c;
      switch (c) {
        case L'\\': out += L"\\\\"; break;
        case L'\'': out += L"\\'"; break;
        case L'"': out += L"\\\""; break;
        case L'\r': out += L"\\r"; break;
        case L'\n': out += L"\\n"; break;
        case L'\0': out += L"\\0"; break;
        case 0x1A: out += L"\\Z"; break;
        default: out += c;
      }
    } else if (c == L'\'') {
      out += L"''";
    } else if (c != L'\0' || style == eLiteral_MySQLNoBackslash) {
      // A zero character cannot stand in a standard literal and would cut
      // the query text short at the driver; it is left out. MySQL reads
      // its query by length and keeps it.
      out += c;
    }
  }
  out += L'\'';
  return out;
}

void ApplyBinds(LT::LString& query, smart_ptr<BindList> const& binds, ELiteralStyle style, wchar_t alsoPrefix) {
  if (!binds || binds->get_Count() < 1) return;
  unsigned long const count = binds->get_Count();
  std::vector<std::optional<LT::LString>> literals(count);
  for (unsigned long k = count; k-- > 0;) literals[k] = MakeLiteral(binds->get_Item(k), style);

  LT::LString out;
  out.reserve(query.size());
  size_t const n = query.size();
  size_t i = 0;
  while (i < n) {
    size_t const skipped = SkipQuotedOrComment(query, i, style);
    if (skipped != i) {
      out.append(query, i, skipped - i);
      i = skipped;
      continue;
    }
    bool const prefix = query[i] == L'$' ||
                        (alsoPrefix && query[i] == alsoPrefix && (i == 0 || query[i - 1] != alsoPrefix));
    if (prefix && i + 1 < n && IsDigit(query[i + 1])) {
      size_t j = i + 1;
      unsigned long number = 0;
      bool tooLong = false;
      while (j < n && IsDigit(query[j])) {
        if (number > count) tooLong = true;
        else number = number * 10 + static_cast<unsigned long>(query[j] - L'0');
        ++j;
      }
      if (!tooLong && number >= 1 && number <= count && literals[number - 1]) {
        out += *literals[number - 1];
      } else {
        out.append(query, i, j - i);
      }
      i = j;
      continue;
    }
    out += query[i];
    ++i;
  }
  query = std::move(out);
}

void LogQueryInfo(I_ZReportEx* report, LT::LString const& query, smart_ptr<BindList> binds) {
  if (!report) return;
  LT::LString line(query);
  line.replace(L'\n', wchar_t(0x1F));
  line.replace(L'\r', wchar_t(0x1F));
  report->Log(LT::eLogFlag_Error, line);
  if (!binds) return;
  LT::LString list(L"Binds: ( ");
  bool first = true;
  for (smart_ptr<I_Value> const& value : *binds) {
    if (!first) list += L", ";
    first = false;
    if (value)
      list += value->get_String(-1).toWString();
    else
      list += L"NULL";
  }
  list += L" )";
  report->Log(LT::eLogFlag_Error, list);
}

}  // namespace zsql
}  // namespace hkr
