/*
 * Renders a control's SVG text into an off-screen bitmap and draws that bitmap at the given point.
 * The control's colours, transparency and border settings become the renderer's starting
 * attributes, so they must be set before Render runs. On the HTML surface the bitmap is wrapped in
 * the occurrence's link.
 */
#include "controls/zsControlBase_Shape.h"

#include <vector>

#include "LT/LBitmap.h"
#include "LT/LHTML_DC.h"
#include "LT/LUnicode.h"
#include "controls/svg/LSVG_Renderer.h"
#include "controls/zsControlBase_Label.h"
#include "LT/zsControlProperties.h"

using LT::LString;

namespace {

// Dash patterns of the border styles 1 to 5, in stroke widths.
std::vector<double> const kDashes[5] = {{4}, {8}, {1, 3}, {4, 4, 1, 4}, {4, 4, 1, 2, 1, 4}};

LSVG::LRGBA ToRGBA(LT::LColor const& c) {
  return LSVG::LRGBA(c.CairoRed(), c.CairoGreen(), c.CairoBlue(), c.CairoAlpha());
}

}  // namespace

LString const& zsControlBase_Shape::DrawSelf(LT::I_LControl const& control, LT::I_LDC& dc, LT::LPoint const& at,
                                             LT::LControlInstance const* instance) {
  LT::LSize const size = control.get_SizeActual(nullptr);
  LString const* svg = &control.get_PropertyValue(gProp_Shape_SVG_Name).ToString();
  if (svg->empty()) svg = &gPropertyDefaultValue_Shape->ToString();
  if (svg->empty()) return LString::Empty();

  // UTF-8, so that no character can turn into markup on its way.
  std::vector<char> text = LT::ConvertStringToUTF8(*svg);
  // Negative sizes become 0, as the cast to unsigned would turn them into huge ones.
  LT::LBitmap bitmap(size.width > 0 ? static_cast<unsigned>(size.width) : 0u,
                     size.height > 0 ? static_cast<unsigned>(size.height) : 0u, true);
  // Without a surface the rendering is skipped, but the bitmap is still passed on to be drawn
  // below.
  if (cairo_surface_t* surface = bitmap.get_Surface()) {
    LSVG::LSVG_Renderer renderer(surface, size.width, size.height);
    LSVG::LRenderAttrs& attrs = renderer.mAttrs;
    attrs.fill = ToRGBA(control.get_BackgroundActual(nullptr));
    attrs.stroke = ToRGBA(control.get_BorderColor());
    attrs.flags = control.get_Transparent(nullptr) ? LSVG::kNoFill : 0;
    LT::LSceneProperty const* drawBorder = control.get_PropertyValuePtr(gProp_Draw_Border_Name);
    // A missing property counts as a drawn border; only one present and false gives width 0.
    attrs.strokeWidth = drawBorder && !drawBorder->ToBool() ? 0.0 : BorderThickness(control);
    LT::LSceneProperty const* style = control.get_PropertyValuePtr(LT::gProp_BorderStyle_Name);
    int const styleIndex = style ? style->ToInt() : 0;
    if (styleIndex >= 1 && styleIndex <= 5) {
      std::vector<double> dashes = kDashes[styleIndex - 1];
      // Scales a copy, as the table is shared. Style 3 with a stroke width of 2 turns {1, 3} into
      // {2, 6}.
      for (double& d : dashes) d *= attrs.strokeWidth;
      renderer.SetDash(dashes.data(), static_cast<int>(dashes.size()), 0);
    }
    renderer.Render(text.data());
    // Cairo may hold back drawing; the flush completes it before the bitmap's pixels are read.
    cairo_surface_flush(surface);
  }

  if (auto* html = dynamic_cast<LT::LHTML_DC*>(&dc)) {
    LString const url = GetDrawnURL(control, instance);
    if (!url.empty()) html->AddHTML(HTMLLinkStart(url));
    html->DrawBitmap(bitmap, at.x, at.y);
    if (!url.empty()) html->AddHTML(L"</a>");
  } else {
    dc.DrawBitmap(bitmap, at.x, at.y);
  }
  return LString::Empty();
}
