/*
 * Holds a value as a kind tag, a union for the typed kinds and a string, and converts it when
 * another kind is asked for. The typed constructors and += keep mText in step with the union
 * through RefreshText, so ToString can return it without computing anything. Texts are parsed only
 * when a number is wanted, by ParseDoubleC or ParseInt32, and the result is not kept.
 */
#include "LT/LSceneProperty.h"

#include <cmath>
#include <utility>

#include "LT/LNumberText.h"

namespace LT {

LSceneProperty::LSceneProperty() noexcept : mValue{.d = 0.0}, mKind(eEmpty) {}

// The widest member is set first, so copying the whole union later never meets uninitialised
// bytes.
LSceneProperty::LSceneProperty(bool value) : mValue{.d = 0.0}, mKind(eBool) {
  mValue.b = value;
  RefreshText();
}

LSceneProperty::LSceneProperty(int value) : mValue{.d = 0.0}, mKind(eInt) {
  mValue.i = value;
  RefreshText();
}

LSceneProperty::LSceneProperty(double value) : mValue{.d = value}, mKind(eDouble) { RefreshText(); }

LSceneProperty::LSceneProperty(std::wstring const& text) : mValue{.d = 0.0}, mText(text), mKind(eText) {}

LSceneProperty::LSceneProperty(std::wstring&& text) : mValue{.d = 0.0}, mText(std::move(text)), mKind(eText) {}

LSceneProperty::LSceneProperty(wchar_t const* text)
    : mValue{.d = 0.0}, mText(text ? text : L""), mKind(eText) {}

// The value is copied as a whole; the text is either the text kind's value or
// the text form that belongs to the copied value, so it comes along as well.
LSceneProperty::LSceneProperty(LSceneProperty const& other)
    : mValue(other.mValue), mText(other.mText), mKind(other.mKind) {}

LSceneProperty::LSceneProperty(LSceneProperty&& other) noexcept
    : mValue(other.mValue), mText(std::move(other.mText)), mKind(other.mKind) {
  // The union keeps its old value, but with kind eEmpty nothing reads it; the text must be cleared
  // because ToString returns it whatever the kind.
  other.mKind = eEmpty;
  other.mText.clear();
}

LSceneProperty& LSceneProperty::operator=(LSceneProperty const& other) {
  if (this != &other) {
    mValue = other.mValue;
    mText = other.mText;
    mKind = other.mKind;
  }
  return *this;
}

LSceneProperty& LSceneProperty::operator=(LSceneProperty&& other) noexcept {
  if (this != &other) {
    mValue = other.mValue;
    mText = std::move(other.mText);
    mKind = other.mKind;
    other.mKind = eEmpty;
    other.mText.clear();
  }
  return *this;
}

LSceneProperty::~LSceneProperty() = default;

// Has to run after each change to a typed value, or ToString and ToBool would answer from the old
// one.
void LSceneProperty::RefreshText() {
  switch (mKind) {
    case eEmpty:
      mText.clear();
      break;
    case eBool:
      mText = mValue.b ? L"1" : L"0";
      break;
    case eDouble:
      mText = DoubleToWString(mValue.d);
      break;
    case eInt:
      mText = std::to_wstring(mValue.i);
      break;
    case eText:
      break;
  }
}

double LSceneProperty::ToDouble() const {
  switch (mKind) {
    case eBool:
      return mValue.b ? 1.0 : 0.0;
    case eDouble:
      return mValue.d;
    case eInt:
      return mValue.i;
    case eText:
      return ParseDoubleC(mText);
    default:
      return 0.0;
  }
}

int LSceneProperty::ToInt() const {
  switch (mKind) {
    case eBool:
      return mValue.b ? 1 : 0;
    case eDouble: {
      double const t = std::trunc(mValue.d);
      // NaN fails both range tests below, so it has to be caught before the cast, which is
      // undefined for it. 2.9 gives 2, -2.9 gives -2 and 3e9 gives INT32_MAX.
      if (std::isnan(t)) return 0;
      if (t <= static_cast<double>(INT32_MIN)) return INT32_MIN;
      if (t >= static_cast<double>(INT32_MAX)) return INT32_MAX;
      return static_cast<int>(t);
    }
    case eInt:
      return mValue.i;
    case eText:
      return ParseInt32(mText);
    default:
      return 0;
  }
}

bool LSceneProperty::ToBool() const {
  switch (mKind) {
    case eEmpty:
      return false;
    case eBool:
      return mValue.b;
    default:
      // Being nonzero is not enough: an int 2 and the text "true" both give false.
      return mText.size() == 1 && mText[0] == L'1';
  }
}

LSceneProperty& LSceneProperty::operator+=(LSceneProperty const& other) {
  switch (mKind) {
    case eText:
      mText.append(other.ToString());
      break;
    case eInt:
      // The sum is done unsigned because signed overflow is undefined: INT32_MAX plus 1 becomes
      // INT32_MIN. A double operand is truncated first, so 3 += 2.9 gives 5.
      mValue.i = ToInt32Bits(static_cast<uint32_t>(mValue.i) + static_cast<uint32_t>(other.ToInt()));
      RefreshText();
      break;
    case eDouble:
      mValue.d += other.ToDouble();
      RefreshText();
      break;
    default:
      break;
  }
  return *this;
}

bool LSceneProperty::operator<(LSceneProperty const& other) const {
  // A mixed comparison never looks at the values: double 9.0 sorts before int 1.
  if (mKind != other.mKind) return mKind < other.mKind;
  switch (mKind) {
    case eBool:
      return !mValue.b && other.mValue.b;
    case eDouble:
      return mValue.d < other.mValue.d;
    case eInt:
      return mValue.i < other.mValue.i;
    case eText:
      return static_cast<std::wstring const&>(mText) < static_cast<std::wstring const&>(other.mText);
    default:
      return false;
  }
}

}  // namespace LT
