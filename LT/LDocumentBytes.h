#pragma once

// The bytes a drawing surface hands back, with their one owner: a document
// surface's byte vector, or the buffer an image encoder allocated together
// with how it is freed. Every surface gives its result this way (the text
// surfaces' text becomes it as UTF-8); whoever ends up holding it frees it.
#include <cstddef>
#include <functional>
#include <vector>

#include "LT/LExport.h"
#include "LT/LString.h"

namespace LT {

// Where a document goes instead, chunk by chunk as it is made; false refuses
// the chunk and fails the document.
using LByteSink = std::function<bool(char const* bytes, std::size_t count)>;

// How an adopted buffer was allocated, and so how it is freed.
enum ELBufferKind : int {
  kBufferMalloc = 0,    // free
  kBufferNewArray = 1,  // delete[]
  kBufferHost = 2,      // the release function of the host library that made it
};

class LT_EXPORT LDocumentBytes {
 public:
  using HostRelease = void (*)(void*);

  LDocumentBytes() = default;
  explicit LDocumentBytes(std::vector<char> bytes);
  // Adopts the buffer; a null buffer is empty. A host buffer needs its release.
  LDocumentBytes(unsigned char* data, std::size_t size, ELBufferKind kind, HostRelease release = nullptr);
  // Text as UTF-8 that outside readers take: surrogates and values past
  // U+10FFFF become U+FFFD, and so, with markup, do the control characters
  // XML forbids.
  static LDocumentBytes FromText(LString const& text, bool markup);

  LDocumentBytes(LDocumentBytes&& other) noexcept;
  LDocumentBytes& operator=(LDocumentBytes&& other) noexcept;
  LDocumentBytes(LDocumentBytes const&) = delete;
  LDocumentBytes& operator=(LDocumentBytes const&) = delete;
  ~LDocumentBytes();

  char const* data() const;
  std::size_t size() const;
  bool empty() const { return size() == 0; }

  // The bytes as a vector: a byte vector moved out, an adopted buffer copied.
  std::vector<char> TakeBytes();
  // Gives the bytes up as one buffer the taker frees by kind: an adopted
  // buffer as it is, a byte vector copied into a new[] array. Null when empty.
  unsigned char* Release(ELBufferKind& kind);
  // Frees a buffer given up by Release (a host buffer with release).
  static void Free(void* buffer, ELBufferKind kind, HostRelease release);

 private:
  std::vector<char> mBytes;
  unsigned char* mData = nullptr;
  std::size_t mSize = 0;
  ELBufferKind mKind = kBufferMalloc;
  HostRelease mRelease = nullptr;
};

}  // namespace LT
