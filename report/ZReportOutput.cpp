// What the host asks for output: previews, buffers and files, and the
// buffers it hands back. One function makes a print type's document; each
// road in it builds its own surface, binds a page printer to it and renders
// the generated pages into memory. Buffers hand the document over; files
// take it through ZOutputFile, PDF and PostScript as cairo writes them.
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "LT/LCairoDC.h"
#include "LT/LColor.h"
#include "LT/LDocumentBytes.h"
#include "LT/LDocumentDC.h"
#include "LT/LFile.h"
#include "LT/LHTML_DC.h"
#include "LT/LRecordDC.h"
#include "LT/LTimeCounter.h"
#include "LT/LUnicode.h"
#include "controls/ZControl.h"
#include "LT/zsControlProperties.h"
#include "host/shared/hkrException.h"
#include "report/ZOutputFile.h"
#include "report/ZReport.h"
#include "report/ZReportPrint.h"

namespace {

static_assert(int(eAllocation_Malloc) == LT::kBufferMalloc && int(eAllocation_NewArray) == LT::kBufferNewArray &&
                  int(eAllocation_Paintlib) == LT::kBufferHost,
              "a surface's buffer kind is the allocation the host's buffer map records");

bool PictTypeOf(int printType, hkr::PictType& pict) {
  switch (printType) {
    case hkr::kPrintJPEG: pict = hkr::kPictJPEG; return true;
    case hkr::kPrintPNG: pict = hkr::kPictPNG; return true;
    case hkr::kPrintTIFF: pict = hkr::kPictTIFF; return true;
    case hkr::kPrintBMP: pict = hkr::kPictBMP; return true;
    default: return false;
  }
}

std::size_t PageCount(ZReport& report) { return report.get_TopReport()->get_Pages().size(); }

// Pages first..last on the surface, a new surface page before each but the
// first. 0 means the first page, or the last; the range stops at the last
// page, so no number the host passes makes it run long.
void PrintRange(ZReport& report, LT::I_LDC& dc, unsigned int first, unsigned int last) {
  std::uint64_t const count = PageCount(report);
  std::uint64_t const from = first == 0 ? 1 : first;
  std::uint64_t const to = std::min<std::uint64_t>(last == 0 ? count : last, count);
  ZReportPrint printer(report, dc);
  for (std::uint64_t page = from; page <= to; ++page) {
    if (page != from) dc.AddPage();
    printer.PrintPage(static_cast<int>(page));
  }
}

// The paper in whole points from whole millimetres, and the scale from
// preview pixels to points that the page printer's own scale completes.
struct PaperInPoints {
  long width = 0;
  long height = 0;
  double scale = 0;  // 0: leave the surface unscaled
};

// The oriented paper in whole millimetres.
void PaperMillimetres(ZReport const& report, double& wmm, double& hmm) {
  LT::LSize const pixels = report.get_SizeInPixels();
  wmm = std::trunc(pixels.width / report.get_ScaleX());
  hmm = std::trunc(pixels.height / report.get_ScaleY());
}

PaperInPoints PaperOf(ZReport const& report) {
  double wmm, hmm;
  PaperMillimetres(report, wmm, hmm);
  double const wpt = wmm / 25.4 * 72;
  PaperInPoints paper;
  paper.width = static_cast<long>(std::trunc(wpt));
  paper.height = static_cast<long>(std::trunc(hmm / 25.4 * 72));
  if (report.get_PreviewWidth() > 0) paper.scale = wpt / report.get_PreviewWidth();
  return paper;
}

// The pages on a document surface of the paper's size, finished into out.
void PrintDocument(ZReport& report, LT::LDocumentDC& dc, PaperInPoints const& paper, unsigned int first,
                   unsigned int last, std::vector<char>& out, ZOutputStream const& stream) {
  if (dc.IsRefused()) {
    report.Log(LT::eLogFlag_Error, L"Paper of " + std::to_wstring(paper.width) + L" x " +
                                       std::to_wstring(paper.height) + L" points cannot be printed");
    throw hkr::xException(hkr::kErrInvalidArgument, hkr::String("paper size outside the document's range"));
  }
  if (paper.scale > 0) dc.put_Scale(paper.scale, paper.scale);
  if (stream) dc.StreamTo(stream);
  PrintRange(report, dc, first, last);
  out = dc.TakeDocument().TakeBytes();
}

// One page drawn at the preview size on white and encoded; empty without a
// preview size or for a kind with no encoder. A TIFF that fails is logged
// and gives no bytes.
LT::LDocumentBytes RenderImage(ZReport& report, unsigned int page, hkr::PictType type) {
  long const width = report.get_PreviewWidth();
  long const height = report.get_PreviewHeight();
  if (width <= 0 || height <= 0) return LT::LDocumentBytes();
  if (page == 0 || page > PageCount(report)) {
    report.Log(LT::eLogFlag_Progress, L"Invalid page index - " + std::to_wstring(static_cast<std::int32_t>(page)));
    throw hkr::xReportError(kErrReportPageIndex);
  }
  report.Log(LT::eLogFlag_Progress, L"Print to image");
  LT::LCairoDC dc(width, height);
  dc.put_Brush(LT::LBrush(LT::LColor::White()));
  dc.FillRectangle(0, 0, LT::SaturatedInt(width), LT::SaturatedInt(height));
  ZReportPrint printer(report, dc);
  printer.PrintPage(static_cast<int>(page));

  switch (static_cast<int>(type)) {
    case hkr::kPictJPEG: return dc.EncodeImage(LT::LCairoDC::kImageJPEG);
    case hkr::kPictBMP: return dc.EncodeImage(LT::LCairoDC::kImageBMP);
    case hkr::kPictPNG: return dc.EncodeImage(LT::LCairoDC::kImagePNG);
    case hkr::kPictTIFF: break;
    default: return LT::LDocumentBytes();
  }
  cairo_surface_t* surface = dc.get_CairoSurface();
  if (!surface) return LT::LDocumentBytes();
  cairo_surface_flush(surface);
  // Tagged with the resolution the page was drawn at, a TIFF measures
  // what the paper does.
  double wmm, hmm;
  PaperMillimetres(report, wmm, hmm);
  unsigned char* data = nullptr;
  unsigned int size = 0;
  try {
    hkr::ConvertRAW2TIFF(cairo_image_surface_get_data(surface), static_cast<int>(width), static_cast<int>(height),
                         data, size, static_cast<double>(width) * 25.4 / wmm, static_cast<double>(height) * 25.4 / hmm);
    return LT::LDocumentBytes(data, size, LT::kBufferHost, &hkr::ReleasePaintlibBuffer);
  } catch (hkr::xException const& error) {
    // A conversion that fails after handing over a buffer leaves it with
    // us: free it, so no partial image reaches the host.
    if (data) hkr::ReleasePaintlibBuffer(data);
    report.Log(LT::eLogFlag_Error, L"Unable to convert the page to TIFF: " + error.get_ErrorString().toWString());
  } catch (...) {
    if (data) hkr::ReleasePaintlibBuffer(data);
    report.Log(LT::eLogFlag_Error, L"Unable to convert the page to TIFF");
  }
  return LT::LDocumentBytes();
}

// How a print type takes the pages it is given.
enum class PageRule {
  kUnknown,    // no such type
  kOnePage,    // first alone, which must be a page: SVG and the images
  kStartPage,  // the recorded drawing: first (0 is 1), on a file up to last
  kToTheEnd,   // HTML: first (0 is 1) to the end of the report
  kRange,      // PDF and PostScript: first..last, 0 meaning the first or the last page
};

PageRule PageRuleOf(int road) {
  hkr::PictType pict;
  switch (road) {
    case hkr::kPrintMetaFile: return PageRule::kStartPage;
    case hkr::kPrintPostscript:
    case hkr::kPrintPDF: return PageRule::kRange;
    case hkr::kPrintHTML: return PageRule::kToTheEnd;
    case hkr::kPrintSVG: return PageRule::kOnePage;
    default: return PictTypeOf(road, pict) ? PageRule::kOnePage : PageRule::kUnknown;
  }
}

// Every print road's test of its type, before pages are generated.
PageRule CheckPrintType(ZReport& report, int road) {
  PageRule const rule = PageRuleOf(road);
  if (rule != PageRule::kUnknown) return rule;
  report.Log(LT::eLogFlag_Error, L"Unknown print type " + std::to_wstring(road));
  std::string const what = "unknown print type " + std::to_string(road);
  throw hkr::xException(hkr::kErrInvalidArgument, hkr::String(what.c_str()));
}

// And of its pages, before anything is rendered or written. A last page
// beyond the report stops at its end; a last page before the first leaves
// nothing to print, which only the document types take to the letter.
void CheckPages(ZReport& report, int road, PageRule rule, unsigned int first, unsigned int last) {
  std::uint64_t const count = PageCount(report);
  std::uint64_t const from = first == 0 && rule != PageRule::kOnePage ? 1 : first;
  if (from < 1 || from > count) {
    hkr::PictType pict;
    if (PictTypeOf(road, pict)) {
      // The image road's own entry, whichever road asked.
      report.Log(LT::eLogFlag_Progress, L"Invalid page index - " + std::to_wstring(static_cast<std::int32_t>(first)));
    } else {
      report.Log(LT::eLogFlag_Error, L"Page " + std::to_wstring(first) + L" is outside the report's " +
                                         std::to_wstring(count));
    }
    throw hkr::xReportError(kErrReportPageIndex, hkr::String(std::to_wstring(first)));
  }
  if (rule == PageRule::kRange && last != 0 && last < from) {
    report.Log(LT::eLogFlag_Error, L"Pages " + std::to_wstring(first) + L" to " + std::to_wstring(last) +
                                       L" are an empty range");
    throw hkr::xReportError(kErrReportPageRange, hkr::String(std::to_wstring(first)),
                            hkr::String(std::to_wstring(last)));
  }
}

// Only the host's own exception type leaves a print: anything else (memory
// running out, first of all) is logged and becomes one.
template <class Body>
void Guarded(ZReport& report, Body const& body) {
  try {
    body();
  } catch (hkr::xException const&) {
    throw;
  } catch (std::bad_alloc const&) {
    report.Log(LT::eLogFlag_Error, L"Out of memory while printing");
    throw hkr::xException(hkr::kErrOutOfMemory, hkr::String("printing"));
  } catch (std::exception const& e) {
    report.Log(LT::eLogFlag_Error, L"Printing failed: " + LT::LString().fromUtf8(e.what()));
    throw hkr::xException(hkr::kErrInternal, hkr::String(e.what()));
  }
}

}  // namespace

hkr::Pict* ZReport::PreviewPage(unsigned int page) {
  GeneratePages(0);
  unsigned char* data = nullptr;
  unsigned int size = 0;
  EZAllocation kind = PrintToImage(page, data, size, hkr::kPictJPEG);
  if (!data) return nullptr;
  hkr::Pict* picture = nullptr;
  try {
    picture = hkr::ConvertAny2Pict(data, size);
  } catch (...) {
    picture = nullptr;
  }
  ReleaseBufferInternal(data, kind);
  return picture;
}

LT::LDocumentBytes ZReport::MakeDocument(int road, unsigned int first, unsigned int last, bool fileRoad,
                                         ZOutputStream const& stream) {
  std::vector<char> bytes;
  hkr::PictType pict;
  if (road == hkr::kPrintMetaFile && fileRoad) {
    // Pages past the end would add nothing but page breaks, and a range
    // up to the largest number would never end.
    std::uint64_t const from = first == 0 ? 1 : first;
    std::uint64_t const count = PageCount(*this);
    std::uint64_t const end = last == 0 && first == 0 ? count : std::min<std::uint64_t>(last, count);
    LT::LString text = PrintToMetaFile(static_cast<unsigned int>(from));
    for (std::uint64_t page = from + 1; page <= end; ++page) {
      text += L"/newpage\n";
      text += PrintToMetaFile(static_cast<unsigned int>(page));
    }
    return LT::LDocumentBytes::FromText(text, false);
  } else if (road == hkr::kPrintMetaFile) {
    return LT::LDocumentBytes::FromText(PrintToMetaFile(first == 0 ? 1 : first), false);
  } else if (road == hkr::kPrintPostscript) {
    PrintToPostscript(bytes, first, last, stream);
  } else if (road == hkr::kPrintPDF) {
    PrintToPDF(bytes, first, last, stream);
  } else if (road == hkr::kPrintHTML) {
    // Made as UTF-8 piece by piece: the whole document never waits in
    // memory as wide text.
    ZOutputStream const toBytes = [&bytes](char const* piece, std::size_t count) {
      bytes.insert(bytes.end(), piece, piece + count);
      return true;
    };
    PrintToHTML(first, 0, stream ? stream : toBytes);
  } else if (road == hkr::kPrintSVG) {
    PrintToSVG(bytes, first);
  } else if (PictTypeOf(road, pict)) {
    return RenderImage(*this, first, pict);
  }
  return LT::LDocumentBytes(std::move(bytes));
}

void ZReport::PrintToBuffer(void*& buffer, unsigned int& size, hkr::ReportPrintType type, unsigned int first,
                            unsigned int last) {
  Guarded(*this, [&] {
    buffer = nullptr;
    size = 0;
    PageRule const rule = CheckPrintType(*this, type);
    GeneratePages(0);
    CheckPages(*this, type, rule, first, last);
    LT::LTimeCounter counter;
    LT::LDocumentBytes document = MakeDocument(type, first, last, false);
    // The host may keep what it gets past the call: the report records the
    // buffer until the host releases it.
    unsigned int const bytes = static_cast<unsigned int>(document.size());
    LT::ELBufferKind kind = LT::kBufferNewArray;
    unsigned char* data = document.Release(kind);
    if (data) mBuffers[data] = static_cast<EZAllocation>(kind);
    if (mLoggingOn) Log(LT::eLogFlag_Progress, L"Print to buffer: " + counter.ToString());
    buffer = data;
    size = data ? bytes : 0;
  });
}

void ZReport::PrintToDisk(hkr::smart_ptr<hkr::I_Disk_Location> location, hkr::ReportPrintType type,
                          unsigned int first, unsigned int last) {
  Guarded(*this, [&] {
    if (!location) return;
    int const road = type;
    PageRule const rule = CheckPrintType(*this, road);
    GeneratePages(0);
    CheckPages(*this, type, rule, first, last);
    LT::LString path(location->get_FullPath().toWString());

    ZOutputFile file(*this, path);
    // PDF and PostScript go to the temporary file as cairo writes them.
    LT::LDocumentBytes const document = MakeDocument(
        road, first, last, true, [&file](char const* bytes, std::size_t count) { return file.Append(bytes, count); });
    file.Append(document.data(), document.size());
    file.Commit();
  });
}

void ZReport::ReleaseBuffer(void* buffer) {
  auto found = mBuffers.find(buffer);
  if (found == mBuffers.end()) return;
  ReleaseBufferInternal(found->first, found->second);
  mBuffers.erase(found);
}

void ZReport::ReleaseBufferInternal(void* buffer, EZAllocation kind) {
  LT::LDocumentBytes::Free(buffer, static_cast<LT::ELBufferKind>(kind), &hkr::ReleasePaintlibBuffer);
}

// ---- roads ----

LT::LString ZReport::PrintToMetaFile(unsigned int page) {
  if (page == 0 || page > PageCount(*this)) return LT::LString();
  Log(LT::eLogFlag_Progress, L"Generate preview for page " + std::to_wstring(page));
  LT::LRecordDC dc;
  dc.put_Size(LT::LSize(mPreviewWidth, mPreviewHeight));
  ZReportPrint printer(*this, dc);
  printer.PrintPage(static_cast<int>(page));
  LT::LString text;
  text = dc.TakeText();
  return text;
}

void ZReport::PrintToPostscript(std::vector<char>& out, unsigned int first, unsigned int last,
                                ZOutputStream const& stream) {
  Log(LT::eLogFlag_Progress, L"Print to Postscript");
  PaperInPoints const paper = PaperOf(*this);
  LT::LPostscriptDC dc(paper.width, paper.height, LT::kMeasureUnitPoint);
  PrintDocument(*this, dc, paper, first, last, out, stream);
}

void ZReport::PrintToPDF(std::vector<char>& out, unsigned int first, unsigned int last, ZOutputStream const& stream) {
  Log(LT::eLogFlag_Progress, L"Print to PDF");
  PaperInPoints const paper = PaperOf(*this);
  LT::LPDF_DC dc(paper.width, paper.height, LT::kMeasureUnitPoint);
  // The metadata query is asked once, by the first PDF print.
  if (!mMetaDataRead) {
    mMetaDataRead = true;
    GenerateMetaData();
  }
  dc.SetXMP(mMetaData);
  // The metadata is spliced into the finished document, so it is not streamed.
  PrintDocument(*this, dc, paper, first, last, out, mMetaData.empty() ? stream : ZOutputStream());
}

LT::LString ZReport::PrintToHTML(unsigned int first, unsigned int last, ZOutputStream const& stream) {
  Log(LT::eLogFlag_Progress, L"Print to HTML");
  LT::LHTML_DC dc;
  if (stream) dc.StreamTo(stream);
  dc.put_Size(LT::LSize(mPreviewWidth, mPreviewHeight));
  if (ZControl* report = get_ReportControl()) {
    LT::LSceneProperty const* centre = report->get_PropertyValuePtr(gProp_HTML_Center_Name);
    dc.put_Centered(centre ? centre->ToBool() : true);
    LT::LString const& header = report->get_PropertyValue(gProp_HTML_PageHeader_Name).ToString();
    if (!header.empty()) dc.AddHTML(L"<head>\n" + header + L"\n</head>\n");
  }
  PrintRange(*this, dc, first, last);
  if (stream) {
    dc.Flush();
    return LT::LString();
  }
  LT::LString html;
  html = dc.TakeHTML();
  return html;
}

void ZReport::PrintToSVG(std::vector<char>& out, unsigned int page) {
  out.clear();
  if (page == 0 || page > PageCount(*this)) return;
  Log(LT::eLogFlag_Progress, L"Print to SVG");
  LT::LSVG_DC dc(mPreviewWidth, mPreviewHeight);
  ZReportPrint printer(*this, dc);
  printer.PrintPage(static_cast<int>(page));
  out = dc.TakeDocument().TakeBytes();
}

EZAllocation ZReport::PrintToImage(unsigned int page, unsigned char*& data, unsigned int& size, hkr::PictType type) {
  LT::LDocumentBytes image = RenderImage(*this, page, type);
  std::size_t const bytes = image.size();
  LT::ELBufferKind kind = LT::kBufferMalloc;
  data = image.Release(kind);
  size = data ? static_cast<unsigned int>(bytes) : 0;
  return static_cast<EZAllocation>(kind);
}
