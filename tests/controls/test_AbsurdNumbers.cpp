// Borders, sizes and indents at the ends of int: every control kind draws
// (on the recorded surface and as HTML) without wrapping arithmetic, which
// the sanitizers of the test build turn into a failure.
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>

#include "LT/LHTML_DC.h"
#include "LT/LRecordDC.h"
#include "controls/ControlFixtures.h"
#include "controls/ZControlFactory.h"
#include "controls/ZControl_SimpleShapes.h"
#include "controls/ZControl_Text.h"
#include "controls/zsControlBase_Label.h"
#include "controls/ZControlTypes.h"

namespace {

using zrtest::PropertyMap;
using zrtest::Props;
using zrtest::StubReport;

// Property values are texts, so the ends of int are passed as decimal strings.
std::wstring const kMax = std::to_wstring(INT_MAX);
std::wstring const kMin = std::to_wstring(INT_MIN);

TEST(AbsurdNumbers, BordersAtTheEndsOfIntDrawEveryKind) {
  struct Case {
    std::wstring border;
    std::wstring size;
    std::wstring style;
  };
  // The largest and smallest border are each tried solid and in style 1, then the size itself goes
  // to the ends, once with a small border and once with the largest.
  Case const cases[] = {
      {kMax, L"100;20", L"0"}, {kMin, L"100;20", L"0"}, {kMax, L"100;20", L"1"},
      {kMin, L"100;20", L"1"}, {L"1", kMax + L";" + kMax, L"0"}, {kMax, kMin + L";" + kMin, L"0"},
  };
  for (unsigned long type : {eZControl_Label, eZControl_Line, eZControl_Rect, eZControl_Circle}) {
    for (Case const& c : cases) {
      StubReport report;
      // A "^border" of 15 turns on all four sides, and the indents push inwards with opposite
      // signs on the two axes, so sums and differences both run past int.
      PropertyMap props = Props({{L"size", c.size}, {L"border_size", c.border}, {L"border_style", c.style},
                                 {L"^border", L"15"}, {L"label", L"x"}, {L"left", kMax},
                                 {L"right", kMax}, {L"top", kMin}, {L"bottom", kMin}});
      std::unique_ptr<ZControl> control(ZControlFactory::Create(type, report, props));
      ASSERT_NE(control, nullptr);
      ZControlInstance instance(control.get());
      LT::LRecordDC dc;
      // This origin is 5 away from the ends of int, so adding even the ordinary width of 100 to x
      // would overflow. The HTML drawing starts from a plain origin and leaves the extremes to the
      // properties.
      control->RenderingOnDC(dc, LT::LPoint(INT_MAX - 5, INT_MIN + 5), instance);
      LT::LHTML_DC html;
      control->RenderingOnDC(html, LT::LPoint(10, 10), instance);
    }
  }
}

TEST(AbsurdNumbers, InsideBorderSaturates) {
  StubReport report;
  PropertyMap props = Props({{L"size", L"100;20"}, {L"border_size", kMax}, {L"^border", L"15"}});
  std::unique_ptr<ZControl> control(ZControlFactory::Create(eZControl_Label, report, props));
  // The thickness is the border size plus one, held at INT_MAX. The width would be 100 - 2 *
  // 2147483647, far below INT_MIN, and stops there.
  LT::LRect const box = InsideBorder(*control, LT::LRect(0, 0, 100, 20));
  EXPECT_EQ(box.x, INT_MAX);
  EXPECT_EQ(box.y, INT_MAX);
  EXPECT_EQ(box.width, INT_MIN);
  EXPECT_EQ(box.height, INT_MIN);
  EXPECT_EQ(BorderThickness(*control), INT_MAX);
  PropertyMap lineProps = Props({{L"size", L"100;20"}, {L"border_size", kMax}});
  ZControl_Line line(report, lineProps);
  // A horizontal line takes its height from the stroke, so the 20 of the size gives way to the
  // saturated thickness.
  EXPECT_EQ(line.get_Size().height, INT_MAX);
}

}  // namespace
