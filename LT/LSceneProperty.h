#pragma once

// One property value of a control or a report: empty, a bool, a double, a
// 32-bit int or a text. Readers ask for the kind they need whatever kind is
// stored; layouts give texts, the built-in defaults are typed.
//
// The const members change nothing: a typed value's text form is made when
// the value is set, so one property (the process-wide defaults above all)
// can be read from several threads at once.
#include <cstdint>
#include <string>

#include "LT/LExport.h"
#include "LT/LString.h"

namespace LT {

class LT_EXPORT LSceneProperty {
 public:
  // The order of the kinds is the order of mixed comparisons.
  enum EKind : int32_t { eEmpty = 0, eBool = 1, eDouble = 2, eInt = 3, eText = 4 };

  LSceneProperty() noexcept;
  LSceneProperty(bool value);
  LSceneProperty(int value);
  LSceneProperty(double value);
  LSceneProperty(std::wstring const& text);
  LSceneProperty(std::wstring&& text);
  // A null pointer gives the empty text; without this a literal would turn
  // into a bool.
  LSceneProperty(wchar_t const* text);
  LSceneProperty(char const*) = delete;

  LSceneProperty(LSceneProperty const& other);
  LSceneProperty(LSceneProperty&& other) noexcept;
  LSceneProperty& operator=(LSceneProperty const& other);
  LSceneProperty& operator=(LSceneProperty&& other) noexcept;
  ~LSceneProperty();

  EKind get_Kind() const { return mKind; }

  // Empty: ""; bool "1"/"0"; double as DoubleToWString (2.5, 3); int its
  // decimal text; text the text itself.
  LString const& ToString() const { return mText; }
  double ToDouble() const;
  // Doubles are truncated toward zero (saturating at the int range, NaN 0);
  // texts are read as wcstol reads them, kept to 32 bits.
  int ToInt() const;
  // A bool its value; any other kind true exactly when ToString() is "1".
  bool ToBool() const;

  // Text appends other.ToString(); int adds other.ToInt() (wrapping at 32
  // bits); double adds other.ToDouble(); empty and bool stay as they are.
  LSceneProperty& operator+=(LSceneProperty const& other);

  // Different kinds order by kind; equal kinds by value (false < true,
  // number order, ordinal text order). Two empty values are unordered.
  bool operator<(LSceneProperty const& other) const;
  bool operator>(LSceneProperty const& other) const { return other < *this; }

 private:
  LT_HIDDEN void RefreshText();

  union Value {
    bool b;
    double d;
    int32_t i;
  };
  Value mValue;
  LString mText;  // the text kind's value, the typed kinds' text form
  EKind mKind;
};

}  // namespace LT
