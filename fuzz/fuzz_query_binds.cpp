// Bind values written into query texts by the server connectors, in every
// literal style, with and without the "@" prefix. The first byte picks the
// style and prefix; the rest is the query, and after its first 0xFF byte (never
// part of UTF-8) a text that is bound as well. A quoted literal must read
// back, by a scanner of its own, as one literal holding the text.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "data/ZQueryBinds.h"
#include "fuzz/FuzzText.h"
#include "host/shared/hkrValue.h"

namespace {

using hkr::zsql::ELiteralStyle;

// The text of the literal that starts the given text, and where it ends
// (npos when it never closes), read as the server would in that style.
std::wstring ReadLiteral(std::wstring const& q, ELiteralStyle style, std::size_t& end) {
  std::wstring text;
  end = std::wstring::npos;
  if (q.empty() || q[0] != L'\'') return text;
  for (std::size_t i = 1; i < q.size(); ++i) {
    wchar_t const c = q[i];
    if (c == L'\\' && style == hkr::zsql::eLiteral_Backslash && i + 1 < q.size()) {
      wchar_t const e = q[++i];
      text += e == L'n' ? L'\n' : e == L'r' ? L'\r' : e == L'0' ? L'\0' : e == L'Z' ? wchar_t(0x1A) : e;
    } else if (c == L'\'' && i + 1 < q.size() && q[i + 1] == L'\'') {
      text += L'\'';
      ++i;
    } else if (c == L'\'') {
      end = i + 1;
      return text;
    } else {
      text += c;
    }
  }
  return text;
}

void CheckLiteral(std::wstring const& literal, std::wstring const& text, ELiteralStyle style) {
  std::size_t end = 0;
  std::wstring const read = ReadLiteral(literal, style, end);
  if (end != literal.size()) __builtin_trap();
  std::wstring expected = text;
  // A standard literal cannot hold a zero character: it is left out.
  if (style == hkr::zsql::eLiteral_Standard) std::erase(expected, L'\0');
  if (read != expected) __builtin_trap();
}

hkr::smart_ptr<hkr::zsql::BindList> Binds(hkr::String const& text) {
  hkr::smart_ptr<hkr::zsql::BindList> binds(new hkr::zsql::BindList);
  binds->AddItem(hkr::CreateValueString(text));
  // A number value given the text: whatever it reads must not become SQL.
  hkr::smart_ptr<hkr::I_Value> number = hkr::CreateValueDouble(0);
  number->put_String(text);
  binds->AddItem(number);
  hkr::smart_ptr<hkr::I_Value> integer = hkr::CreateValueLLong(0);
  integer->put_String(text);
  binds->AddItem(integer);
  hkr::smart_ptr<hkr::I_Value> null = hkr::CreateValueLong(7);
  null->put_IsNull(true);
  binds->AddItem(null);
  binds->AddItem(hkr::smart_ptr<hkr::I_Value>());
  binds->AddItem(hkr::CreateValueBoolean(true));
  binds->AddItem(hkr::CreateValueBinary(text.toUTF8().data(), static_cast<unsigned long>(text.toUTF8().size())));
  return binds;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size) {
  if (size == 0) return 0;
  auto const style = static_cast<ELiteralStyle>(data[0] % 3);
  wchar_t const prefix = (data[0] / 3) % 2 ? L'@' : 0;
  ++data, --size;
  auto const* split = static_cast<std::uint8_t const*>(std::memchr(data, 0xFF, size));
  std::size_t const querySize = split ? static_cast<std::size_t>(split - data) : size;
  std::wstring const query = zrfuzz::WideText(data, querySize);
  std::wstring const text = split ? zrfuzz::WideText(split + 1, size - querySize - 1) : query;

  LT::LString const literal = hkr::zsql::QuoteLiteral(LT::LString(text), style);
  CheckLiteral(literal, text, style);

  hkr::String const value(text);
  hkr::smart_ptr<hkr::zsql::BindList> const binds = Binds(value);
  // A lone placeholder becomes exactly the quoted text the value holds (the
  // value's 16-bit text may differ from the input's where that is no
  // sound UTF-8).
  LT::LString single(prefix ? L"@1" : L"$1");
  hkr::zsql::ApplyBinds(single, binds, style, prefix);
  if (single != hkr::zsql::QuoteLiteral(LT::LString(value.toWString()), style)) __builtin_trap();
  // The number binds are plain numbers, NULL or one literal.
  for (wchar_t const* placeholder : {L"$2", L"$3", L"$7"}) {
    LT::LString bound(placeholder);
    hkr::zsql::ApplyBinds(bound, binds, style, prefix);
    if (!bound.empty() && bound[0] == L'\'') {
      std::size_t end = 0;
      ReadLiteral(bound, style, end);
      if (end != bound.size()) __builtin_trap();
    } else if (bound.find_first_not_of(L"0123456789+-.eENUL") != std::wstring::npos) {
      __builtin_trap();
    }
  }

  LT::LString bound(query);
  hkr::zsql::ApplyBinds(bound, binds, style, prefix);
  // Without a placeholder sign nothing changes.
  if (query.find(L'$') == std::wstring::npos && (!prefix || query.find(prefix) == std::wstring::npos) &&
      bound != query)
    __builtin_trap();
  return 0;
}
