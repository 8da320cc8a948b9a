#pragma once

// The vector document surfaces: cairo surfaces that stream a PDF, PostScript or
// SVG document into a byte vector held by the object. They draw exactly as
// LCairoDC does; sizes are in points. Nothing touches the disk here.
//
//   LPDF_DC dc(595, 842, kMeasureUnitPoint);
//   ... draw, dc.AddPage(), draw ...
//   dc.SetXMP(values);           // optional, before Finish
//   LDocumentBytes pdf = dc.TakeDocument();
#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "LT/LCairoDC.h"
#include "LT/LCairoFwd.h"
#include "LT/LDocumentBytes.h"
#include "LT/LString.h"

namespace LT {

// The unit a document size is given in. The PDF and PostScript surfaces accept
// it and do not use it: their sizes are always points.
enum ELMeasureUnit : int {
  kMeasureUnitPoint = 5,  // what the print roads pass
};

// What the three document surfaces share: the byte vector the cairo stream
// surface writes into, and the end of the document.
class LDocumentDC : public LCairoDC {
public:
  // An unfinished document is discarded: its surface is closed while the byte
  // vector is still alive, and the vector goes with the object.
  ~LDocumentDC() override;

  // Completes the document in the byte vector; afterwards drawing does nothing.
  // A second call changes nothing.
  virtual void Finish();
  bool IsFinished() const { return mFinished; }

  // Largest page side, in points, a document surface takes (cairo fails an
  // assertion on far larger ones when the document is finished). A surface
  // asked for a side outside 1 to this has no document: IsRefused is true.
  static constexpr long kMaxSide = 32767;
  static bool SizeAcceptable(long width, long height) {
    return width >= 1 && height >= 1 && width <= kMaxSide && height <= kMaxSide;
  }
  bool IsRefused() const { return mRefused; }

  // Where the document goes instead of the byte vector, chunk by chunk as
  // cairo writes it (a false return fails the document). Bytes written
  // before are handed over first. A PDF with XMP metadata is completed in
  // the vector, so it is not streamed.
  using Sink = LByteSink;
  void StreamTo(Sink sink);

  // Finishes the document and hands its bytes over: the whole document, or
  // what is left of it when it was streamed. The surface keeps none.
  LDocumentBytes TakeDocument();

  // The document bytes; complete after Finish. The caller may take them by swapping.
  std::vector<char> const& get_Data() const { return mData; }
  std::vector<char>& get_Data() { return mData; }

protected:
  LDocumentDC(long width, long height);
  // Hands the stream surface made with Write and this object as closure to the
  // base, with a new context on it.
  void AttachDocument(cairo_surface_t* surface);

private:
  friend struct LDocumentWriter;
  // One chunk from cairo: to the sink (false when it refuses the chunk), or
  // appended to the document bytes (std::bad_alloc when memory runs out).
  bool Append(char const* bytes, std::size_t count);

  std::vector<char> mData;
  Sink mSink;
  bool mFinished = false;
  bool mRefused = false;
};

class LPDF_DC : public LDocumentDC {
public:
  LPDF_DC(long width, long height, ELMeasureUnit unit = kMeasureUnitPoint);
  ~LPDF_DC() override;

  // Prepares the XMP metadata packet (see LXmpSplice.h) that Finish puts into
  // the document, replacing one prepared earlier. An empty map changes
  // nothing; so does a call after Finish.
  void SetXMP(std::map<std::string, std::string> const& values);
  // Completes the document, with the metadata object when one was prepared.
  void Finish() override;

  // After Finish: the metadata object's number, 0 when the document carries
  // none (nothing prepared, or a document whose structure could not be read,
  // which is then left as cairo wrote it).
  int get_MetadataObject() const { return mMetadataObject; }

private:
  int mMetadataObject = 0;
  std::string mMetadataBody;
};

class LPostscriptDC : public LDocumentDC {
public:
  LPostscriptDC(long width, long height, ELMeasureUnit unit = kMeasureUnitPoint);
  ~LPostscriptDC() override;
};

class LSVG_DC : public LDocumentDC {
public:
  LSVG_DC(long width, long height);
  ~LSVG_DC() override;

  // The document bytes decoded from UTF-8; empty when there are none yet.
  void SaveToString(LString& out) const;
};

}  // namespace LT
