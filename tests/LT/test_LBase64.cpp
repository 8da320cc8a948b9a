// Base64 against the coreutils encoder, and the lenient decoder that stored
// texts rely on.
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "LT/LBase64.h"
#include "common/TestSupport.h"

namespace {

std::string Narrow(std::wstring const& ascii) { return std::string(ascii.begin(), ascii.end()); }
std::string Bytes(std::vector<char> const& v) { return std::string(v.begin(), v.end()); }

TEST(Base64, MatchesCoreutilsAndRoundTrips) {
  ZR_REQUIRE_TOOL("base64");
  std::string const dir = zrtest::TempDir();
  std::mt19937 rng(20261219);
  std::vector<std::string> buffers;
  for (std::size_t n = 0; n <= 300; ++n) buffers.emplace_back(n, '\0');
  buffers.emplace_back(1 << 20, '\0');
  for (auto& b : buffers)
    for (auto& c : b) c = static_cast<char>(rng());

  for (std::size_t i = 0; i < buffers.size(); ++i) zrtest::WriteFile(dir + "/" + std::to_string(i), buffers[i]);
  // One line per buffer, in order.
  auto const r = zrtest::Run("cd '" + dir + "' && for i in $(seq 0 " + std::to_string(buffers.size() - 1) +
                             "); do base64 -w0 $i; echo; done");
  ASSERT_EQ(r.status, 0);
  std::istringstream lines(r.output);
  for (auto const& b : buffers) {
    std::string expected;
    ASSERT_TRUE(std::getline(lines, expected));
    LT::LString const encoded = LT::base64encode(b.data(), static_cast<unsigned>(b.size()));
    ASSERT_EQ(Narrow(encoded), expected) << "size " << b.size();
    ASSERT_EQ(Bytes(LT::base64decode(encoded)), b) << "size " << b.size();
    ASSERT_EQ(Bytes(LT::base64decode(expected.c_str())), b) << "size " << b.size();
  }
}

TEST(Base64, Encode) {
  EXPECT_EQ(LT::base64encode("abc", 3), LT::LString(L"YWJj"));
  EXPECT_EQ(LT::base64encode("a", 1), LT::LString(L"YQ=="));
  EXPECT_EQ(LT::base64encode("ab", 2), LT::LString(L"YWI="));
  EXPECT_TRUE(LT::base64encode(nullptr, 5).empty());
  EXPECT_TRUE(LT::base64encode("abc", 0).empty());
  // Text: its UTF-8 bytes, no terminating zero.
  EXPECT_EQ(LT::base64encode(std::wstring(L"\u00e9\u20ac")), LT::LString(L"w6nigqw="));
  EXPECT_TRUE(LT::base64encode(std::wstring()).empty());
}

TEST(Base64, LenientDecoding) {
  struct Case {
    std::wstring text;
    std::string bytes;
  } const cases[] = {
      {L"YWJj", "abc"},
      {L"YQ", "a"},            // no padding
      {L"YQ======", "a"},      // any number of trailing "="
      {L"Y", ""},              // a final single character gives nothing
      {L"====", ""},
      {L"", ""},
      {L"YWJjZA", "abcd"},
      {L"YWJjZGU", "abcde"},
      // Outside the alphabet counts as 64: nothing is skipped or rejected.
      {L"YW Jj", std::string("ap\x09", 3)},
      {L"YW\nJj", std::string("ap\x09", 3)},
      {L"!!!!", "\x04\x10\x40"},
      {L"Y=Jj", std::string("\x64\x02\x63", 3)},  // "=" inside is just another outsider
      // Wide characters are looked up by their low 8 bits: U+0159 reads as "Y".
      {L"\u0159WJj", "abc"},
  };
  for (auto const& c : cases) {
    std::string const narrow = Narrow(c.text);
    EXPECT_EQ(Bytes(LT::base64decode(c.text)), c.bytes) << narrow;
    if (c.text[0] < 0x100) {
      EXPECT_EQ(Bytes(LT::base64decode(narrow.c_str())), c.bytes) << narrow;
    }
  }
  EXPECT_TRUE(LT::base64decode(static_cast<char const*>(nullptr)).empty());
  // The 8-bit form looks at the byte itself.
  EXPECT_EQ(Bytes(LT::base64decode("\xd9WJj")), Bytes(LT::base64decode(L"\u00d9WJj")));
}

TEST(Base64, DecodeToWideString) {
  EXPECT_EQ(LT::base64decode2wstring(L"%YWJj"), LT::LString(L"abc"));
  EXPECT_EQ(LT::base64decode2wstring(L"YWJj"), LT::LString(L"abc"));
  EXPECT_EQ(LT::base64decode2wstring(L"w6nigqw="), LT::LString(L"\u00e9\u20ac"));
  EXPECT_TRUE(LT::base64decode2wstring(L"%").empty());
  EXPECT_TRUE(LT::base64decode2wstring(L"").empty());
  // Round trip through the text form.
  std::wstring const text = L"Gr\u00fc\u00dfe \U0001F600";
  EXPECT_EQ(LT::base64decode2wstring(LT::base64encode(text)), LT::LString(text));
}

}  // namespace
