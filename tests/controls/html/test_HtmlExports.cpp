/*
 * Lists the dynamic symbols of the shared library with nm and checks that the renderer's entry
 * points are among them and its internals are not.
 */
#include <gtest/gtest.h>

#include <string>

#include "common/TestSupport.h"

namespace {

// Hosts reach the renderer; its reading and layout machinery and the
// control stay inside.
TEST(HtmlExports, TheRendererIsExportedItsInsidesAreNot) {
  ZR_REQUIRE_TOOL("nm");
  auto const r = zrtest::Run(std::string("nm -DC --defined-only ") + ZR_SHARED_LIBRARY + " 2>&1");
  ASSERT_EQ(r.status, 0) << r.output;
  // The leading space and the newline pin the whole demangled line, so a changed parameter list
  // fails too.
  for (char const* name : {" LT::LHTML_Renderer::Paint()\n", " LT::LHTML_Renderer::put_HTML(LT::LString const&)\n",
                           " LT::QuoteHTMLChar(wchar_t const*)\n", " LT::GetIconBroken()\n"})
    EXPECT_NE(r.output.find(name), std::string::npos) << name;
  for (char const* name : {"LHTML_Scanner", "LHTML_Layout", "LHTML_Painter", "LHTML_Semicolons", "ZRP_Control_HTML",
                           "zsControlBase_HTML"})
    EXPECT_EQ(r.output.find(name), std::string::npos) << name;
}

}  // namespace
