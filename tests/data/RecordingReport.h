/*
 * Stands in for a real report where a caller needs the interface but a test cares only about what
 * was logged. Log appends each entry to the public mEntries in call order, and the test reads that
 * vector directly. The rest of the interface is inert: setters drop their arguments, so the
 * matching getters still answer zero or false after a set.
 */
#pragma once

// A report that only records its log entries, for the code that writes
// into a report's log before the report object exists.
#include <string>
#include <utility>
#include <vector>

#include "interfaces/I_ZReportEx.h"

namespace zrtest {

class RecordingReport final : public hkr::zsql::I_ZReportEx {
 public:
  std::vector<std::pair<unsigned, std::wstring>> mEntries;

  // Nothing here counts references or deletes the object on the last Release, so whoever creates
  // it must keep it alive while pointers to it are in use and destroy it itself.
  long AddRef() const override { return 1; }
  long Release() const override { return 1; }
  void* QueryInterface(unsigned int) const override { return nullptr; }
  unsigned int get_PageCount() override { return 0; }
  void get_PaperSize(unsigned long& w, unsigned long& h) const override { w = h = 0; }
  void set_PaperSize(unsigned long, unsigned long) override {}
  unsigned int get_PreviewHeight() const override { return 0; }
  void set_PreviewHeight(unsigned int) override {}
  unsigned int get_PreviewWidth() const override { return 0; }
  void set_PreviewWidth(unsigned int) override {}
  unsigned int get_PreviewZoom() const override { return 0; }
  void set_PreviewZoom(unsigned int) override {}
  hkr::Pict* PreviewPage(unsigned int) override { return nullptr; }
  void PrintToBuffer(void*&, unsigned int&, hkr::ReportPrintType, unsigned int, unsigned int) override {}
  void PrintToDisk(hkr::smart_ptr<hkr::I_Disk_Location>, hkr::ReportPrintType, unsigned int, unsigned int) override {}
  void ReleaseBuffer(void*) override {}
  bool get_PaperOrientationLandscape() const override { return false; }
  void set_PaperOrientationLandscape(bool) override {}
  unsigned int get_TopMargin() const override { return 0; }
  void set_TopMargin(unsigned int) override {}
  unsigned int get_BottomMargin() const override { return 0; }
  void set_BottomMargin(unsigned int) override {}
  unsigned int get_LeftMargin() const override { return 0; }
  void set_LeftMargin(unsigned int) override {}
  unsigned int get_RightMargin() const override { return 0; }
  void set_RightMargin(unsigned int) override {}
  // Stays empty even after Log has been called; the entries are found in mEntries alone.
  hkr::String get_Logs() const override { return hkr::String(); }
  void EnableDebugInfo(bool) override {}
  void EnableLogging(bool) override {}
  // Entries are kept whatever their flags and whatever EnableLogging was told.
  void Log(LT::ELLogFlags flags, std::wstring const& text) override { mEntries.emplace_back(flags, text); }
  std::vector<ZPropertyField> ParseExpression(LT::LString) override { return {}; }
  LT::LString SubstiteProperties(std::vector<ZPropertyField> const&) override { return LT::LString(); }
};

}  // namespace zrtest
