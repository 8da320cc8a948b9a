#pragma once

// The text log of a report tree, kept by its top report. Every report of
// the tree writes here through its own Log, which supplies what the entry
// needs to know about the writer.
#include <string>

#include "LT/LString.h"
#include "LT/ELLogFlags.h"

class ZReportLog {
 public:
  // Who writes an entry and where the tree stands.
  struct Writer {
    void const* mId = nullptr;               // the writing report
    bool mLoggingOn = false;                 // the writer's own switch
    LT::LString const* mName = nullptr;      // its report control's name; null without one
    LT::LString const* mIndent = nullptr;    // eight blanks per sub-report level
    int mPageIndex = -1;                     // the page being built, from 0; -1 when none
  };

  // Appends the entry unless the writer's logging is off and the flags
  // carry neither eLogFlag_Error nor eLogFlag_Always. A writer with a name
  // that is not the last writer first gets a header line.
  void Write(Writer const& writer, LT::ELLogFlags flags, std::wstring const& text);

  // The text written since the last call; the log is then empty.
  LT::LString Take();
  LT::LString const& get_Text() const { return mText; }

  // Forgets the last writer, so the next named writer gets a header.
  void ResetWriter() { mLastWriter = nullptr; }

 private:
  LT::LString mText;
  void const* mLastWriter = nullptr;
};
