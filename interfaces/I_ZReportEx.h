#pragma once

// The report as the host sees it, and as the engine's neighbours (the
// controls, the chart code, the connectors) call back into it.
#include <string>
#include <vector>

#include "LT/LExport.h"
#include "LT/LString.h"
#include "host/shared/hkrDataSource.h"
#include "host/shared/hkrDiskLocation.h"
#include "host/shared/hkrImageConvert.h"
#include "host/shared/hkrInterface.h"
#include "host/shared/hkrSmartPtr.h"
#include "host/shared/hkrString.h"
#include "LT/ELLogFlags.h"
#include "interfaces/ZPropertyField.h"

namespace hkr {

// The host's output selector.
enum ReportPrintType : int {
  kPrintMetaFile = 1,  // recorded-drawing text
  kPrintPostscript = 2,
  kPrintPDF = 3,
  kPrintHTML = 4,
  kPrintSVG = 6,
  kPrintJPEG = 101,
  kPrintPNG = 102,
  kPrintTIFF = 103,
  kPrintBMP = 104,
};

namespace zsql {

class I_ZProjectEx;

// The host's report interface (id kIID_ZReport).
class LT_EXPORT I_ZReport : public I_Unknown {};

// Geometry crosses this interface in millimetres, preview sizes in pixels.
class LT_EXPORT I_ZReportEx : public I_ZReport {
 public:
  virtual unsigned int get_PageCount() = 0;
  virtual void get_PaperSize(unsigned long& width, unsigned long& height) const = 0;
  virtual void set_PaperSize(unsigned long width, unsigned long height) = 0;
  virtual unsigned int get_PreviewHeight() const = 0;
  virtual void set_PreviewHeight(unsigned int height) = 0;
  virtual unsigned int get_PreviewWidth() const = 0;
  virtual void set_PreviewWidth(unsigned int width) = 0;
  virtual unsigned int get_PreviewZoom() const = 0;
  virtual void set_PreviewZoom(unsigned int zoom) = 0;
  // The platform picture of a page (released with ReleasePaintlibBuffer),
  // or null.
  virtual Pict* PreviewPage(unsigned int page) = 0;
  virtual void PrintToBuffer(void*& buffer, unsigned int& size, ReportPrintType type, unsigned int first,
                             unsigned int last) = 0;
  virtual void PrintToDisk(smart_ptr<I_Disk_Location> location, ReportPrintType type, unsigned int first,
                           unsigned int last) = 0;
  virtual void ReleaseBuffer(void* buffer) = 0;
  virtual bool get_PaperOrientationLandscape() const = 0;
  virtual void set_PaperOrientationLandscape(bool landscape) = 0;
  virtual unsigned int get_TopMargin() const = 0;
  virtual void set_TopMargin(unsigned int margin) = 0;
  virtual unsigned int get_BottomMargin() const = 0;
  virtual void set_BottomMargin(unsigned int margin) = 0;
  virtual unsigned int get_LeftMargin() const = 0;
  virtual void set_LeftMargin(unsigned int margin) = 0;
  virtual unsigned int get_RightMargin() const = 0;
  virtual void set_RightMargin(unsigned int margin) = 0;
  // The log written since the last call; empties it.
  virtual String get_Logs() const = 0;
  virtual void EnableDebugInfo(bool enable) = 0;
  virtual void EnableLogging(bool enable) = 0;
  // Appends an entry to the top report's log: flags 4 (error) and 0x200
  // always, the rest only while this report's logging is on.
  virtual void Log(LT::ELLogFlags flags, std::wstring const& text) = 0;
  virtual std::vector<ZPropertyField> ParseExpression(LT::LString text) = 0;
  virtual LT::LString SubstiteProperties(std::vector<ZPropertyField> const& fields) = 0;
};

// A top report over the cursor, loading the layout file. The report comes
// with a count of 0: the caller's smart pointer takes the first reference.
// Throws xReportError 0x95000 for an empty cursor, 0x95506 for an empty
// location or a missing file.
LT_EXPORT I_ZReportEx* CreateZReport(I_ZProjectEx* project, smart_ptr<I_DataSourceCursor> cursor,
                                     smart_ptr<I_Disk_Location> layoutFile);

}  // namespace zsql
}  // namespace hkr
