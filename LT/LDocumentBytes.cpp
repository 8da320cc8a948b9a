/*
 * Owns a document's bytes in one of two forms: a vector, or a raw buffer with the kind that tells
 * how to free it. A non-null mData selects the buffer; otherwise the vector is used. TakeBytes and
 * Release hand the contents to the caller, and the destructor frees a buffer that is still held.
 */
#include "LT/LDocumentBytes.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>

#include "LT/LUnicode.h"

namespace LT {

LDocumentBytes::LDocumentBytes(std::vector<char> bytes) : mBytes(std::move(bytes)) {}

LDocumentBytes::LDocumentBytes(unsigned char* data, std::size_t size, ELBufferKind kind, HostRelease release)
    : mData(data), mSize(data ? size : 0), mKind(kind), mRelease(release) {}

LDocumentBytes LDocumentBytes::FromText(LString const& text, bool markup) {
  std::wstring sound(text);
  for (wchar_t& c : sound) {
    auto const u = static_cast<std::uint32_t>(c);
    // Surrogates and values above 0x10FFFF have no valid UTF-8 form. Markup also bars most control
    // characters, so 0x0B stays in plain text but becomes U+FFFD in markup.
    bool const bad = (u >= 0xD800 && u <= 0xDFFF) || u > 0x10FFFF ||
                     (markup && ((u < 0x20 && u != 0x09 && u != 0x0A && u != 0x0D) || u == 0xFFFE || u == 0xFFFF));
    if (bad) c = 0xFFFD;
  }
  std::vector<char> bytes = ConvertStringToUTF8(sound);
  if (!bytes.empty()) bytes.pop_back();  // the converter's terminating zero
  return LDocumentBytes(std::move(bytes));
}

LDocumentBytes::LDocumentBytes(LDocumentBytes&& other) noexcept { *this = std::move(other); }

// Swapping hands this object's old buffer to the source, whose destructor frees it later.
LDocumentBytes& LDocumentBytes::operator=(LDocumentBytes&& other) noexcept {
  std::swap(mBytes, other.mBytes);
  std::swap(mData, other.mData);
  std::swap(mSize, other.mSize);
  std::swap(mKind, other.mKind);
  std::swap(mRelease, other.mRelease);
  return *this;
}

LDocumentBytes::~LDocumentBytes() {
  if (mData) Free(mData, mKind, mRelease);
}

char const* LDocumentBytes::data() const { return mData ? reinterpret_cast<char const*>(mData) : mBytes.data(); }

std::size_t LDocumentBytes::size() const { return mData ? mSize : mBytes.size(); }

std::vector<char> LDocumentBytes::TakeBytes() {
  if (!mData) return std::exchange(mBytes, std::vector<char>());
  std::vector<char> copy(data(), data() + size());
  // The copy above reads the buffer, so it must come first; clearing mData keeps the destructor
  // from freeing it again.
  Free(std::exchange(mData, nullptr), mKind, mRelease);
  mSize = 0;
  return copy;
}

// The caller must free the result as kind says. A vector cannot give up its memory, so its bytes
// are copied into a new array and also stay here; with nothing held the result is null.
unsigned char* LDocumentBytes::Release(ELBufferKind& kind) {
  kind = mKind;
  if (mData) return std::exchange(mData, nullptr);
  if (mBytes.empty()) return nullptr;
  auto* copy = new unsigned char[mBytes.size()];
  std::copy(mBytes.begin(), mBytes.end(), copy);
  kind = kBufferNewArray;
  return copy;
}

// A buffer must go back to the allocator it came from. Other kinds, and a host buffer without a
// callback, are left alone.
void LDocumentBytes::Free(void* buffer, ELBufferKind kind, HostRelease release) {
  switch (kind) {
    case kBufferMalloc: std::free(buffer); break;
    case kBufferNewArray: delete[] static_cast<unsigned char*>(buffer); break;
    case kBufferHost:
      if (release) release(buffer);
      break;
    default: break;
  }
}

}  // namespace LT
