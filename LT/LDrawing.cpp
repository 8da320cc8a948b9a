#include "LT/LDrawing.h"

#include <cairo.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <map>
#include <vector>

#include "LT/LCairoDC.h"
#include "LT/LCairoText_p.h"

namespace LT {

std::mutex gLineMeasureMutex;

namespace {

// The shared measuring surface and its caches. Never destroyed, so a host
// thread still measuring while the process exits finds it intact.
struct LineMeasure {
  LCairoDC dc{1, 1};
  std::map<LFont, int> lineHeight;
  std::map<LFont, int> lineAdvance;  // a font present here counts as measured
};

LineMeasure& SharedLineMeasure() {
  static LineMeasure* state = new LineMeasure;
  return *state;
}

// Truncation toward zero that stays defined for any double.
int Trunc(double v) {
  if (!(v == v)) return 0;
  if (v >= INT_MAX) return INT_MAX;
  if (v <= INT_MIN) return INT_MIN;
  return static_cast<int>(v);
}

int UnderlineAllowance(LFont const& font) { return std::max(1, font.size / 12); }

// Carriage return, line feed, or the two together end a line; the text after
// the last break is the last line.
std::vector<LString> SplitLines(std::wstring const& text) {
  std::vector<LString> lines;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    wchar_t c = text[i];
    if (c != L'\r' && c != L'\n') continue;
    lines.emplace_back(std::wstring(text, start, i - start));
    if (c == L'\r' && i + 1 < text.size() && text[i + 1] == L'\n') ++i;
    start = i + 1;
  }
  lines.emplace_back(std::wstring(text, start, std::wstring::npos));
  return lines;
}

// How many line breaks SplitLines would cut the text at.
std::size_t CountBreaks(std::wstring const& text) {
  std::size_t breaks = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    wchar_t c = text[i];
    if (c != L'\r' && c != L'\n') continue;
    ++breaks;
    if (c == L'\r' && i + 1 < text.size() && text[i + 1] == L'\n') ++i;
  }
  return breaks;
}

int MeasureLineHeight(LFont const& font);

bool IsCSpace(wchar_t c) {
  return c == L' ' || c == L'\t' || c == L'\n' || c == L'\v' || c == L'\f' || c == L'\r';
}

}  // namespace

int GetLineHeight(LFont const& font) {
  // A font's height never changes once measured: each thread keeps the last
  // one it asked for, as a list asks for the same few fonts over and over.
  struct Last {
    LFont font;
    int height = 0;
    bool valid = false;
  };
  thread_local Last last;
  if (last.valid && last.font == font) return last.height;
  int const height = MeasureLineHeight(font);
  last.font = font;
  last.height = height;
  last.valid = true;
  return height;
}

namespace {

int MeasureLineHeight(LFont const& font) {
  std::lock_guard<std::mutex> lock(gLineMeasureMutex);
  LineMeasure& m = SharedLineMeasure();
  if (m.lineAdvance.find(font) != m.lineAdvance.end()) return m.lineHeight[font];
  int height = 0, gap = 0;
  // Measured in a saved state, so a font without a family gets cairo's default
  // face rather than whichever font was measured before it.
  cairo_t* cr = m.dc.get_Target();
  if (cr) cairo_save(cr);
  m.dc.get_FontExtents(height, gap, &font);
  if (cr) cairo_restore(cr);
  m.lineHeight[font] = height;
  m.lineAdvance[font] = gap;
  return height;
}

}  // namespace

bool DrawLabel(I_LDC* dc, LString const& text, LRect const& box, int align, double spacing,
               bool clipFitting) {
  if (text.empty()) return true;
  if (!dc) return false;
  LFont const& font = dc->get_Font();
  int const h = GetLineHeight(font);
  int const step = Trunc(h * spacing);

  // Most labels are one line: drawn from the text itself, with no copies.
  bool const oneLine = std::none_of(text.begin(), text.end(), [](wchar_t c) { return c == L'\r' || c == L'\n'; });
  std::vector<LString> lines;
  if (!oneLine) lines = SplitLines(text);
  std::size_t const count = oneLine ? 1 : lines.size();
  auto const line = [&](std::size_t i) -> LString const& { return oneLine ? text : lines[i]; };
  int oneWidth = 0;
  std::vector<int> widths;
  if (!oneLine) widths.reserve(count);
  int widest = 0;
  for (std::size_t i = 0; i < count; ++i) {
    int w = dc->get_TextSize(line(i)).width;
    if (oneLine) oneWidth = w;
    else widths.push_back(w);
    widest = std::max(widest, w);
  }
  auto const width = [&](std::size_t i) { return oneLine ? oneWidth : widths[i]; };
  long long total = h + static_cast<long long>(step) * static_cast<long long>(count - 1);
  if (font.underline) total += UnderlineAllowance(font);
  bool const fits = widest <= box.width && total <= box.height;
  bool const clip = clipFitting || !fits;
  if (clip) dc->PushClip(box.x, box.y, SaturatedSum(box.width, 1), box.height);

  long long offset = 0;
  if (align & kAlignVCenter)
    offset = (box.height - total + 1) / 2;
  else if (align & kAlignBottom)
    offset = box.height - total;

  I_LAlignedTextDC* aligner = (align & (kAlignCenter | kAlignRight)) ? SurfaceAs<I_LAlignedTextDC>(*dc) : nullptr;
  for (std::size_t i = 0; i < count; ++i) {
    int y = static_cast<int>(std::clamp<long long>(box.y + offset, INT_MIN, INT_MAX));
    LString const& lineText = line(i);
    if (aligner) {
      aligner->DrawTextAligned(lineText, box.x, box.width, y, align);
    } else {
      std::int64_t dx = 0;
      if (align & kAlignCenter)
        dx = (std::int64_t(box.width) - width(i)) / 2;
      else if (align & kAlignRight)
        dx = std::int64_t(box.width) - width(i);
      dc->DrawText(lineText, SaturatedInt(box.x + dx), y);
    }
    offset += step;
    if (offset > box.height) break;
  }
  if (clip) dc->PopClip();
  return fits;
}

LSize MeasureMultiLineText(std::wstring const& text, LFont const& font, double spacing) {
  LCairoDC dc(1, 1);
  int widest = 0;
  std::size_t lineCount = 1;
  std::size_t start = 0;
  for (;;) {
    std::size_t end = text.find(L'\n', start);
    std::size_t stop = end == std::wstring::npos ? text.size() : end;
    std::size_t last = stop;
    while (last > start && IsCSpace(text[last - 1])) --last;
    LVector<char> utf8;
    CairoUTF8(text.substr(start, last - start), utf8);
    widest = std::max(widest, dc.get_TextSize(utf8, &font).width);
    if (end == std::wstring::npos) break;
    ++lineCount;
    start = end + 1;
  }
  int const h = GetLineHeight(font);
  long long height = static_cast<long long>(Trunc(static_cast<double>(lineCount - 1) * h * spacing)) + h;
  if (font.underline) height += UnderlineAllowance(font);
  return LSize(widest, static_cast<int>(std::clamp<long long>(height, INT_MIN, INT_MAX)));
}

LSize MeasureSingleLineText(std::wstring const& text, LFont const& font) {
  LCairoDC dc(1, 1);
  return dc.get_TextSize(text, &font);
}

int MeasureTextHeight(std::wstring const& text, LFont const& font, double spacing) {
  std::size_t const breaks = CountBreaks(text);
  int const h = GetLineHeight(font);
  long long height = static_cast<long long>(Trunc(static_cast<double>(breaks) * h * spacing)) + h;
  return static_cast<int>(std::clamp<long long>(height, INT_MIN, INT_MAX));
}

namespace {

// Each thread's own context for wrapping, with the faces it has used: made
// once instead of for every text.
class WrapMeasure {
 public:
  WrapMeasure() {
    mSurface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 1, 1);
    mCr = cairo_create(mSurface);
  }
  ~WrapMeasure() {
    std::lock_guard<std::recursive_mutex> lock(CairoFontMutex());
    cairo_destroy(mCr);
    cairo_surface_destroy(mSurface);
  }
  WrapMeasure(WrapMeasure const&) = delete;
  WrapMeasure& operator=(WrapMeasure const&) = delete;

  LTextExtentsMemo& Extents() { return mFaces.Extents(); }
  LCairoGlyphTable& Glyphs() { return mFaces.Glyphs(); }

  // The context set to the font, or null when cairo failed.
  cairo_t* Use(LFont const& font) {
    // The context is the thread's own: its status and font are read without
    // the lock, which guards the faces and scaled fonts threads share.
    if (cairo_status(mCr) != CAIRO_STATUS_SUCCESS) return nullptr;
    // Setting the font again would have cairo look its scaled font up anew.
    if (mHasFont && mFont.size == font.size && mFont.bold == font.bold && mFont.italic == font.italic &&
        mFont.family == font.family)
      return mCr;
    std::lock_guard<std::recursive_mutex> lock(CairoFontMutex());
    // A fresh context's face when cairo refuses the font's, as before.
    if (!mFaces.Select(mCr, font)) cairo_select_font_face(mCr, "", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(mCr, font.size);
    mFont = font;
    mHasFont = true;
    mScaled = cairo_get_scaled_font(mCr);
    return mCr;
  }

  // The scaled font of the last Use: nothing else changes the context.
  cairo_scaled_font_t* Scaled() const { return mScaled; }

 private:
  cairo_surface_t* mSurface;
  cairo_t* mCr;
  LCairoFaceCache mFaces;
  LFont mFont;
  bool mHasFont = false;
  cairo_scaled_font_t* mScaled = nullptr;
};

// Ink width of zero-terminated UTF-8, rounded as wrapping rounds it.
long long InkWidth(cairo_t* cr, char const* utf8) {
  std::lock_guard<std::recursive_mutex> lock(CairoFontMutex());
  cairo_text_extents_t te;
  cairo_text_extents(cr, utf8, &te);
  return Trunc(te.x_bearing + te.width + 0.5);
}

// The same for a whole text, which may well have been measured before.
long long InkWidth(cairo_t* cr, char const* utf8, LTextExtentsMemo& memo) {
  std::lock_guard<std::recursive_mutex> lock(CairoFontMutex());
  cairo_text_extents_t te{};
  memo.Measure(cr, utf8, te);
  return Trunc(te.x_bearing + te.width + 0.5);
}

}  // namespace

std::wstring WrapText(std::wstring const& text, int width, LFont const& font) {
  std::wstring wrapped;
  return WrapText(text, width, font, wrapped) ? wrapped : text;
}

namespace {

// WrapText with the thread's measuring context, found once rather than at
// every use of it.
bool Wrap(WrapMeasure& measure, std::wstring const& text, int width, LFont const& font, std::wstring& out) {
  cairo_t* cr = measure.Use(font);
  if (!cr) return false;

  long long const narrow = static_cast<long long>(width) - 6;  // cut inside a word past this
  long long const full = static_cast<long long>(width) - 2;    // cut at a break past this
  std::size_t const n = text.size();
  std::vector<char> utf8;
  // One line narrower than the width is what most texts are. No glyph is
  // kerned, so no start of the text reaches further right than all of it:
  // nothing would be cut.
  cairo_scaled_font_t* const scaled = measure.Scaled();
  if (std::none_of(text.begin(), text.end(), [](wchar_t c) { return c == L'\n' || c == L'\0'; })) {
    // Nor need a printable ASCII text be measured that falls short of the
    // width even were each of its glyphs the widest (a pixel to spare for
    // rounding).
    double advance = 0, right = 0;
    if (n > 0 && std::all_of(text.begin(), text.end(), [](wchar_t c) { return c >= 0x20 && c < 0x7F; }) &&
        measure.Glyphs().AsciiReach(scaled, advance, right) &&
        static_cast<double>(n - 1) * advance + right <= static_cast<double>(narrow - 1))
      return false;
    int measured = 0, height = 0;
    if (measure.Glyphs().Measure(scaled, text.data(), n, measured, height)) {
      if (measured <= narrow) return false;
    } else {
      CairoUTF8(text, utf8);
      if (InkWidth(cr, utf8.data(), measure.Extents()) <= narrow) return false;
    }
  }
  // The UTF-8 and its offsets only when cairo has to measure.
  std::vector<int> offsets;
  bool converted = false;
  std::vector<std::size_t> breaks;  // a line feed goes after each of these characters
  std::size_t start = 0;
  long long lastBreak = -1;  // last break character seen on the line
  // The characters from start measured so far, grown by one each step.
  LCairoGlyphTable::Run run;
  std::size_t runStart = 0, runEnd = 0;
  bool runStarted = false;
  for (std::size_t i = 0; i < n; ++i) {
    // Characters start..i; cairo measures them in place, the range ended
    // with a zero byte, when the table cannot.
    if (!runStarted || runStart != start || runEnd > i + 1) {
      run = LCairoGlyphTable::Run();
      run.mFont = scaled;
      runStart = runEnd = start;
      runStarted = true;
    }
    while (runEnd <= i) measure.Glyphs().Add(run, text[runEnd++]);
    int tableWidth = 0;
    long long w = 0;
    if (measure.Glyphs().Width(run, tableWidth)) {
      w = tableWidth;
    } else {
      if (!converted) CairoUTF8(text, utf8, &offsets);
      converted = true;
      char* end = utf8.data() + offsets[i + 1];
      char const saved = *end;
      *end = '\0';
      w = InkWidth(cr, utf8.data() + offsets[start]);
      *end = saved;
    }

    wchar_t const c = text[i];
    bool const isBreak = c < 127 && (c == L' ' || c == L'\t' || c == L'\n' || c == L'\0');
    long long cut = -1;
    if (lastBreak >= 0 && w > full) cut = lastBreak;
    // Never cut before the first character of a line: that would only add an
    // empty line (after a line feed of the text itself).
    if (w > narrow && lastBreak < 0 && i != start && (i + 1 != n || w > full))
      cut = static_cast<long long>(i);
    if (c == L'\n') {
      lastBreak = -1;
      cut = static_cast<long long>(i) + 1;
    }
    if (cut < 0) {
      if (isBreak) lastBreak = static_cast<long long>(i);
      continue;
    }
    if (cut != 0 && c != L'\n') {
      std::size_t after = static_cast<std::size_t>(cut == lastBreak ? cut : cut - 1);
      // A line holding only the blank it was cut at gets no second line feed.
      if (breaks.empty() || after > breaks.back()) breaks.push_back(after);
    }
    if (lastBreak >= 0) i = static_cast<std::size_t>(lastBreak);
    lastBreak = -1;
    start = static_cast<std::size_t>(cut);
  }

  if (breaks.empty()) return false;
  out.clear();
  out.reserve(n + breaks.size());
  std::size_t prev = 0;
  for (std::size_t k : breaks) {
    out.append(text, prev, k - prev + 1);
    out += L'\n';
    prev = k + 1;
  }
  out.append(text, prev, std::wstring::npos);
  return true;
}

}  // namespace

bool WrapText(std::wstring const& text, int width, LFont const& font, std::wstring& out) {
  thread_local WrapMeasure measure;
  return Wrap(measure, text, width, font, out);
}

namespace {

// Tiles or stretches part into (x, y, w, h) of target, replacing pixels.
void FillPart(LBitmap& target, LBitmap const& part, int x, int y, int w, int h, bool tile) {
  int const pw = static_cast<int>(part.get_Width());
  int const ph = static_cast<int>(part.get_Height());
  if (part.IsEmpty() || pw <= 0 || ph <= 0 || w <= 0 || h <= 0) return;
  if (tile) {
    for (int ty = 0; ty < h; ty += ph)
      for (int tx = 0; tx < w; tx += pw)
        target.Paste(part, x + tx, y + ty, static_cast<unsigned>(std::min(pw, w - tx)),
                     static_cast<unsigned>(ph), true);
  } else {
    LBitmap scaled = part.Scale(static_cast<unsigned>(w), static_cast<unsigned>(h), true);
    target.Paste(scaled, x, y, static_cast<unsigned>(w), static_cast<unsigned>(h), true);
  }
}

void PastePart(LBitmap& target, LBitmap const& source, LRect const& from, int x, int y) {
  if (from.width <= 0 || from.height <= 0) return;
  LBitmap part = source.GetSubBitmap(from);
  if (part.IsEmpty()) return;
  target.Paste(part, x, y, static_cast<unsigned>(from.width), static_cast<unsigned>(from.height), true);
}

void FillFrom(LBitmap& target, LBitmap const& source, LRect const& from, int x, int y, int w, int h,
              bool tile) {
  if (from.width <= 0 || from.height <= 0) return;
  FillPart(target, source.GetSubBitmap(from), x, y, w, h, tile);
}

}  // namespace

void FillPixmap(I_LDC& dc, LBitmap const& source, LRect const& rect, bool skipCentre, bool tileCentre,
                int left, int top, int right, int bottom, LDrawingSetCache& cache) {
  if (cache.bitmap && cache.width == rect.width && cache.height == rect.height) {
    dc.DrawBitmap(*cache.bitmap, rect.x, rect.y);
    return;
  }
  if (source.IsEmpty()) return;
  cache.bitmap = std::make_unique<LBitmap>(static_cast<unsigned>(std::max(0, rect.width)),
                                           static_cast<unsigned>(std::max(0, rect.height)), true);
  cache.width = rect.width;
  cache.height = rect.height;
  LBitmap& target = *cache.bitmap;
  if (target.IsEmpty()) return;

  int const sw = static_cast<int>(source.get_Width());
  int const sh = static_cast<int>(source.get_Height());
  int const srcMidW = sw - left - right;
  int const dstMidW = rect.width - left - right;
  int const srcMidH = sh - top - bottom;
  int const dstMidH = rect.height - top - bottom;
  bool const hasLeft = left >= 1 && sw >= left;
  bool const hasRight = right > 0 && sw >= right;
  bool const hasMid = srcMidW > 0 && dstMidW > 0;
  int const midX = hasLeft ? left : 0;
  int const rightX = midX + dstMidW;

  // A horizontal band whose edge is tiled: source rows sy..sy+height at target row y.
  auto band = [&](int sy, int height, int y) {
    if (hasLeft) PastePart(target, source, LRect(0, sy, left, height), 0, y);
    if (hasMid) FillFrom(target, source, LRect(left, sy, srcMidW, height), midX, y, dstMidW, height, true);
    if (hasRight) PastePart(target, source, LRect(sw - right, sy, right, height), rightX, y);
  };

  int y = 0;
  if (top > 0 && sh >= top) {
    band(0, top, 0);
    y = top;
  }
  if (srcMidH > 0 && dstMidH > 0) {
    if (hasLeft) FillFrom(target, source, LRect(0, top, left, srcMidH), 0, y, left, dstMidH, false);
    if (!skipCentre && hasMid)
      FillFrom(target, source, LRect(left, top, srcMidW, srcMidH), midX, y, dstMidW, dstMidH,
               tileCentre || dstMidH == srcMidH);
    if (hasRight)
      FillFrom(target, source, LRect(sw - right, top, right, srcMidH), rightX, y, right, dstMidH, false);
    y += dstMidH;
  }
  if (bottom > 0 && sh >= bottom) band(sh - bottom, bottom, y);

  dc.DrawBitmap(target, rect.x, rect.y);
}

}  // namespace LT
