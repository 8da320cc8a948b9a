#pragma once

// A cairo image surface that also records every word it is asked to draw,
// with its place, font and colour, and the renderer set up on it.
#include <memory>
#include <string>
#include <vector>

#include "LT/LCairoDC.h"
#include "LT/LDrawing.h"
#include "controls/html/LHTML_Renderer.h"

namespace zrtest {

struct DrawnText {
  std::wstring text;
  int x = 0;
  int y = 0;  // top, as the surface is given it
  LT::LFont font;
  LT::LColor color;
  LT::LPoint origin;
};

class RecordingDC : public LT::LCairoDC {
 public:
  RecordingDC(int width, int height) : LT::LCairoDC(width, height) {}
  void DrawText(LT::LString const& text, int x, int y) override {
    mTexts.push_back({text, x, y, get_Font(), get_TextColor(), get_Origin()});
    LT::LCairoDC::DrawText(text, x, y);
  }
  void FillEllipse(int x, int y, int width, int height) override {
    mEllipses.push_back(LT::LRect(x, y, width, height));
    LT::LCairoDC::FillEllipse(x, y, width, height);
  }
  void DrawLine(int x1, int y1, int x2, int y2) override {
    mLines.push_back({x1, y1, x2, y2});
    LT::LCairoDC::DrawLine(x1, y1, x2, y2);
  }
  using LT::LCairoDC::DrawLine;

  std::vector<DrawnText> mTexts;
  std::vector<LT::LRect> mEllipses;
  struct Line {
    int x1, y1, x2, y2;
  };
  std::vector<Line> mLines;
};

// Width of a word as the renderer measures it.
inline int Width(std::wstring const& text, LT::LFont const& font = LT::LFont(L"Sans", 12, false, false)) {
  return LT::MeasureSingleLineText(text, font).width;
}

// A renderer over a recording surface of the given size, text laid out.
struct Rendered {
  std::unique_ptr<RecordingDC> dc;
  std::unique_ptr<LT::LHTML_Renderer> r;
  LT::LSize extent;
};

inline Rendered Render(std::wstring const& html, int width = 300, int height = 200, bool paint = true) {
  Rendered out;
  out.dc = std::make_unique<RecordingDC>(width, height);
  out.r = std::make_unique<LT::LHTML_Renderer>(out.dc.get(), width, height);
  out.r->put_HTML(html);
  if (paint) out.extent = out.r->Paint();
  return out;
}

// The first drawn text equal to the word, or null.
inline DrawnText const* Find(Rendered const& r, std::wstring const& word) {
  for (DrawnText const& t : r.dc->mTexts)
    if (t.text == word) return &t;
  return nullptr;
}

}  // namespace zrtest
