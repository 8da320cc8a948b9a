// Only the host's exception type leaves the library: memory running out, or
// any other exception, while loading or printing becomes an xException (with
// a log entry when there is a report to hold it).
#include <gtest/gtest.h>

#include <new>
#include <stdexcept>
#include <string>

#include "GenerationFixture.h"
#include "ReportFixture.h"
#include "common/TestSupport.h"
#include "host/shared/hkrDiskLocation.h"
#include "host/shared/hkrException.h"
#include "controls/ZControlTypes.h"
#include "report/ZReport.h"

namespace {

using zrtest::At;
using zrtest::Layout;

int gThrowKind = 0;  // 1: bad_alloc, 2: runtime_error

[[noreturn]] void ThrowForeign() {
  if (gThrowKind == 1) throw std::bad_alloc();
  throw std::runtime_error("broken control");
}

// A control that fails at one of two moments. Make builds it normally, so loading succeeds and the
// exception comes out of RenderingOnDC during a print; MakeNone throws before there is a control,
// so the exception comes out of the load.
class ThrowingControl final : public ZControl {
 public:
  ThrowingControl(I_ZControlReport& report, PropertyMap& properties) : ZControl(report, properties) {}
  unsigned long get_Type() const override { return eZControl_Rect; }
  LT::LString const& RenderingOnDC(LT::I_LDC&, LT::LPoint const&, ZControlInstance const&) const override {
    ThrowForeign();
  }
  static ZControl* Make(I_ZControlReport& report, PropertyMap& properties) {
    return new ThrowingControl(report, properties);
  }
  static ZControl* MakeNone(I_ZControlReport&, PropertyMap&) { ThrowForeign(); }
};

class ForeignExceptions : public zrtest::SqliteReportTest {};

std::wstring const kLayout =
    Layout(At(L"reportbody", L"Body", 0, 10, 360, 2) + At(L"rect", L"Box", 0, 12, 100, 20) + zrtest::Report(40));

TEST_F(ForeignExceptions, PrintingTurnsThemIntoXException) {
  zrtest::KindStandIn rects(eZControl_Rect, &ThrowingControl::Make);
  struct {
    int kind;
    unsigned code;
    wchar_t const* log;
  } const cases[] = {{1, hkr::kErrOutOfMemory, L"!Out of memory while printing"},
                     {2, hkr::kErrInternal, L"!Printing failed: broken control"}};
  for (auto const& c : cases) {
    gThrowKind = c.kind;
    for (int type : {hkr::kPrintPNG, hkr::kPrintPDF}) {
      SCOPED_TRACE(std::to_string(c.kind) + " " + std::to_string(type));
      // A fresh report for each case and type, so a log entry found below was written by this very
      // print and not by an earlier one.
      hkr::smart_ptr<ZReport> report = MakeReport(kLayout);
      std::string const path = mDir + "/foreign.out";
      // Known bytes in the target before the print: finding "old" there afterwards shows that a
      // failed print leaves an existing file as it was.
      zrtest::WriteFile(path, "old");
      try {
        report->PrintToDisk(hkr::CreateDiskLocation(path.c_str()), static_cast<hkr::ReportPrintType>(type), 1, 1);
        ADD_FAILURE() << "no error";
      } catch (hkr::xException const& e) {
        EXPECT_EQ(e.get_ErrorCode(), c.code);
      }
      EXPECT_NE(report->get_Logs().toWString().find(c.log), std::wstring::npos);
      EXPECT_EQ(zrtest::ReadFile(path), "old");
      void* buffer = nullptr;
      unsigned size = 0;
      EXPECT_THROW(report->PrintToBuffer(buffer, size, static_cast<hkr::ReportPrintType>(type), 1, 1),
                   hkr::xException);
    }
  }
}

TEST_F(ForeignExceptions, LoadingTurnsThemIntoXException) {
  zrtest::KindStandIn rects(eZControl_Rect, &ThrowingControl::MakeNone);
  std::string const path = mDir + "/foreign.xml";
  zrtest::WriteFile(path, zrtest::Utf8(kLayout));
  for (auto const& [kind, code] : {std::pair{1, hkr::kErrOutOfMemory}, std::pair{2, hkr::kErrInternal}}) {
    gThrowKind = kind;
    try {
      // Loading makes the layout's rect control through MakeNone, so CreateZReport itself throws
      // and there is no report whose log could be read; the error code is all there is to check.
      hkr::smart_ptr<hkr::zsql::I_ZReportEx> report(
          hkr::zsql::CreateZReport(nullptr, Select(L"select * from items"), hkr::CreateDiskLocation(path.c_str())));
      ADD_FAILURE() << "loaded";
    } catch (hkr::xException const& e) {
      EXPECT_EQ(e.get_ErrorCode(), code);
    }
  }
}

}  // namespace
