/*
 * Gathers entries in one growing text; an entry that is filtered out leaves no trace, not even its
 * writer's header.
 */
#include "report/ZReportLog.h"

#include <utility>

void ZReportLog::Write(Writer const& writer, LT::ELLogFlags flags, std::wstring const& text) {
  if (!writer.mLoggingOn && !(flags & (LT::eLogFlag_Error | LT::eLogFlag_Always))) return;

  LT::LString const& indent = writer.mIndent ? *writer.mIndent : LT::LString::Empty();
  // An unnamed writer leaves mLastWriter alone, so the named one before it resumes without a new
  // header.
  if (writer.mName && mLastWriter != writer.mId) {
    mLastWriter = writer.mId;
    mText += indent;
    mText += L"====== ";
    mText += *writer.mName;
    mText += L" ======\n";
  }
  if (flags & LT::eLogFlag_Error) mText += L'!';
  if (flags & LT::eLogFlag_Marked) mText += L'?';
  mText += indent;
  if (writer.mPageIndex >= 0) {
    mText += L"Page ";
    mText += std::to_wstring(writer.mPageIndex);
    mText += L": ";
  }
  mText += text;
  mText += L'\n';
}

LT::LString ZReportLog::Take() {
  LT::LString text = std::move(mText);
  // The move alone need not leave mText empty.
  mText.clear();
  return text;
}
