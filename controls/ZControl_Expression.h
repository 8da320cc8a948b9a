#pragma once

// The expression control: a computed text. Its "label" is either SQL after
// a leading "=" ("=qty * 2"), whose value the data cursor delivers in an
// alias column for every record, or a text with macros ("Page $(page) of
// $(paget)").
//
// Most values are fixed when an instance is placed, on the record current
// then. A text that shows the page total cannot be: it is substituted anew
// each time it is drawn, once every page is built.
#include <vector>

#include "controls/ZControl_Field.h"
#include "interfaces/ZPropertyField.h"
#include "controls/I_ZPlacementParts.h"

class ZControl_Expression : public ZControl_FieldBase<ZControl_TextBase>, public I_ZColumnDependent {
 public:
  // Parses the label and decides how the value is made; a page-total text
  // that cannot be computed correctly is logged, never refused.
  ZControl_Expression(I_ZControlReport& report, PropertyMap& properties);

  unsigned long get_Type() const override;
  // The SQL of an "=" label of two characters or more; otherwise empty.
  LT::LString get_Expression() const override;
  void MapExpressionToField(std::wstring const& column) override;
  // True only for a control with neither a column nor macros: the value
  // itself is not looked at.
  bool get_IsEmpty(ZControlInstance& instance) const override;
  // Also fixes a cacheable value for the record being placed.
  void OnPlaceOnPage(ZControlInstance& instance) const override;

  bool get_IsCacheable() const override { return mCacheable; }
  // A page-total text is substituted now, so drawing shows the final count.
  LT::LString const& get_StoredValue(ZControlInstance const& instance) const override;
  LT::LString const& get_Value(ZControlInstance& instance) const override;
  // Drawing reads the value the instance keeps, or substitutes the page's
  // macros anew: nothing else of the instance.
  bool get_DrawsFromRecord() const override { return true; }

  // A macro text showing the column number: placement computes it again in
  // each column.
  bool get_UsesColumnMacro() const override { return mColumn; }

  std::vector<ZPropertyField> const& get_Macros() const { return mMacros; }
  bool get_IsSQL() const { return mSQL; }

 private:
  // Substituted macros, formatted by "pattern" and "kind" when either is
  // set and the formatter gives a text.
  LT::LString const& get_CacheableValue(ZControlInstance& instance) const;
  // Substituted macros as they stand now, unformatted.
  LT::LString const& get_NonCacheableValue(ZControlInstance& instance) const;
  // The report's one date, date-and-time or time moment of this build.
  LT::LString const& get_DateTimeValue(ZControlInstance& instance) const;

  std::vector<ZPropertyField> mMacros;
  bool mCacheable = true;
  bool mSQL = false;
  bool mColumn = false;
  // What the last drawing substituted: drawing sees the instance only as
  // const, and the reference handed out must outlive the call.
  mutable LT::LString mDrawnValue;
};
