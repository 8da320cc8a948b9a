/*
 * Carries text between the project store and the kernel in both directions. On the way in,
 * TextBinds wraps texts as numbered binds; on the way out, FieldText reads an ordinary field,
 * while BlobOf and BlobFieldText read a binary one, whose bytes TextOfStoredBytes turns into text.
 */
#include "data/project/ZProjectSql.h"

#include <cstring>

#include "host/shared/hkrMemPtr.h"
#include "host/shared/hkrValue.h"

namespace hkr {
namespace zsql {

char const kReportListQuery[] =
    "SELECT [Name], [Data] FROM [Project] WHERE [Type]='Report' OR [Type]='Label' ORDER BY [Name]";

namespace {

// Strict UTF-8: no overlong forms, no surrogates, nothing past U+10FFFF.
bool IsValidUtf8(unsigned char const* s, std::size_t n) {
  std::size_t i = 0;
  while (i < n) {
    unsigned char const c = s[i];
    if (c < 0x80) {
      ++i;
      continue;
    }
    std::size_t len;
    // The narrowed bounds apply to the second byte only. After 0xE0 it must be at least 0xA0,
    // since E0 9F BF would spell U+07FF, which fits in two bytes.
    unsigned char lo = 0x80, hi = 0xBF;
    if (c >= 0xC2 && c <= 0xDF) {
      len = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
      len = 3;
      if (c == 0xE0) lo = 0xA0;
      if (c == 0xED) hi = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      len = 4;
      if (c == 0xF0) lo = 0x90;
      if (c == 0xF4) hi = 0x8F;
    } else {
      return false;
    }
    // A sequence cut off by the end of the bytes is invalid; this test also keeps the reads below
    // inside the buffer.
    if (n - i < len) return false;
    if (s[i + 1] < lo || s[i + 1] > hi) return false;
    for (std::size_t k = 2; k < len; ++k)
      if (s[i + k] < 0x80 || s[i + k] > 0xBF) return false;
    i += len;
  }
  return true;
}

}  // namespace

smart_ptr<BindList> TextBinds(std::initializer_list<String> texts) {
  smart_ptr<BindList> binds(new BindList());
  for (String const& text : texts) {
    // Room for the text and its terminator, as the kernel's text values expect.
    smart_ptr<I_Value> value(new Value_string(static_cast<int>(text.length() + 1)));
    value->put_String(text);
    binds->AddItem(value);
  }
  return binds;
}

String TextOfStoredBytes(char const* bytes, std::size_t count) {
  if (!bytes) return String();
  void const* zero = std::memchr(bytes, 0, count);
  if (zero) count = static_cast<std::size_t>(static_cast<char const*>(zero) - bytes);
  auto const* u = reinterpret_cast<unsigned char const*>(bytes);
  // The check runs on the shortened count, so bytes after the first zero cannot spoil it. The
  // bytes 47 FC are no valid UTF-8 and become the two characters U+0047 and U+00FC.
  if (IsValidUtf8(u, count)) return String(bytes, static_cast<long>(count));
  std::u16string units(count, u'\0');
  for (std::size_t i = 0; i < count; ++i) units[i] = static_cast<char16_t>(u[i]);
  return String(units);
}

String FieldText(smart_ptr<I_Field> const& field) {
  if (!field) return String();
  smart_ptr<I_Value> value = field->get_Value();
  if (!value || value->get_IsNull()) return String();
  return value->get_String();
}

String BlobFieldText(I_FldBlob const& blob) {
  unsigned long const size = blob.get_DataSize();
  if (size == 0) return String();
  MemPtr buffer(size);
  unsigned long const read = blob.ReadData(buffer.get(), size);
  // Uses the count actually read, which may be less than the size asked for.
  return TextOfStoredBytes(buffer.get(), read);
}

smart_ptr<I_FldBlob> BlobOf(smart_ptr<I_Field> const& field) {
  return QueryInterfacePtr<I_FldBlob>(field, kIID_FldBlob);
}

}  // namespace zsql
}  // namespace hkr
