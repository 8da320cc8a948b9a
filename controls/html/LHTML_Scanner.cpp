/*
 * Cuts the text into words, single white-space characters and tags, one for each call of Next, and
 * puts the details into public members that later calls overwrite. Next looks at one character to
 * choose the reader: white space is returned at once, "<" goes to ReadTag and the rest to
 * ReadWord. A word resolves its character references on the way, asking the shared
 * LHTML_Semicolons for the closing ";". A closed comment yields no item; one that is never closed
 * ends the scan.
 */
#include "controls/html/LHTML_Scanner.h"

#include <cstdint>
#include <cwchar>

#include "controls/html/LHTML_Renderer.h"

namespace LT {

namespace {

constexpr int kReplacement = 0xFFFD;

wchar_t AsciiUpper(wchar_t c) { return c >= L'a' && c <= L'z' ? wchar_t(c - 32) : c; }

struct TagName {
  wchar_t const* name;
  ELHTML_Tag tag;
};

TagName const gTagNames[] = {
    {L"A", kTagA},         {L"B", kTagB},       {L"BODY", kTagBody}, {L"BR", kTagBr},         {L"CENTER", kTagCenter},
    {L"CODE", kTagCode},   {L"DD", kTagDd},     {L"DL", kTagDl},     {L"DT", kTagDt},         {L"EM", kTagEm},
    {L"FONT", kTagFont},   {L"HEAD", kTagHead}, {L"HR", kTagHr},     {L"I", kTagI},           {L"IMG", kTagImg},
    {L"KBD", kTagKbd},     {L"LI", kTagLi},     {L"OL", kTagOl},     {L"P", kTagP},           {L"PRE", kTagPre},
    {L"STRONG", kTagStrong}, {L"TABLE", kTagTable}, {L"TD", kTagTd}, {L"TH", kTagTh},         {L"TR", kTagTr},
    {L"TT", kTagTt},       {L"U", kTagU},       {L"UL", kTagUl},     {L"VAR", kTagVar},
};

// A number after "&#": digits of the base; past U+10FFFF it stops growing.
int ReadReferenceNumber(wchar_t const* p, int base) {
  std::int64_t n = 0;
  for (;; ++p) {
    int d;
    wchar_t const c = *p;
    if (c >= L'0' && c <= L'9') d = c - L'0';
    else if (base == 16 && c >= L'a' && c <= L'f') d = c - L'a' + 10;
    else if (base == 16 && c >= L'A' && c <= L'F') d = c - L'A' + 10;
    else break;
    n = n * base + d;
    // Returning at once keeps n far below the 64-bit limit however many digits follow.
    if (n > 0x10FFFF) return kReplacement;
  }
  // No digits at all, as in "&#;", leave n at 0 and end here as well.
  if (n == 0 || (n >= 0xD800 && n <= 0xDFFF)) return kReplacement;
  return static_cast<int>(n);
}

bool HasPrefix(wchar_t const* text, wchar_t const* prefix) {
  for (; *prefix; ++text, ++prefix)
    if (*text != *prefix) return false;
  return true;
}

}  // namespace

// Remembers one stretch. After a search from 10 that found ";" at 50, a question from 30 is
// answered without reading, one from 5 reads only 5 to 9 before it takes 50, and one from 51 scans
// afresh. Scanners that share the object may therefore ask in any order.
wchar_t const* LHTML_Semicolons::Next(wchar_t const* from) {
  if (from >= mEnd) return nullptr;
  if (mFrom && from >= mFrom && from <= mFound) return mFound < mEnd ? mFound : nullptr;
  wchar_t const* stop = (mFrom && from < mFrom) ? mFrom : mEnd;
  wchar_t const* p = from;
  while (p < stop && *p != L';') ++p;
  if (p == stop && stop == mFrom) p = mFound;  // nothing new before what was known
  mFrom = from;
  mFound = p;
  return p < mEnd ? p : nullptr;
}

int QuoteHTMLChar(wchar_t const* text, wchar_t const* semicolon) {
  if (!text || !semicolon) return -1;
  if (*text == L'#') {
    if (text[1] == L'x' || text[1] == L'X') return ReadReferenceNumber(text + 2, 16);
    return ReadReferenceNumber(text + 1, 10);
  }
  // Each name carries its ";", so "&ampx;" is unknown. nbsp gives a plain blank, which ReadWord
  // appends without ending the word.
  static struct {
    wchar_t const* name;
    int code;
  } const entities[] = {{L"amp;", 38}, {L"gt;", 62}, {L"lt;", 60}, {L"nbsp;", 32}, {L"quot;", 34}};
  for (auto const& e : entities)
    if (HasPrefix(text, e.name)) return e.code;
  return -1;
}

int QuoteHTMLChar(wchar_t const* text) {
  if (!text) return -1;
  return QuoteHTMLChar(text, std::wcschr(text, L';'));
}

LHTML_Scanner::Kind LHTML_Scanner::Next() {
  mUnclosedComment = false;
  while (mPos < mEnd) {
    wchar_t const c = *mPos;
    if (IsHTMLSpace(c)) {
      mSpace = c;
      ++mPos;
      return kSpace;
    }
    if (c != L'<') {
      ReadWord();
      return kWord;
    }
    if (!ReadTag()) {
      mUnclosedComment = true;
      return kEnd;
    }
    if (mTagStart) return kTag;  // else a comment was skipped
  }
  return kEnd;
}

void LHTML_Scanner::ReadWord() {
  mWord.clear();
  while (mPos < mEnd && !IsHTMLSpace(*mPos) && *mPos != L'<') {
    // The rest of an overlong word is read but dropped, so it does not turn up as a second word.
    bool const room = mWord.size() < static_cast<std::size_t>(LHTML_Renderer::kMaxWord);
    if (*mPos != L'&') {
      if (room) mWord += *mPos;
      ++mPos;
      continue;
    }
    if (!room) {
      ++mPos;
      continue;
    }
    wchar_t const* semicolon = mSemicolons.Next(mPos + 1);
    int const code = QuoteHTMLChar(mPos + 1, semicolon);
    if (code >= 0) {
      mWord += static_cast<wchar_t>(code);
      // The ";" may lie past this scanner's end, as the search can cover more text; Seek stops at
      // the end.
      Seek(semicolon + 1);
    } else {
      mWord += L'&';
      ++mPos;
    }
  }
}

bool LHTML_Scanner::ReadTag() {
  wchar_t const* const lt = mPos;
  mTagStart = nullptr;
  if (mEnd - lt >= 4 && lt[1] == L'!' && lt[2] == L'-' && lt[3] == L'-') {
    // Starts behind the opening dashes, so "<!-->" does not close itself.
    for (wchar_t const* p = lt + 4; mEnd - p >= 3; ++p) {
      if (p[0] == L'-' && p[1] == L'-' && p[2] == L'>') {
        mPos = p + 3;
        return true;
      }
    }
    mTagStart = lt;
    mPos = mEnd;
    return false;
  }
  wchar_t const* p = lt + 1;
  mClosing = p < mEnd && *p == L'/';
  wchar_t const* const nameStart = mClosing ? p + 1 : p;
  while (p < mEnd && !IsHTMLSpace(*p) && *p != L'>') ++p;
  mAttrs = p;
  // At most six characters are copied, so a zero always ends the name for wcscmp.
  wchar_t upper[8] = {};
  std::size_t const length = p - nameStart;
  mTag = kTagOther;
  mLevel = 0;
  if (length > 0 && length < 7) {
    for (std::size_t i = 0; i < length; ++i) upper[i] = AsciiUpper(nameStart[i]);
    if (length == 2 && upper[0] == L'H' && upper[1] >= L'1' && upper[1] <= L'6') {
      mTag = kTagH;
      mLevel = upper[1] - L'0';
    } else {
      for (TagName const& t : gTagNames)
        if (std::wcscmp(t.name, upper) == 0) mTag = t.tag;
    }
  }
  while (p < mEnd && *p != L'>') ++p;
  // A tag without ">" takes up the rest of the text.
  mAfter = p < mEnd ? p + 1 : mEnd;
  mPos = mAfter;
  mTagStart = lt;
  return true;
}

}  // namespace LT
