#pragma once

// The renderer's reading of its text, shared by layout, table measuring and
// painting: words (with character references), single white-space
// characters and tags, comments skipped. Internal to the renderer.
#include <string>

namespace LT {

// The next ";" at or after a position, answered from what earlier questions
// found, so that a text of many "&" without ";" is read once, not once per
// "&".
class LHTML_Semicolons {
 public:
  explicit LHTML_Semicolons(wchar_t const* end) : mEnd(end) {}
  // Null when there is none before the end of the text.
  wchar_t const* Next(wchar_t const* from);

 private:
  wchar_t const* mEnd;
  wchar_t const* mFrom = nullptr;   // no ";" in [mFrom, mFound)
  wchar_t const* mFound = nullptr;  // a ";" or mEnd
};

enum ELHTML_Tag : int {
  kTagOther = 0,
  kTagA, kTagB, kTagBody, kTagBr, kTagCenter, kTagCode, kTagDd, kTagDl, kTagDt, kTagEm, kTagFont,
  kTagH,  // H1-H6, with the level
  kTagHead, kTagHr, kTagI, kTagImg, kTagKbd, kTagLi, kTagOl, kTagP, kTagPre, kTagStrong, kTagTable,
  kTagTd, kTagTh, kTagTr, kTagTt, kTagU, kTagUl, kTagVar,
};

inline bool IsHTMLSpace(wchar_t c) {
  return c == L' ' || c == L'\t' || c == L'\n' || c == L'\r' || c == L'\f' || c == L'\v';
}

// The code of a reference after "&" whose next ";" is semicolon (null: none).
int QuoteHTMLChar(wchar_t const* text, wchar_t const* semicolon);

class LHTML_Scanner {
 public:
  enum Kind { kWord, kSpace, kTag, kEnd };

  // Reads [from, end); references look for ";" up to the whole text's end.
  LHTML_Scanner(wchar_t const* from, wchar_t const* end, LHTML_Semicolons& semicolons)
      : mPos(from), mEnd(end), mSemicolons(semicolons) {}

  Kind Next();
  wchar_t const* Position() const { return mPos; }
  void Seek(wchar_t const* at) { mPos = at < mEnd ? at : mEnd; }
  wchar_t const* End() const { return mEnd; }

  // kWord: at most 1023 characters.
  std::wstring mWord;
  // kSpace: the character.
  wchar_t mSpace = 0;
  // kTag: which, whether "/" led it, the H level, its "<", where its
  // attributes start and the character after its ">".
  ELHTML_Tag mTag = kTagOther;
  bool mClosing = false;
  int mLevel = 0;
  wchar_t const* mTagStart = nullptr;
  wchar_t const* mAttrs = nullptr;
  wchar_t const* mAfter = nullptr;
  // kEnd: at a comment that is never closed (mTagStart is its "<").
  bool mUnclosedComment = false;

 private:
  void ReadWord();
  bool ReadTag();  // false at an unclosed comment

  wchar_t const* mPos;
  wchar_t const* mEnd;
  LHTML_Semicolons& mSemicolons;
};

}  // namespace LT
