// The getters every implementation of the abstract control shares, run
// against the host's control and the report's control alike.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "LT/LControl.h"
#include "controls/ControlFixtures.h"
#include "controls/ZControl_Base.h"

namespace {

using zrtest::PropertyMap;
using zrtest::Props;

using Maker = std::function<std::unique_ptr<LT::I_LControl>(PropertyMap)>;

// The report-side maker passes this one stub to each control it builds, so it lives at namespace
// scope and outlasts the controls made inside the tests.
zrtest::StubReport gReport;

// One row of the parameter list: a way to build a control from a property map, and the name that
// ends up in the test's own name, so it may hold only letters, digits and underscores.
struct Implementation {
  char const* name;
  Maker make;
};

// GoogleTest finds this by argument-dependent lookup, so a failure shows the implementation's name
// instead of the raw bytes of the struct.
void PrintTo(Implementation const& i, std::ostream* os) { *os << i.name; }

class ControlGetters : public testing::TestWithParam<Implementation> {
 protected:
  // The map is moved on to the maker of the current parameter, and the caller owns the control
  // that comes back. Tests go through here so that one body serves both implementations.
  std::unique_ptr<LT::I_LControl> Make(PropertyMap props) { return GetParam().make(std::move(props)); }
};

// The result is the sum of one horizontal bit (1, 2 or 4) and one vertical bit (8, 16 or 32).
// Absent properties give 1 + 16. Values out of range fall back to the lowest bit of their group,
// so a vertical "9" gives 8 and not the 16 of an absent property.
TEST_P(ControlGetters, Alignment) {
  struct Case {
    PropertyMap props;
    unsigned int bits;
  };
  Case const cases[] = {
      {{}, 1 + 16},
      {Props({{L"align_horizontal", L"2"}}), 4 + 16},
      {Props({{L"align_horizontal", L"1"}}), 2 + 16},
      {Props({{L"align_vertical", L"0"}}), 1 + 8},
      {Props({{L"align_horizontal", L"1"}, {L"align_vertical", L"2"}}), 2 + 32},
      {Props({{L"align_horizontal", L"7"}, {L"align_vertical", L"9"}}), 1 + 8},
      {Props({{L"align_horizontal", L"-1"}, {L"align_vertical", L"1"}}), 1 + 16},
  };
  for (Case const& c : cases) EXPECT_EQ(Make(c.props)->get_Align(), c.bits) << testing::PrintToString(c.props);
}

// The property is an index into a list of factors, not a factor: "4" means 1.5. Indexes outside 0
// to 7, negative ones included, give the same 1.05 as an absent property, while "x" gives 1.0, the
// factor of index 0.
TEST_P(ControlGetters, LineInterval) {
  EXPECT_DOUBLE_EQ(Make({})->get_Interval(), 1.05);
  struct Case {
    wchar_t const* index;
    double factor;
  };
  Case const cases[] = {{L"0", 1.0},   {L"1", 1.05},  {L"2", 1.15},  {L"3", 1.25}, {L"4", 1.5},
                        {L"5", 2.0},   {L"6", 2.5},   {L"7", 3.0},   {L"8", 1.05}, {L"12", 1.05},
                        {L"63", 1.05}, {L"64", 1.05}, {L"-1", 1.05}, {L"x", 1.0}};
  for (Case const& c : cases)
    EXPECT_DOUBLE_EQ(Make(Props({{L"lines_interval", c.index}}))->get_Interval(), c.factor)
        << testing::PrintToString(std::wstring(c.index));
}

TEST_P(ControlGetters, NumbersAndSwitchesDefaultWhenAbsent) {
  auto c = Make({});
  // The left and right indents default to 2, unlike the top and bottom ones, so a shared zero
  // default would not do.
  EXPECT_EQ(c->get_LeftIndent(), 2);
  EXPECT_EQ(c->get_RightIndent(), 2);
  EXPECT_EQ(c->get_TopIndent(), 0);
  EXPECT_EQ(c->get_BottomIndent(), 0);
  EXPECT_EQ(c->get_Border(), 0);
  EXPECT_EQ(c->get_BorderRadius(), 0);
  EXPECT_EQ(c->get_BorderSize(), 0);
  EXPECT_EQ(c->get_BorderStyle(), 0);
  EXPECT_EQ(c->get_Level(), 0);
  // These two switches are on when absent, while can_grow is off; each getter needs its own
  // default.
  EXPECT_TRUE(c->get_Transparent(nullptr));
  EXPECT_TRUE(c->get_Wrap());
  EXPECT_FALSE(c->get_CanGrow());
  EXPECT_TRUE(c->get_Label().empty());
  EXPECT_TRUE(c->get_URL().empty());
  EXPECT_TRUE(c->get_AttributesHTML().empty());
  EXPECT_EQ(c->get_Position(), LT::LPoint(0, 0));
  EXPECT_EQ(c->get_Size(), LT::LSize(0, 0));

  // A missing name reads as the shared empty property.
  EXPECT_EQ(&c->get_PropertyValue(L"no such"), LT::gEmptyPropertyValue.get());
  EXPECT_EQ(c->get_PropertyValue(L"no such").ToInt(), 0);
  // The pointer form tells a missing property from one that is present, which the reference form
  // can show only by the address of the shared value.
  EXPECT_EQ(c->get_PropertyValuePtr(L"no such"), nullptr);
}

TEST_P(ControlGetters, NumbersAndSwitchesFromTheirProperties) {
  // Each value differs from the default checked in the test above, so a getter that ignored its
  // property would fail here. Some names begin with a caret, which is part of the key.
  auto c = Make(Props({{L"left", L"5"},
                       {L"right", L"0"},
                       {L"top", L"3"},
                       {L"bottom", L"4"},
                       {L"^border", L"15"},
                       {L"border_radius", L"6"},
                       {L"border_size", L"2"},
                       {L"border_style", L"3"},
                       {L"^level", L"-2"},
                       {L"transparent", L"0"},
                       {L"wrap_text", L"true"},  // only "1" is true
                       {L"can_grow", L"1"},
                       {L"label", L"Total: 12"},
                       {L"link", L"http://example.org/?q=<%PAGE%>"},
                       {L"position", L"12;-5"},
                       {L"size", L"300,20"}}));
  EXPECT_EQ(c->get_LeftIndent(), 5);
  EXPECT_EQ(c->get_RightIndent(), 0);
  EXPECT_EQ(c->get_TopIndent(), 3);
  EXPECT_EQ(c->get_BottomIndent(), 4);
  EXPECT_EQ(c->get_Border(), 15);
  EXPECT_EQ(c->get_BorderRadius(), 6);
  EXPECT_EQ(c->get_BorderSize(), 2);
  EXPECT_EQ(c->get_BorderStyle(), 3);
  EXPECT_EQ(c->get_Level(), -2);
  EXPECT_FALSE(c->get_Transparent(nullptr));
  // The text "true" turns wrapping off, although an absent wrap_text leaves it on.
  EXPECT_FALSE(c->get_Wrap());
  EXPECT_TRUE(c->get_CanGrow());
  EXPECT_EQ(c->get_Label(), L"Total: 12");
  EXPECT_EQ(c->get_URL(), L"http://example.org/?q=<%PAGE%>");  // no macro substitution
  // The pair is written with a semicolon here and with a comma in the size below; both separators
  // must be read, and a negative coordinate keeps its sign.
  EXPECT_EQ(c->get_Position(), LT::LPoint(12, -5));
  EXPECT_EQ(c->get_Size(), LT::LSize(300, 20));
}

TEST_P(ControlGetters, Colours) {
  auto absent = Make({});
  EXPECT_EQ(absent->get_BackgroundActual(nullptr), LT::LColor::White());
  EXPECT_TRUE(absent->get_BackgroundActual(nullptr).IsValid());
  EXPECT_EQ(absent->get_BorderColor(), LT::LColor::Black());
  EXPECT_EQ(absent->get_ForegroundActual(nullptr), LT::LColor::Black());

  // The leading # is optional and hex digits may be of either case. Eight digits carry alpha in
  // the last pair: 00FF0080 becomes 0, 255, 0 with alpha 128.
  auto set = Make(Props({{L"back_color", L"#FF8000"}, {L"border_color", L"00FF0080"}, {L"fore_color", L"0000ff"}}));
  EXPECT_EQ(set->get_BackgroundActual(nullptr), LT::LColor(255, 128, 0));
  EXPECT_EQ(set->get_BorderColor(), LT::LColor(0, 255, 0, 128));
  EXPECT_EQ(set->get_ForegroundActual(nullptr), LT::LColor(0, 0, 255));

  // An empty colour text parses to black, not to the white default.
  EXPECT_EQ(Make(Props({{L"back_color", L""}}))->get_BackgroundActual(nullptr), LT::LColor::Black());
}

TEST_P(ControlGetters, Fonts) {
  auto plain = Make({});
  LT::LFont const& fallback = plain->get_FontActual(nullptr);
  EXPECT_TRUE(fallback.IsSet());
  EXPECT_EQ(fallback, LT::LFont(L"Arial", 11, false, false));

  // The parts are split at #: the family, three flags for bold, italic and underline, then the
  // size. Here 011 means not bold but italic and underlined, and 09 is read as 9.
  auto named = Make(Props({{L"font", L"Courier#011#09#0"}}));
  LT::LFont const& f = named->get_FontActual(nullptr);
  EXPECT_EQ(f.get_Family(), L"Courier");
  EXPECT_EQ(f.get_Size(), 9);
  EXPECT_FALSE(f.IsBold());
  EXPECT_TRUE(f.IsItalic());
  EXPECT_TRUE(f.IsUnderline());
  EXPECT_EQ(Make(Props({{L"font", L"Sans"}}))->get_FontActual(nullptr).get_Family(), L"Sans");
}

std::unique_ptr<LT::I_LControl> MakeHostControl(PropertyMap props) {
  return std::make_unique<zrtest::MapControl>(std::move(props));
}

std::unique_ptr<LT::I_LControl> MakeReportControl(PropertyMap props) {
  // 8017 is the type code of a label; the getters under test are those of the base class.
  return std::make_unique<ZControl_Base>(gReport, props, 8017);
}

INSTANTIATE_TEST_SUITE_P(BothImplementations, ControlGetters,
                         testing::Values(Implementation{"HostControl", MakeHostControl},
                                         Implementation{"ReportControl", MakeReportControl}),
                         [](testing::TestParamInfo<Implementation> const& implementation) { return implementation.param.name; });

// Not parameterised, because it edits the property map of the host's control in place, between
// calls on the same object.
TEST(HostControl, ReadsItsPropertiesAgainOnEveryCall) {
  zrtest::MapControl c(Props({{L"font", L"Courier#100#14#0"},
                              {L"back_color", L"102030"},
                              {L"size", L"10;10"},
                              {L"lines_interval", L"4"}}));
  EXPECT_EQ(c.get_FontActual(nullptr), LT::LFont(L"Courier", 14, true, false));
  EXPECT_EQ(c.get_BackgroundActual(nullptr), LT::LColor(0x10, 0x20, 0x30));

  c.mProperties.erase(L"back_color");
  c.mProperties[L"size"] = LT::LSceneProperty(L"40;5");
  c.mProperties[L"lines_interval"] = LT::LSceneProperty(L"7");
  // A family-only text after a full one: nothing of the old font remains.
  c.mProperties[L"font"] = LT::LSceneProperty(L"Sans");
  // With the property gone the default must return; a colour kept from the earlier call would show
  // up here.
  EXPECT_EQ(c.get_BackgroundActual(nullptr), LT::LColor::White());
  EXPECT_EQ(c.get_Size(), LT::LSize(40, 5));
  EXPECT_DOUBLE_EQ(c.get_Interval(), 3.0);
  EXPECT_FALSE(c.get_FontActual(nullptr).IsBold());
  // The size is 0 and not 11: the Arial fallback replaces a missing font property as a whole and
  // does not fill gaps in one that is present.
  EXPECT_EQ(c.get_FontActual(nullptr).get_Size(), 0);

  c.mProperties.erase(L"font");
  EXPECT_EQ(c.get_FontActual(nullptr), LT::LFont(L"Arial", 11, false, false));
}

}  // namespace
