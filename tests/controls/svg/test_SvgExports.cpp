#include <gtest/gtest.h>

#include <string>

#include "common/TestSupport.h"

namespace {

// Hosts call the renderer on their own surfaces; the shape control and the
// helpers it shares with the property tree stay inside.
TEST(SvgExports, TheRendererIsExportedTheShapeControlIsNot) {
  ZR_REQUIRE_TOOL("nm");
  auto const r = zrtest::Run(std::string("nm -DC --defined-only ") + ZR_SHARED_LIBRARY + " 2>&1");
  ASSERT_EQ(r.status, 0) << r.output;
  for (char const* name : {" LSVG::LSVG_Renderer::LSVG_Renderer(_cairo_surface*, double, double)\n",
                           " LSVG::LSVG_Renderer::Render(char*)\n", " LSVG::LSVG_Renderer::SetDash(double const*, int, double)\n",
                           " LSVG::ReadSVG(", " LSVG::ParseColor(", " LSVG::TagToConstant(", " LSVG::gNamedColors\n",
                           " LSVG::ParsePathToTokens(char*)\n", " LSVG::CalcAngle(double, double, double, double)\n"})
    EXPECT_NE(r.output.find(name), std::string::npos) << name;
  for (char const* name : {"ZControl_Shape", "zsControlBase_Shape", "XMLNestsDeeperThan"})
    EXPECT_EQ(r.output.find(name), std::string::npos) << name;
}

}  // namespace
