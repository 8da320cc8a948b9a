#pragma once

// One barcode symbol: the record an encoder fills and the drawing reads, and
// the three calls made on it. A symbol is reset, encoded once and drawn
// once; every piece of work state lives in the record or in the one call, so
// any number of symbols may be encoded and drawn on different threads.
//
// The record is large (the module matrix alone is 178 KB): keep it on the
// heap, not on a host thread's stack.
#include <string>
#include <utility>

#include "LT/LColor.h"

namespace LT {
class I_LDC;
}  // namespace LT

inline constexpr int kBarMaxRows = 178;
inline constexpr int kBarMaxColumns = 1000;

struct zsBarSymbology {
  LT::LColor background;
  // Thickness of the frame bars, in height units; also the blank bands above
  // and below the rows.
  int border_width;
  // '1' a bar module, '0' a space module, 0 a cell never written.
  unsigned char modules[kBarMaxRows][kBarMaxColumns];
  LT::LColor foreground;
  // Total bar height in height units (two device units each); 0 draws 50.
  int height;
  int symbology;
  int option;
  int variant;
  // 2: bars above, below and between the rows; 4: the same and a closed box.
  int frame;
  // 0: the row takes an equal share of what height leaves.
  int row_heights[kBarMaxRows];
  int rows;
  // The human-readable text; empty draws no text band.
  std::string text;
  // One device unit per module instead of two.
  bool thin;
  int quiet_zone;
  // Modules in the longest row.
  int width;
};

// Resets everything but text and thin, which the owner sets.
void InitBarcode(zsBarSymbology& symbol);

// Encodes the NUL-terminated bytes by the record's symbology. 0 encoded; 1
// empty or unencodable data or a refused symbology; 2 and 4 capacity
// refusals; 6 a Codabar text without start or stop. The caller's bytes are
// never changed. A refused record is not to be drawn.
int EncodeBarcode(zsBarSymbology* symbol, unsigned char const* data);

// Draws the encoded symbol from the surface's origin: bars as filled
// rectangles, the text in the built-in bitmap font. Returns the drawn width
// and height in device units, (-1, -1) for a record without rows. May write
// back height and quiet_zone.
std::pair<int, int> PrintBarcode(LT::I_LDC& dc, zsBarSymbology* symbol);
