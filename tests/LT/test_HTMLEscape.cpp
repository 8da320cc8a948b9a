// Escaping text for element content and for attribute values: the markup
// characters as entities, line ends as each place needs them, everything
// else (non-ASCII included) unchanged.
#include <gtest/gtest.h>

#include <string>

#include "LT/LHTML_DC.h"

TEST(HTMLEscape, TextAndAttributeDifferOnlyInLineEnds) {
  struct Case {
    std::wstring in, text, attribute;
  } const cases[] = {
      {L"", L"", L""},
      {L"plain", L"plain", L"plain"},
      {L"a<b>&'\"c", L"a&lt;b&gt;&amp;&apos;&quot;c", L"a&lt;b&gt;&amp;&apos;&quot;c"},
      {L"one\ntwo\r", L"one<BR>two\r", L"one&#10;two&#13;"},
      {L"&amp;", L"&amp;amp;", L"&amp;amp;"},
      {L"Zo\u00eb \u6771\u4eac \U0001F600\u007f", L"Zo\u00eb \u6771\u4eac \U0001F600\u007f",
       L"Zo\u00eb \u6771\u4eac \U0001F600\u007f"},
  };
  for (Case const& c : cases) {
    EXPECT_EQ(LT::EscapeHTML(c.in), c.text);
    EXPECT_EQ(LT::EscapeHTMLAttribute(c.in), c.attribute);
  }
}
