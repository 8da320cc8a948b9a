/*
 * Scans an expression token by token and builds a copy in which known names give way to numbered
 * parameters. Parse resets the scan state, then calls NextToken and ProcessToken in turn until an
 * empty token comes back; the two share mPosition, mTokenStart, mInString and mToken. Text that
 * stays is not copied token by token: mCopied marks how far mSource has been taken over, and each
 * replacement first appends the stretch before it. Comments and spacing therefore reach the result
 * unchanged.
 */
#include "report/ZRP_ExpressionParser.h"

#include <locale.h>
#include <wctype.h>

#include <cstdint>
#include <string>
#include <utility>

namespace {

// Names compare the same in every thread, whatever locale a host or a
// chart run has set: ASCII by hand, the rest by the C.UTF-8 tables.
locale_t FixedCaseLocale() {
  // Made once on first use and kept. newlocale leaves the thread's current locale alone; if it
  // fails the value is null and Lower returns characters past ASCII unchanged.
  static locale_t const loc = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
  return loc;
}

wchar_t Lower(wchar_t c) {
  auto const u = static_cast<std::uint32_t>(c);
  if (u < 0x80) return (c >= L'A' && c <= L'Z') ? static_cast<wchar_t>(c + (L'a' - L'A')) : c;
  if (u > 0x10FFFF) return c;
  locale_t const loc = FixedCaseLocale();
  return loc ? static_cast<wchar_t>(towlower_l(static_cast<wint_t>(c), loc)) : c;
}

std::wstring Lowered(std::wstring text) {
  for (wchar_t& c : text) c = Lower(c);
  return text;
}

bool IsDelimiter(wchar_t c) {
  static constexpr wchar_t kDelimiters[] = L"{}=:,<>.()%';+-*/&|~ $\n\r\t";
  // A null character inside the text forms a token of length one, so it is not mistaken for the
  // empty token that ends Parse.
  if (c == 0) return true;
  for (wchar_t d : kDelimiters)
    if (d != 0 && d == c) return true;
  return false;
}

wchar_t ClosingQuote(wchar_t open) { return open == L'[' ? L']' : open; }

bool IsLineEnd(wchar_t c) { return c == L'\n' || c == L'\r'; }

}  // namespace

ZRP_ExpressionParser::ZRP_ExpressionParser(hkr::smart_ptr<hkr::zsql::I_DataSourceCursor> cursor) {
  if (!cursor) return;
  unsigned int const count = cursor->get_ColumnCount();
  for (unsigned int c = 0; c < count; ++c) mKnownNames.insert(Lowered(cursor->get_ColumnName(c).toWString()));
}

ZRP_ExpressionParser::ZRP_ExpressionParser(std::vector<std::wstring> const& names) {
  for (std::wstring const& name : names) mKnownNames.insert(Lowered(name));
}

bool ZRP_ExpressionParser::Parse(std::wstring const& text) {
  mCounter = 0;
  mFound = false;
  mOpenQuote = 0;
  mPosition = 0;
  mInString = false;
  // Copied before mText is cleared, because the argument may be the reference that get_Query
  // returned.
  mSource = text;
  mText.clear();
  mCopied = 0;
  while (!NextToken().empty()) ProcessToken();
  // The text after the last replacement, in one piece.
  mText.append(mSource, mCopied, std::wstring::npos);
  mSource.clear();
  mToken.clear();
  return mFound;
}

std::vector<ZPropertyField>& ZRP_ExpressionParser::SwapFields(std::vector<ZPropertyField>& fields) {
  mFields.swap(fields);
  return fields;
}

std::wstring& ZRP_ExpressionParser::SwapQuery(std::wstring& query) {
  mText.swap(query);
  return query;
}

void ZRP_ExpressionParser::AddToToken(wchar_t c) {
  // For a quoted name NextToken has already set the start to the opening quote, which must be
  // replaced too.
  if (mOpenQuote == 0 && mToken.empty()) mTokenStart = mPosition;
  ++mPosition;
  mToken += c;
}

std::wstring const& ZRP_ExpressionParser::NextToken() {
  mToken.clear();
  std::size_t const length = mSource.size();
  while (mPosition < length) {
    wchar_t const c = mSource[mPosition];
    wchar_t const next = mPosition + 1 < length ? mSource[mPosition + 1] : 0;
    // A non-empty apostrophe string comes as three tokens: the quote, its whole content, the
    // closing quote. Quotes and comment marks in the content have no effect here.
    if (mInString && c != L'\'') {
      AddToToken(c);
    } else if (mOpenQuote != 0) {
      if (c == ClosingQuote(mOpenQuote)) {
        mOpenQuote = 0;
        ++mPosition;
        return mToken;
      }
      AddToToken(c);
    } else if (c == L'"' || c == L'[' || c == L'`') {
      mOpenQuote = c;
      mTokenStart = mPosition;
      ++mPosition;
    } else if (mToken.empty() && c == L'/' && next == L'*') {
      SkipComment();
    } else if (mToken.empty() && (c == L'#' || (c == L'-' && next == L'-'))) {
      SkipLine();
    } else if (IsDelimiter(c)) {
      // A delimiter ends the token before it and is left for the next call; met first, it is a
      // token itself.
      if (mToken.empty()) AddToToken(c);
      return mToken;
    } else {
      AddToToken(c);
    }
  }
  return mToken;
}

void ZRP_ExpressionParser::SkipComment() {
  // From the comment's "/" on: the first "/" with a "*" before it.
  std::size_t const length = mSource.size();
  for (std::size_t i = mPosition; i < length; ++i) {
    if (mSource[i] == L'/' && i > 0 && mSource[i - 1] == L'*') {
      mPosition = i + 1;
      return;
    }
  }
  mPosition = length;
}

void ZRP_ExpressionParser::SkipLine() {
  std::size_t const length = mSource.size();
  while (mPosition < length && !IsLineEnd(mSource[mPosition])) ++mPosition;
  if (mPosition < length) ++mPosition;
}

bool ZRP_ExpressionParser::FollowedByCall() const {
  std::size_t const length = mSource.size();
  std::size_t i = mPosition;
  while (i < length) {
    wchar_t const c = mSource[i];
    wchar_t const next = i + 1 < length ? mSource[i + 1] : 0;
    if (c == L' ' || c == L'\t' || c == L'\r') {
      ++i;
    } else if (c == L'#' || (c == L'-' && next == L'-')) {
      while (i < length && !IsLineEnd(mSource[i])) ++i;
      if (i < length) ++i;
    } else if (c == L'/' && next == L'*') {
      std::size_t const end = mSource.find(L"*/", i + 2);
      if (end == std::wstring::npos) return false;
      i = end + 2;
    } else {
      return c == L'(';
    }
  }
  return false;
}

void ZRP_ExpressionParser::ProcessToken() {
  // A doubled apostrophe needs no case of its own: 'it''s' flips the flag four times and ends
  // outside the string.
  if (mToken == L"'") {
    mInString = !mInString;
    return;
  }
  if (mInString || mToken == L"$") return;
  for (wchar_t& c : mToken) c = Lower(c);
  if (mKnownNames.find(mToken) == mKnownNames.end()) return;
  if (FollowedByCall()) return;
  mFound = true;

  std::size_t number = 0;
  // With price and qty listed by an earlier call, "qty + total" becomes ":2 + :3".
  for (std::size_t i = 0; i < mFields.size() && number == 0; ++i)
    if (mFields[i].mKind == eZField_Field && mFields[i].mText == mToken) number = i + 1;
  if (number == 0) {
    ++mCounter;
    // Numbered by its place in the list, which earlier calls may have
    // filled: ":n" binds the n-th listed field.
    mFields.push_back(ZPropertyField{eZField_Field, mToken});
    number = mFields.size();
  }
  // The name, or the quoted name with its quotes, becomes the parameter;
  // scanning goes on after it.
  if (mTokenStart > mCopied) mText.append(mSource, mCopied, mTokenStart - mCopied);
  mText += L':';
  mText += std::to_wstring(number);
  // mPosition is already past a closing quote, so in [Price]*2 the whole of [Price] is dropped and
  // copying resumes at the asterisk.
  mCopied = mPosition;
}
