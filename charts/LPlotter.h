#pragma once

// The report side's one door into the plotting engine: one plotter for one
// drawing of a chart on a cairo surface. Runs are serialised process-wide;
// each starts from the engine's fresh state, so nothing but user variables
// and functions passes from one chart to the next.
#include <chrono>
#include <string>

#include "LT/LExport.h"
#include "LT/LGeometry.h"
#include "LT/LString.h"

namespace LT {

class LCairoDC;

class LT_EXPORT LPlotter {
 public:
  // The plot is drawn at the surface's origin.
  LPlotter(LCairoDC& dc, int width, int height);
  // The plot is drawn in `box` (surface units), inside the plotter's own save and restore of the context.
  LPlotter(LCairoDC& dc, LRect const& box);

  // Runs "reset" and then every line of the script. Never throws; an
  // engine error ends the run and is kept for get_LastError.
  void Execute(LString const& script);

  // The message of the error that ended the last Execute; empty when it
  // ended normally.
  std::wstring const& get_LastError() const { return mLastError; }
  // What the last Execute printed (errors, warnings, print, show) and what
  // it wrote to the engine's output (text terminals, tables).
  std::wstring const& get_LastDiagnostics() const { return mLastDiagnostics; }
  std::wstring const& get_LastOutput() const { return mLastOutput; }

  // Process-wide, taken under the plot lock: the wall-clock budget of each
  // run (default 60 s), and the folder scripts may write files into
  // (default none: every write is refused).
  static void SetTimeLimit(std::chrono::milliseconds limit);
  static void SetWriteFolder(std::wstring const& folder);

 private:
  LCairoDC& mDC;
  LRect mBox;
  std::wstring mLastError;
  std::wstring mLastDiagnostics;
  std::wstring mLastOutput;
};

// The family name as the engine keeps it: UTF-8, at most `limit` bytes,
// never cut inside a character.
LT_HIDDEN std::string CutUtf8(std::wstring const& text, std::size_t limit);

}  // namespace LT
