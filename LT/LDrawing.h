#pragma once

// Laying text out before and while drawing it: label drawing, measuring, word
// wrapping, and the nine-part bitmap frame. Safe to call from any thread.
#include <memory>
#include <mutex>
#include <string>
#include <typeinfo>

#include "LT/I_LDC.h"
#include "LT/LBitmap.h"
#include "LT/LFont.h"
#include "LT/LGeometry.h"

namespace LT {

// Guards the shared line-measuring surface and its per-font line caches. Held
// only while a font's line height is read or measured; no other lock is taken
// under it.
extern std::mutex gLineMeasureMutex;

// A font's line height (ascent + descent, rounded), measured once per distinct
// font for the life of the process.
int GetLineHeight(LFont const& font);

// The surface as a T (a surface kind with drawing of its own), or null. A
// page draws thousands of controls on one surface: each thread keeps the
// last type found not to be a T, and compares types rather than searching
// the class tree each time.
template <class T>
T* SurfaceAs(I_LDC& dc) {
  thread_local std::type_info const* notT = nullptr;
  if (notT && typeid(dc) == *notT) return nullptr;
  auto* surface = dynamic_cast<T*>(&dc);
  if (!surface) notT = &typeid(dc);
  return surface;
}

// Draws the text's lines into the box with dc's font and text colour, clipped
// to the box (one pixel wider). align: ELLabelAlign bits; spacing multiplies the
// line step. True when the text fits the box; an empty text draws nothing.
// Without clipFitting a text that fits is drawn unclipped: on a cairo surface
// the clip only costs a saved state per text and a larger document.
bool DrawLabel(I_LDC* dc, LString const& text, LRect const& box, int align, double spacing,
               bool clipFitting = true);

// Lines split at line feeds: the widest line (trailing blanks ignored) and the
// height of all lines.
LSize MeasureMultiLineText(std::wstring const& text, LFont const& font, double spacing);
LSize MeasureSingleLineText(std::wstring const& text, LFont const& font);
// Height of the text's lines (carriage return, line feed or both end a line).
int MeasureTextHeight(std::wstring const& text, LFont const& font, double spacing);
// The text with line feeds inserted so that no line is wider than width pixels.
// A line cut at a blank keeps the blank at its end.
std::wstring WrapText(std::wstring const& text, int width, LFont const& font);
// The same into out, when the text gets a line feed; false, and out left
// alone, when it stays as it is (most texts: one line that fits).
bool WrapText(std::wstring const& text, int width, LFont const& font, std::wstring& out);

// One nine-part fill's last result, owned by its caller.
struct LDrawingSetCache {
  std::unique_ptr<LBitmap> bitmap;
  int width = 0;
  int height = 0;
};

// Draws source stretched to rect as a frame: corners kept, edges tiled (top,
// bottom) or stretched (left, right), the centre skipped, tiled or stretched.
// The built bitmap is kept in cache and reused while rect's size stays the same.
void FillPixmap(I_LDC& dc, LBitmap const& source, LRect const& rect, bool skipCentre, bool tileCentre,
                int left, int top, int right, int bottom, LDrawingSetCache& cache);

}  // namespace LT
