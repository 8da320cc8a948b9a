/*
 * Collects the PDF, PostScript or SVG document that cairo writes in chunks. Unless the size is
 * refused, each constructor opens a cairo stream surface whose callback, LDocumentWriter::Write,
 * hands every chunk to Append, which passes it to the sink if one is set and otherwise adds it to
 * mData. Finish releases the cairo objects, which makes cairo write the remainder, so the bytes
 * are complete only after it. TakeDocument runs Finish and then moves the bytes out.
 */
#include "LT/LDocumentDC.h"

#include <cairo.h>
#include <cairo-pdf.h>
#include <cairo-ps.h>
#include <cairo-svg.h>

#include <new>
#include <utility>

#include "LT/LXmpSplice.h"

namespace LT {

LDocumentDC::LDocumentDC(long width, long height)
    : LCairoDC(nullptr, nullptr, width, height), mRefused(!SizeAcceptable(width, height)) {}

LDocumentDC::~LDocumentDC() {
  // cairo writes the rest of the document while the surface closes; the byte
  // vector must still be there to take it.
  ReleaseCairo();
}

void LDocumentDC::AttachDocument(cairo_surface_t* surface) {
  if (!surface) return;
  cairo_t* context = cairo_create(surface);
  AttachCairo(surface, context);
}

bool LDocumentDC::Append(char const* bytes, std::size_t count) {
  if (mSink) return mSink(bytes, count);
  mData.insert(mData.end(), bytes, bytes + count);
  return true;
}

// cairo's write callback.
struct LDocumentWriter {
  static cairo_status_t Write(void* closure, unsigned char const* data, unsigned int length) {
    try {
      bool const ok = static_cast<LDocumentDC*>(closure)->Append(reinterpret_cast<char const*>(data), length);
      return ok ? CAIRO_STATUS_SUCCESS : CAIRO_STATUS_WRITE_ERROR;
    } catch (std::bad_alloc const&) {
      // Must not unwind through cairo; the document is left incomplete.
      return CAIRO_STATUS_NO_MEMORY;
    }
  }
};

void LDocumentDC::StreamTo(Sink sink) {
  // A finished document produces no more chunks, so a sink set now would receive nothing.
  if (mFinished) return;
  if (sink && !mData.empty()) {
    sink(mData.data(), mData.size());
    mData.clear();
  }
  mSink = std::move(sink);
}

LDocumentBytes LDocumentDC::TakeDocument() {
  // The call is virtual, so a PDF has its metadata spliced in before the bytes are moved out.
  Finish();
  return LDocumentBytes(std::exchange(mData, std::vector<char>()));
}

void LDocumentDC::Finish() {
  if (mFinished) return;
  ReleaseCairo();
  mFinished = true;
}

// ---------------------------------------------------------------------------

LPDF_DC::LPDF_DC(long width, long height, ELMeasureUnit) : LDocumentDC(width, height) {
  // Write casts the void pointer straight back to LDocumentDC, so it has to be made from that type
  // and not from the derived one.
  void* self = static_cast<LDocumentDC*>(this);
  if (!IsRefused())
    AttachDocument(cairo_pdf_surface_create_for_stream(&LDocumentWriter::Write, self, double(width), double(height)));
}

LPDF_DC::~LPDF_DC() = default;

void LPDF_DC::SetXMP(std::map<std::string, std::string> const& values) {
  if (values.empty() || IsFinished()) return;
  mMetadataBody = BuildXmpMetadataBody(values);
}

void LPDF_DC::Finish() {
  if (IsFinished()) return;
  // The base closes the surface first, because mData lacks the end of the file until then and the
  // splice needs the whole document. The test above keeps a second call from splicing again.
  LDocumentDC::Finish();
  if (!mMetadataBody.empty()) mMetadataObject = SpliceXmpMetadata(get_Data(), mMetadataBody);
  mMetadataBody.clear();
}

// ---------------------------------------------------------------------------

LPostscriptDC::LPostscriptDC(long width, long height, ELMeasureUnit) : LDocumentDC(width, height) {
  void* self = static_cast<LDocumentDC*>(this);
  if (!IsRefused())
    AttachDocument(cairo_ps_surface_create_for_stream(&LDocumentWriter::Write, self, double(width), double(height)));
}

LPostscriptDC::~LPostscriptDC() = default;

// ---------------------------------------------------------------------------

LSVG_DC::LSVG_DC(long width, long height) : LDocumentDC(width, height) {
  void* self = static_cast<LDocumentDC*>(this);
  if (!IsRefused())
    AttachDocument(cairo_svg_surface_create_for_stream(&LDocumentWriter::Write, self, double(width), double(height)));
}

LSVG_DC::~LSVG_DC() = default;

void LSVG_DC::SaveToString(LString& out) const {
  // Before Finish this holds only what cairo has written so far.
  std::vector<char> const& data = get_Data();
  if (data.empty()) {
    out.clear();
    return;
  }
  out.fromUtf8(data.data(), data.size());
}

}  // namespace LT
