// The texts placed instances keep: any wide units survive the compact form,
// copies share one block, and the wide form comes and goes on demand.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>

#include "LT/LSharedSlot.h"
#include "LT/LStoredText.h"

namespace {

TEST(LStoredText, EveryWideUnitSurvivesTheCompactForm) {
  std::wstring const cases[] = {
      L"",
      L"plain ASCII 12.50",
      std::wstring(L"zero\0inside", 11),
      L"caf\u00e9 \u20ac \u4e2d",              // two and three bytes
      L"\U0001F600 \U0010FFFF",                // four bytes
      std::wstring(1, wchar_t(0xD800)) + L"x",  // a lone surrogate half
      std::wstring(1, wchar_t(0x7FFFFFFF)),     // beyond Unicode
      std::wstring(1, static_cast<wchar_t>(-1)),
  };
  for (std::wstring const& text : cases) {
    SCOPED_TRACE(testing::PrintToString(text.size()));
    LT::LStoredText stored(text);
    EXPECT_EQ(*stored, text) << "as made";
    stored.ReleaseWide();
    LT::LString scratch;
    EXPECT_EQ(stored.View(scratch), text) << "read without keeping";
    EXPECT_EQ(*stored, text) << "made again";

    std::string_view bytes;
    ASSERT_TRUE(stored.GetStored(bytes));
    LT::LStoredText const copy = LT::LStoredText::FromStored(bytes);
    EXPECT_EQ(*copy, text) << "from the stored bytes";

    // Stored without a wide form: read through a view, then made in the
    // block's own room, dropped and made again.
    LT::LStoredText const encoded = LT::LStoredText::Encoded(text);
    EXPECT_EQ(encoded.empty(), text.empty());
    std::string const made(bytes);
    ASSERT_TRUE(encoded.GetStored(bytes));
    EXPECT_EQ(bytes, made) << "the same stored form";
    EXPECT_EQ(encoded.View(scratch), text) << "viewed";
    EXPECT_EQ(*encoded, text) << "made when asked for";
    encoded.ReleaseWide();
    EXPECT_EQ(*encoded, text) << "made again";
    EXPECT_EQ(stored.empty(), text.empty());
  }
  EXPECT_TRUE(LT::LStoredText().empty());
}

TEST(LStoredText, CopiesShareAndConvertFromASharedWideString) {
  LT::LStoredText none;
  EXPECT_FALSE(none);
  EXPECT_TRUE(none.Wide().empty());
  EXPECT_TRUE(none == nullptr);

  LT::LStoredText const a(std::wstring(L"value"));
  LT::LStoredText b = a;
  EXPECT_TRUE(a == b) << "one block";
  EXPECT_FALSE(a == LT::LStoredText(std::wstring(L"value"))) << "another block";
  b.reset();
  EXPECT_FALSE(b);
  EXPECT_EQ(a->size(), 5u);

  LT::LStoredText const converted = std::make_shared<std::wstring>(L"from a shared string");
  EXPECT_EQ(*converted, L"from a shared string");
  LT::LStoredText const null = std::shared_ptr<std::wstring>();
  EXPECT_FALSE(null);
}

// A text over bytes another object keeps (a row cache's cells) reads as
// the same text made from a copy, copies none, and holds its owner exactly
// as long as a copy of the text lives.
TEST(LStoredText, SharedBytesReadInPlaceAndKeepTheirOwner) {
  std::weak_ptr<void const> watch;
  LT::LStoredText kept;
  {
    auto const cells = std::make_shared<std::string>("id 12 caf\xC3\xA9 tail");
    std::shared_ptr<void const> const owner(cells, cells->data());
    watch = owner;
    std::string_view const bytes(cells->data() + 3, 10);
    LT::LStoredText const text = LT::LStoredText::FromShared(owner, bytes);
    ASSERT_NE(text.SharedOwner(), nullptr);
    EXPECT_EQ(text.SharedOwner()->get(), owner.get());
    std::string_view stored;
    ASSERT_TRUE(text.GetStored(stored));
    EXPECT_EQ(stored.data(), bytes.data()) << "read where the owner keeps it";
    EXPECT_EQ(*text, *LT::LStoredText::FromStored(bytes));
    text.ReleaseWide();
    LT::LString scratch;
    EXPECT_EQ(text.View(scratch), L"12 caf\u00e9 t");
    kept = text;
  }
  EXPECT_FALSE(watch.expired()) << "the copy left keeps the owner";
  EXPECT_EQ(*kept, L"12 caf\u00e9 t");
  kept.reset();
  EXPECT_TRUE(watch.expired()) << "the last copy let it go";

  // Nothing to share: a plain text that holds no owner.
  auto const owner = std::make_shared<int>(0);
  LT::LStoredText const empty = LT::LStoredText::FromShared(owner, std::string_view());
  EXPECT_TRUE(empty);
  EXPECT_EQ(empty.SharedOwner(), nullptr);
  EXPECT_EQ(owner.use_count(), 1);
  EXPECT_EQ(LT::LStoredText::FromShared(nullptr, "abc").SharedOwner(), nullptr);
  EXPECT_EQ(LT::LStoredText(std::wstring(L"own")).SharedOwner(), nullptr);
}

TEST(LSharedSlot, HoldsASharedPointerInOnePointersRoom) {
  static_assert(sizeof(LT::LSharedSlot<int>) == sizeof(void*));
  LT::LSharedSlot<int> slot;
  EXPECT_FALSE(slot);
  auto const value = std::make_shared<int>(7);
  slot = value;
  EXPECT_EQ(*slot, 7);
  EXPECT_EQ(slot.get(), value.get());
  std::shared_ptr<int> const back = slot;
  EXPECT_EQ(back.use_count(), 3);
  LT::LSharedSlot<int> const copy = slot;
  EXPECT_EQ(copy.get(), value.get());
  slot = nullptr;
  EXPECT_FALSE(slot);
  EXPECT_TRUE(copy);
}

}  // namespace
