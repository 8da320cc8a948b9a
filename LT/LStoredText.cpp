#include "LT/LStoredText.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <limits>
#include <new>
#include <utility>

namespace LT {

struct LStoredText::Block {
  std::atomic<std::uint32_t> refs;
  // The stored length, with kInlineWideBit when the block has room for its wide
  // form before the bytes (a text made from a wide one: its wide form is
  // read while it is placed, and a second heap object for it costs as much
  // as the block), and kSharedBit when the bytes lie elsewhere (Shared).
  // kWideOnly: a text too long for the count; only its wide form is kept.
  std::uint32_t bytes;
  mutable LString* wide;

  // Where the bytes of a FromShared text are, and what keeps them.
  struct Shared {
    std::shared_ptr<void const> owner;
    char const* data;
  };

  bool HasInlineWide() const { return bytes != kWideOnlyValue && (bytes & kInlineWideBit); }
  bool IsShared() const { return bytes != kWideOnlyValue && (bytes & kSharedBit); }
  std::uint32_t Size() const { return bytes == kWideOnlyValue ? 0 : bytes & ~(kInlineWideBit | kSharedBit); }
  void* InlineWide() { return this + 1; }
  char* Room() { return reinterpret_cast<char*>(this + 1) + (HasInlineWide() ? sizeof(LString) : 0); }
  Shared* SharedPart() { return reinterpret_cast<Shared*>(Room()); }
  char const* Data() { return IsShared() ? SharedPart()->data : Room(); }
  // Drops the wide form, wherever it is kept.
  void DropWide() noexcept {
    if (!wide) return;
    if (wide == InlineWide())
      wide->~LString();
    else
      delete wide;
    wide = nullptr;
  }

  static constexpr std::uint32_t kWideOnlyValue = std::numeric_limits<std::uint32_t>::max();
  static constexpr std::uint32_t kInlineWideBit = 0x80000000u;
  static constexpr std::uint32_t kSharedBit = 0x40000000u;
};

namespace {

constexpr std::uint32_t kWideOnly = LStoredText::Block::kWideOnlyValue;
// The longest stored form a block keeps, below the length's flag bits.
constexpr std::size_t kInlineLimit = LStoredText::Block::kSharedBit;

std::size_t EncodedSize(std::wstring const& text) {
  std::size_t size = 0;
  for (wchar_t const ch : text) {
    auto const c = static_cast<std::uint32_t>(ch);
    size += c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : c < 0x200000 ? 4 : 5;
  }
  return size;
}

// Writes EncodeStoredText's form of the text to out, which has room for it.
void EncodeInto(std::wstring const& text, char* out) {
  for (wchar_t const ch : text) {
    auto const c = static_cast<std::uint32_t>(ch);
    if (c < 0x80) {
      *out++ = static_cast<char>(c);
    } else if (c < 0x800) {
      *out++ = static_cast<char>(0xC0 | (c >> 6));
      *out++ = static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      *out++ = static_cast<char>(0xE0 | (c >> 12));
      *out++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      *out++ = static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x200000) {
      *out++ = static_cast<char>(0xF0 | (c >> 18));
      *out++ = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      *out++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      *out++ = static_cast<char>(0x80 | (c & 0x3F));
    } else {
      // Outside Unicode (a wide unit may hold anything): a marker and the
      // four bytes as they are.
      *out++ = static_cast<char>(0xFF);
      for (int i = 0; i < 4; ++i) *out++ = static_cast<char>((c >> (8 * i)) & 0xFF);
    }
  }
}

LStoredText::Block* MakeBlock(std::wstring&& text) {
  std::size_t const encoded = EncodedSize(text);
  if (encoded < kInlineLimit) {
    // The wide form in the block's own room: one allocation, and moving the
    // text in cannot fail.
    void* memory = ::operator new(sizeof(LStoredText::Block) + sizeof(LString) + encoded);
    auto* block = new (memory)
        LStoredText::Block{{1}, static_cast<std::uint32_t>(encoded) | LStoredText::Block::kInlineWideBit, nullptr};
    if (encoded) EncodeInto(text, block->Room());
    block->wide = new (block->InlineWide()) LString(std::move(text));
    return block;
  }
  // A text too long for the count keeps only its wide form.
  void* memory = ::operator new(sizeof(LStoredText::Block));
  auto* block = new (memory) LStoredText::Block{{1}, kWideOnly, nullptr};
  try {
    block->wide = new LString(std::move(text));
  } catch (...) {
    block->~Block();
    ::operator delete(memory);
    throw;
  }
  return block;
}

}  // namespace

void EncodeStoredText(std::wstring const& text, std::string& out) {
  out.assign(EncodedSize(text), '\0');
  if (!out.empty()) EncodeInto(text, out.data());
}

void DecodeStoredText(char const* bytes, std::size_t size, std::wstring& out) {
  auto const* b = reinterpret_cast<unsigned char const*>(bytes);
  std::size_t i = 0;
  while (i < size && b[i] < 0x80) ++i;
  // The common all-ASCII text in one step, into the room out already has
  // (assigning from bytes would build a temporary string first).
  out.resize(i);
  std::copy(b, b + i, out.begin());
  while (i < size) {
    unsigned const lead = b[i];
    std::uint32_t c;
    // The encoder wrote every form: the lengths below never run past the end.
    if (lead < 0x80) {
      c = lead;
      i += 1;
    } else if (lead == 0xFF) {
      c = 0;
      for (int k = 0; k < 4; ++k) c |= std::uint32_t(b[i + 1 + k]) << (8 * k);
      i += 5;
    } else if ((lead & 0xE0) == 0xC0) {
      c = ((lead & 0x1Fu) << 6) | (b[i + 1] & 0x3Fu);
      i += 2;
    } else if ((lead & 0xF0) == 0xE0) {
      c = ((lead & 0x0Fu) << 12) | ((b[i + 1] & 0x3Fu) << 6) | (b[i + 2] & 0x3Fu);
      i += 3;
    } else {
      c = ((lead & 0x07u) << 18) | ((b[i + 1] & 0x3Fu) << 12) | ((b[i + 2] & 0x3Fu) << 6) | (b[i + 3] & 0x3Fu);
      i += 4;
    }
    out.push_back(static_cast<wchar_t>(c));
  }
}

LStoredText::LStoredText(std::wstring text) : mBlock(MakeBlock(std::move(text))) {}

bool LStoredText::GetStored(std::string_view& bytes) const noexcept {
  if (!mBlock || mBlock->bytes == kWideOnly) return false;
  bytes = std::string_view(mBlock->Data(), mBlock->Size());
  return true;
}

LStoredText LStoredText::FromStored(std::string_view bytes) {
  LStoredText text;
  if (bytes.size() >= kInlineLimit) {
    std::wstring wide;
    DecodeStoredText(bytes.data(), bytes.size(), wide);
    return LStoredText(std::move(wide));
  }
  void* memory = ::operator new(sizeof(Block) + bytes.size());
  text.mBlock = new (memory) Block{{1}, static_cast<std::uint32_t>(bytes.size()), nullptr};
  if (!bytes.empty()) std::memcpy(text.mBlock->Room(), bytes.data(), bytes.size());
  return text;
}

LStoredText LStoredText::Encoded(std::wstring const& text) {
  std::size_t const encoded = EncodedSize(text);
  if (encoded >= kInlineLimit) return LStoredText(std::wstring(text));
  LStoredText out;
  void* memory = ::operator new(sizeof(Block) + sizeof(LString) + encoded);
  out.mBlock = new (memory) Block{{1}, static_cast<std::uint32_t>(encoded) | Block::kInlineWideBit, nullptr};
  if (encoded) EncodeInto(text, out.mBlock->Room());
  return out;
}

bool LStoredText::empty() const noexcept {
  if (!mBlock) return true;
  if (mBlock->bytes == kWideOnly) return !mBlock->wide || mBlock->wide->empty();
  return mBlock->Size() == 0;
}

LStoredText LStoredText::FromShared(std::shared_ptr<void const> const& owner, std::string_view bytes) {
  if (!owner || bytes.empty() || bytes.size() >= kInlineLimit) return FromStored(bytes);
  // With room for the wide form, which measuring and drawing read.
  void* memory = ::operator new(sizeof(Block) + sizeof(LString) + sizeof(Block::Shared));
  LStoredText text;
  text.mBlock = new (memory)
      Block{{1}, static_cast<std::uint32_t>(bytes.size()) | Block::kInlineWideBit | Block::kSharedBit, nullptr};
  new (text.mBlock->SharedPart()) Block::Shared{owner, bytes.data()};
  return text;
}

std::shared_ptr<void const> const* LStoredText::SharedOwner() const noexcept {
  return mBlock && mBlock->IsShared() ? &mBlock->SharedPart()->owner : nullptr;
}

LStoredText::LStoredText(std::shared_ptr<std::wstring> const& text)
    : mBlock(text ? MakeBlock(std::wstring(*text)) : nullptr) {}

LStoredText::LStoredText(LStoredText const& other) noexcept : mBlock(other.mBlock) {
  if (mBlock) mBlock->refs.fetch_add(1, std::memory_order_relaxed);
}

LStoredText& LStoredText::operator=(LStoredText const& other) noexcept {
  if (other.mBlock) other.mBlock->refs.fetch_add(1, std::memory_order_relaxed);
  reset();
  mBlock = other.mBlock;
  return *this;
}

LStoredText& LStoredText::operator=(LStoredText&& other) noexcept {
  if (this != &other) {
    reset();
    mBlock = other.mBlock;
    other.mBlock = nullptr;
  }
  return *this;
}

void LStoredText::reset() noexcept {
  Block* const block = mBlock;
  mBlock = nullptr;
  if (!block || block->refs.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
  block->DropWide();
  if (block->IsShared()) block->SharedPart()->~Shared();
  block->~Block();
  ::operator delete(block);
}

LString const& LStoredText::Wide() const {
  if (!mBlock) return LString::Empty();
  if (!mBlock->wide) {
    if (mBlock->HasInlineWide()) {
      auto* wide = new (mBlock->InlineWide()) LString();
      try {
        DecodeStoredText(mBlock->Data(), mBlock->Size(), *wide);
      } catch (...) {
        wide->~LString();
        throw;
      }
      mBlock->wide = wide;
    } else {
      auto wide = std::make_unique<LString>();
      DecodeStoredText(mBlock->Data(), mBlock->Size(), *wide);
      mBlock->wide = wide.release();
    }
  }
  return *mBlock->wide;
}

LString const& LStoredText::View(LString& scratch) const {
  if (!mBlock) return LString::Empty();
  if (mBlock->wide) return *mBlock->wide;
  DecodeStoredText(mBlock->Data(), mBlock->Size(), scratch);
  return scratch;
}

void LStoredText::ReleaseWide() const noexcept {
  if (!mBlock || !mBlock->wide || mBlock->bytes == kWideOnly) return;
  mBlock->DropWide();
}

}  // namespace LT
