#include "data/ZQueryTrim.h"

#include <cwctype>

namespace hkr {
namespace zsql {

namespace {

enum class ETail { eNone, eLineComment, eBlockComment };

struct Tail {
  ETail kind = ETail::eNone;
  size_t start = 0;
};

// Reads the text forwards as SQL, so that quotes inside comments and comment
// marks inside quotes are seen for what they are, and tells how it ends: in
// a line comment, right after a block comment, or otherwise. An unclosed
// quote or block comment leaves nothing to trim.
Tail ScanTail(LT::LString const& s) {
  size_t const n = s.size();
  Tail last;
  size_t i = 0;
  while (i < n) {
    wchar_t const c = s[i];
    if (c == L'\'' || c == L'"' || c == L'`' || c == L'[') {
      // A doubled quote closes and reopens, which reads the same.
      wchar_t const close = c == L'[' ? L']' : c;
      size_t j = i + 1;
      while (j < n && s[j] != close) ++j;
      if (j >= n) return Tail();
      i = j + 1;
      last = Tail();
      continue;
    }
    if (c == L'-' && i + 1 < n && s[i + 1] == L'-') {
      size_t j = i + 2;
      while (j < n && s[j] != L'\n' && s[j] != L'\r') ++j;
      if (j >= n) return Tail{ETail::eLineComment, i};
      i = j;
      last = Tail();
      continue;
    }
    if (c == L'/' && i + 1 < n && s[i + 1] == L'*') {
      size_t const close = s.std::wstring::find(L"*/", i + 2);
      if (close == std::wstring::npos) return Tail();
      last = Tail{ETail::eBlockComment, i};
      i = close + 2;
      continue;
    }
    last = Tail();
    ++i;
  }
  return last;
}

}  // namespace

bool TrimSpace(LT::LString& text) {
  size_t end = text.size();
  while (end > 0 && (std::iswspace(static_cast<wint_t>(text[end - 1])) || text[end - 1] == L';')) --end;
  if (end == text.size()) return false;
  text.resize(end);
  return true;
}

bool TrimCommentML(LT::LString& text) {
  if (text.size() < 4 || !text.endsWith(L"*/")) return false;
  Tail const tail = ScanTail(text);
  if (tail.kind != ETail::eBlockComment) return false;
  text.resize(tail.start);
  return true;
}

bool TrimCommentSL(LT::LString& text) {
  if (text.size() < 2) return false;
  Tail const tail = ScanTail(text);
  if (tail.kind != ETail::eLineComment) return false;
  text.resize(tail.start);
  return true;
}

LT::LString TrimQueryRight(LT::LString const& query) {
  LT::LString text(query);
  while (TrimSpace(text) || TrimCommentML(text) || TrimCommentSL(text)) {
  }
  return text;
}

}  // namespace zsql
}  // namespace hkr
