#pragma once

// The error type that crosses to the host: a numeric code and up to four
// texts, with the message composed from the library's message table.

#include "host/shared/hkrExport.h"
#include "host/shared/hkrString.h"

namespace hkr {

// Codes raised by the base library itself.
inline constexpr unsigned int kErrImageConversion = 0xC0001;
inline constexpr unsigned int kErrInvalidArgument = 0xC0002;
// What an exception of another kind becomes before it reaches the host.
inline constexpr unsigned int kErrOutOfMemory = 0xC0003;
inline constexpr unsigned int kErrInternal = 0xC0004;

class HKR_EXPORT xException {
 public:
  // Null texts are absent.
  explicit xException(unsigned int code, char16_t const* text1 = nullptr, char16_t const* text2 = nullptr,
                      char16_t const* text3 = nullptr, char16_t const* text4 = nullptr);
  xException(unsigned int code, String const& text1, String const& text2 = String(),
             String const& text3 = String(), String const& text4 = String());
  xException(xException const&) = default;
  xException& operator=(xException const&) = default;
  virtual ~xException();

  // The message of the code with the texts put in. Unknown codes give
  // "Error 0x" and the code in hexadecimal, followed by the texts.
  virtual String get_ErrorString() const;

  unsigned int get_ErrorCode() const { return mCode; }
  // Text 0 to 3; the empty text when absent.
  String const& get_ErrorText(unsigned int index) const;

 private:
  unsigned int mCode;
  String mTexts[4];
};

// The system's own error classes: they add nothing but their type.
class HKR_EXPORT xReportError : public xException {
 public:
  using xException::xException;
  ~xReportError() override;
  virtual void DummyCall() const;
};

class HKR_EXPORT xOSFileError : public xException {
 public:
  using xException::xException;
  ~xOSFileError() override;
  virtual void DummyCall() const;
};

class HKR_EXPORT xConnectionError : public xException {
 public:
  using xException::xException;
  ~xConnectionError() override;
  virtual void DummyCall() const;
};

class HKR_EXPORT xFeatureError : public xException {
 public:
  using xException::xException;
  ~xFeatureError() override;
  virtual void DummyCall() const;
};

}  // namespace hkr
