// What the host asks for output: previews, buffers and files, and the
// buffers it hands back. The roads render the generated pages; a page
// number outside the page list gives the roads' empty results.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "LT/LFile.h"
#include "LT/LTimeCounter.h"
#include "LT/LUnicode.h"
#include "host/shared/hkrException.h"
#include "report/ZReport.h"

namespace {

// Asks the image renderer for a kind it has no encoder for.
constexpr hkr::PictType kPictNone = static_cast<hkr::PictType>(24);

std::vector<char> Utf8Bytes(LT::LString const& text) {
  std::vector<char> bytes = LT::ConvertStringToUTF8(text);
  if (!bytes.empty()) bytes.pop_back();  // the converter's terminating zero
  return bytes;
}

bool PictTypeOf(int printType, hkr::PictType& pict) {
  switch (printType) {
    case hkr::kPrintJPEG: pict = hkr::kPictJPEG; return true;
    case hkr::kPrintPNG: pict = hkr::kPictPNG; return true;
    case hkr::kPrintTIFF: pict = hkr::kPictTIFF; return true;
    case hkr::kPrintBMP: pict = hkr::kPictBMP; return true;
    default: return false;
  }
}

// One write of all bytes; a file that cannot be opened is passed over.
void WriteFile(LT::LString const& path, std::vector<char> const& bytes) {
  LT::LFile file;
  if (!file.Open(path, L"wb")) return;
  if (!bytes.empty()) file.Write(bytes.data(), static_cast<unsigned>(bytes.size()));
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

void ZReport::PrintToBuffer(void*& buffer, unsigned int& size, hkr::ReportPrintType type, unsigned int first,
                            unsigned int last) {
  GeneratePages(0);
  buffer = nullptr;
  size = 0;
  LT::LTimeCounter counter;

  std::vector<char> bytes;
  unsigned char* data = nullptr;
  unsigned int dataSize = 0;
  EZAllocation kind = eAllocation_NewArray;
  hkr::PictType pict;
  int const road = type;
  if (road == hkr::kPrintMetaFile) {
    bytes = Utf8Bytes(PrintToMetaFile(first));
  } else if (road == hkr::kPrintPostscript) {
    PrintToPostscript(bytes, first, last);
  } else if (road == hkr::kPrintPDF) {
    PrintToPDF(bytes, first, last);
  } else if (road == hkr::kPrintHTML) {
    bytes = Utf8Bytes(PrintToHTML(first, 0));
  } else if (road == hkr::kPrintSVG) {
    PrintToSVG(bytes, first);
  } else if (PictTypeOf(road, pict)) {
    kind = PrintToImage(first, data, dataSize, pict);
  } else if (road == 100) {
    kind = PrintToImage(first, data, dataSize, kPictNone);
  }
  // The host may keep what it gets past the call: the roads' bytes are
  // copied once into an array the report records.
  if (!bytes.empty()) {
    dataSize = static_cast<unsigned int>(bytes.size());
    data = new unsigned char[dataSize];
    std::memcpy(data, bytes.data(), dataSize);
    kind = eAllocation_NewArray;
  }
  if (data) mBuffers[data] = kind;
  if (mLoggingOn) Log(LT::eLogFlag_Progress, L"Print to buffer: " + counter.ToString());
  buffer = data;
  size = data ? dataSize : 0;
}

void ZReport::PrintToDisk(hkr::smart_ptr<hkr::I_Disk_Location> location, hkr::ReportPrintType type,
                          unsigned int first, unsigned int last) {
  if (!location) return;
  GeneratePages(0);
  LT::LString path(location->get_FullPath().toWString());

  std::vector<char> bytes;
  hkr::PictType pict;
  int const road = type;
  if (road == hkr::kPrintMetaFile) {
    LT::LString text = PrintToMetaFile(first);
    // Pages past the end would add nothing but page breaks, and a range
    // up to the largest number would never end.
    std::uint64_t end = std::min<std::uint64_t>(last, mTop->mPages.size());
    for (std::uint64_t page = std::uint64_t(first) + 1; last != 0 && page <= end; ++page) {
      text += L"/newpage\n";
      text += PrintToMetaFile(static_cast<unsigned int>(page));
    }
    if (!text.empty()) WriteFile(path, Utf8Bytes(text));
  } else if (road == hkr::kPrintPostscript || road == hkr::kPrintPDF) {
    if (road == hkr::kPrintPDF)
      PrintToPDF(bytes, first, last);
    else
      PrintToPostscript(bytes, first, last);
    WriteFile(path, bytes);
  } else if (road == hkr::kPrintHTML) {
    LT::LString text = PrintToHTML(first, 0);
    if (!text.empty()) WriteFile(path, Utf8Bytes(text));
  } else if (road == hkr::kPrintSVG) {
    PrintToSVG(bytes, first);
    WriteFile(path, bytes);
  } else if (PictTypeOf(road, pict)) {
    // Nothing is rendered for a file that cannot be opened.
    LT::LFile file;
    if (!file.Open(path, L"wb")) return;
    unsigned char* data = nullptr;
    unsigned int size = 0;
    EZAllocation kind = PrintToImage(first, data, size, pict);
    if (data) file.Write(data, size);
    file.Close();
    ReleaseBufferInternal(data, kind);
  }
}

void ZReport::ReleaseBuffer(void* buffer) {
  auto found = mBuffers.find(buffer);
  if (found == mBuffers.end()) return;
  ReleaseBufferInternal(found->first, found->second);
  mBuffers.erase(found);
}

void ZReport::ReleaseBufferInternal(void* buffer, EZAllocation kind) {
  switch (kind) {
    case eAllocation_Malloc: std::free(buffer); break;
    case eAllocation_NewArray: delete[] static_cast<unsigned char*>(buffer); break;
    case eAllocation_Paintlib: hkr::ReleasePaintlibBuffer(buffer); break;
    default: break;
  }
}

// ---- roads ----
// Rendering onto the surfaces comes with the print roads; until page
// building is in there are no pages, so each road gives what it gives for
// a page outside the list.

LT::LString ZReport::PrintToMetaFile(unsigned int page) {
  (void)page;
  return LT::LString();
}

void ZReport::PrintToPostscript(std::vector<char>& out, unsigned int first, unsigned int last) {
  (void)first;
  (void)last;
  out.clear();
}

void ZReport::PrintToPDF(std::vector<char>& out, unsigned int first, unsigned int last) {
  (void)first;
  (void)last;
  out.clear();
}

LT::LString ZReport::PrintToHTML(unsigned int first, unsigned int last) {
  (void)first;
  (void)last;
  return LT::LString();
}

void ZReport::PrintToSVG(std::vector<char>& out, unsigned int page) {
  (void)page;
  out.clear();
}

EZAllocation ZReport::PrintToImage(unsigned int page, unsigned char*& data, unsigned int& size, hkr::PictType type) {
  (void)type;
  data = nullptr;
  size = 0;
  if (mPreviewWidth <= 0 || mPreviewHeight <= 0) return eAllocation_Malloc;
  if (page == 0 || page > mTop->mPages.size()) {
    Log(LT::eLogFlag_Progress, L"Invalid page index - " + std::to_wstring(static_cast<std::int32_t>(page)));
    throw hkr::xReportError(kErrReportPageIndex);
  }
  return eAllocation_Malloc;
}
