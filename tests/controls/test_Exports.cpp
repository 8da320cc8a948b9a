#include <gtest/gtest.h>

#include <string>

#include "common/TestSupport.h"

namespace {

// Hosts that show controls outside a report reach the vocabulary, the
// shared defaults and the host control; the engine's own names stay inside.
TEST(ControlExports, VocabularyInTheNamespaceIsExportedTheRestIsNot) {
  ZR_REQUIRE_TOOL("nm");
  auto const r = zrtest::Run(std::string("nm -DC --defined-only ") + ZR_SHARED_LIBRARY + " 2>&1");
  ASSERT_EQ(r.status, 0) << r.output;
  // Names of texts carry the library's ABI tag after them.
  for (char const* name : {" LT::gProp_Wrap_Name", " LT::gProp_Font_Name", " LT::gEmptyPropertyValue\n",
                           " LT::gEmptyPropertyWhite\n", " LT::gCategoryHTML", "vtable for LT::LControl\n",
                           "typeinfo for LT::I_LControl\n", "typeinfo for LT::LControlInstance\n",
                           " LT::LControl::get_FontActual(LT::LControlInstance const*) const\n"})
    EXPECT_NE(r.output.find(name), std::string::npos) << name;
  for (char const* name : {" gProp_Chart_Data_Name", " gProp_PaperW_Name", " gPropertyDefaultValue_Shape",
                           "GetControlTypeByTypeName", "ZControlFactory", "ZControl::"})
    EXPECT_EQ(r.output.find(name), std::string::npos) << name;
}

}  // namespace
