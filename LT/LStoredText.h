#pragma once

// A text a placed instance keeps until the report is printed: one shared
// block holding the text as UTF-8, a long report keeps millions of them.
// The wide text that the drawing and measuring code reads is made from it
// when first asked for and kept until ReleaseWide, which a page calls once
// it no longer needs it; View reads the text without keeping a wide copy.
//
// It takes the place of a shared wide string: it converts from one, copies
// share the block, and *, -> and == work as they did.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "LT/LExport.h"
#include "LT/LString.h"

namespace LT {

class LT_EXPORT LStoredText {
 public:
  LStoredText() noexcept = default;
  LStoredText(std::nullptr_t) noexcept {}
  // Keeps the wide text as made until the first ReleaseWide.
  explicit LStoredText(std::wstring text);
  LStoredText(std::shared_ptr<std::wstring> const& text);
  // The text's stored form alone, with room in the block for the wide form
  // when it is first asked for: a value that is only read through View
  // never makes one.
  static LStoredText Encoded(std::wstring const& text);
  LStoredText(LStoredText const& other) noexcept;
  LStoredText(LStoredText&& other) noexcept : mBlock(other.mBlock) { other.mBlock = nullptr; }
  LStoredText& operator=(LStoredText const& other) noexcept;
  LStoredText& operator=(LStoredText&& other) noexcept;
  ~LStoredText() { reset(); }

  void reset() noexcept;
  explicit operator bool() const noexcept { return mBlock != nullptr; }
  // No text, or an empty one; the wide form is not made.
  bool empty() const noexcept;

  // The wide text, made when first asked for; valid until ReleaseWide or
  // until the last copy goes.
  LString const& Wide() const;
  std::wstring const& operator*() const { return Wide(); }
  std::wstring const* operator->() const { return &Wide(); }
  // The wide text when it is kept, else the text decoded into scratch.
  LString const& View(LString& scratch) const;
  // Drops the kept wide text; the UTF-8 stays.
  void ReleaseWide() const noexcept;

  // The stored form (EncodeStoredText's), false for none or a text too long
  // to keep so; FromStored makes a text from such bytes.
  bool GetStored(std::string_view& bytes) const noexcept;
  static LStoredText FromStored(std::string_view bytes);
  // A text whose stored form lies in memory that `owner` keeps alive (a
  // row cache's cells): the bytes are not copied, and the text keeps the
  // owner until its last copy goes. Empty bytes or no owner: FromStored.
  static LStoredText FromShared(std::shared_ptr<void const> const& owner, std::string_view bytes);
  // The owner of a text made by FromShared, else null.
  std::shared_ptr<void const> const* SharedOwner() const noexcept;

  // Shared: the same block, as shared pointers compared.
  friend bool operator==(LStoredText const& a, LStoredText const& b) noexcept { return a.mBlock == b.mBlock; }
  friend bool operator==(LStoredText const& a, std::nullptr_t) noexcept { return a.mBlock == nullptr; }

  struct Block;

 private:
  Block* mBlock = nullptr;
};

// The UTF-8-like form the blocks keep; any 32-bit units survive the trip.
void EncodeStoredText(std::wstring const& text, std::string& out);
void DecodeStoredText(char const* bytes, std::size_t size, std::wstring& out);

}  // namespace LT
