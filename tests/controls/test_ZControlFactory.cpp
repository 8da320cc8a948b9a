/*
 * Checks how the factory turns a kind name or numeric code into a control. Names match regardless
 * of case, a class registered for the code is used if it can be built for the given report, and
 * otherwise a base control carries the code. Success empties the caller's property map; an unknown
 * name yields null, one log entry and an untouched map. Registrations live in a table shared by
 * the whole process, so the test that adds them also removes them.
 */
#include <gtest/gtest.h>

#include <memory>

#include "controls/ControlFixtures.h"
#include "controls/ZControlFactory.h"
#include "controls/ZControl_Base.h"
#include "report/ZReport.h"

namespace {

using zrtest::PropertyMap;
using zrtest::Props;

TEST(ZControlFactory, KindsWithoutAClassBecomeBaseControlsKeepingTheirCode) {
  struct Case {
    wchar_t const* name;
    unsigned long code;
  };
  // The names report and reportlabel share code 8024, so a code cannot always be turned back into
  // one name.
  Case const cases[] = {{L"break", 8002},        {L"columnfooter", 8006}, {L"columnheader", 8007},
                        {L"groupfooter", 8013},  {L"groupheader", 8014},  {L"pagefooter", 8019},
                        {L"pageheader", 8020},   {L"reportbody", 8025},   {L"reportheader", 8026},
                        {L"reportfooter", 8028}, {L"report", 8024},       {L"reportlabel", 8024},
                        {L"Barcode", 8001},      {L"LABEL", 8017},        {L"SubReport", 8030}};
  for (Case const& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::wstring(c.name)));
    zrtest::StubReport report;
    PropertyMap props = Props({{L"name", L"item"}});
    std::unique_ptr<ZControl> control(ZControlFactory::Create(c.name, report, props));
    ASSERT_TRUE(control);
    EXPECT_EQ(control->get_Type(), c.code);
    EXPECT_EQ(control->get_PropertyValue(L"name").ToString(), L"item");
    EXPECT_TRUE(props.empty());
    EXPECT_EQ(&control->get_Report(), &report);
    EXPECT_TRUE(report.mEntries.empty());
  }
}

TEST(ZControlFactory, NamesWithoutAKindAreLoggedAndDropped) {
  for (wchar_t const* name : {L"button", L"BUTTON", L"Form", L"panel", L"", L"textbox"}) {
    SCOPED_TRACE(testing::PrintToString(std::wstring(name)));
    zrtest::StubReport report;
    PropertyMap props = Props({{L"name", L"item"}});
    EXPECT_EQ(ZControlFactory::Create(name, report, props), nullptr);
    // On failure the properties stay with the caller, who can still use them.
    EXPECT_EQ(props.size(), 1u);
    ASSERT_EQ(report.mEntries.size(), 1u);
    EXPECT_EQ(report.mEntries[0].first, 4u);
    EXPECT_EQ(report.mEntries[0].second, L"Unknown control type: " + std::wstring(name));
  }
  zrtest::StubReport report;
  PropertyMap props;
  // 8016 lies between codes that are in use yet has no kind itself; Register refuses it too, as
  // the next test shows.
  for (unsigned long code : {8000ul, 8016ul, 8032ul, 0ul}) EXPECT_EQ(ZControlFactory::Create(code, report, props), nullptr);
}

class RegisteredLabel final : public ZControl {
 public:
  RegisteredLabel(I_ZControlReport& report, PropertyMap& properties) : ZControl(report, properties) {}
  unsigned long get_Type() const override { return 8017; }
  LT::LString get_Expression() const override { return L"registered"; }
};

// A kind built on the report object itself cannot be made for a stand-in
// report: the factory falls back to the base control.
zrtest::StubReport gUnused;
class NeedsTheReportObject final : public ZControl {
 public:
  NeedsTheReportObject(ZReport&, PropertyMap& properties) : ZControl(gUnused, properties) {}
  unsigned long get_Type() const override { return 8004; }
};

TEST(ZControlFactory, RegisteredKindsAreMadeByTheirClass) {
  EXPECT_FALSE(ZControlFactory::Register(8016, nullptr));
  EXPECT_FALSE(ZControlFactory::Register(8000, nullptr));
  EXPECT_FALSE(ZControlFactory::Register(8032, nullptr));
  {
    ZControlRegistration<RegisteredLabel> registration(8017);
    // The second template argument names the report type that the constructor needs. The stub
    // report is not a ZReport, so this class cannot be built for it.
    ZControlRegistration<NeedsTheReportObject, ZReport> other(8004);
    ASSERT_NE(ZControlFactory::Find(8017), nullptr);

    zrtest::StubReport report;
    PropertyMap props = Props({{L"label", L"x"}});
    std::unique_ptr<ZControl> label(ZControlFactory::Create(L"Label", report, props));
    ASSERT_TRUE(label);
    EXPECT_EQ(label->get_Expression(), L"registered");
    EXPECT_EQ(label->get_Label(), L"x");

    // The label above already emptied props, so the chart starts without properties.
    std::unique_ptr<ZControl> chart(ZControlFactory::Create(L"chart", report, props));
    ASSERT_TRUE(chart);
    EXPECT_EQ(chart->get_Type(), 8004u);
    // Both classes would report 8004, so the type code cannot tell them apart; the cast shows that
    // the base control was made.
    EXPECT_EQ(dynamic_cast<ZControl_Base*>(chart.get()) != nullptr, true);
  }
  // Registering a null maker clears the entry, so tests that run later do not get these local
  // classes.
  ZControlFactory::Register(8017, nullptr);
  ZControlFactory::Register(8004, nullptr);
  EXPECT_EQ(ZControlFactory::Find(8017), nullptr);
}

}  // namespace
