#pragma once

// The text controls. ZControl_TextBase is the base of every control whose
// text is a value computed per placed instance (fields, expressions,
// summaries): it measures, wraps, grows and draws that value. ZControl_Label
// prints the static "label" text.
//
// Per instance the value is computed once (at the first measuring or at
// placement, on the record current then) and kept with the instance, with
// the measured height and the wrapped text; drawing only reads them.
#include <memory>
#include <string>

#include "controls/ZControl_WebBase.h"

// Values are kept in the instances as LT::LStoredText, whose wide form is
// an LT::LString so that a reference to the stored text can be handed out.
LT::LStoredText MakeStoredText(std::wstring text);
// The stored text, or the shared empty text when there is none.
LT::LString const& StoredText(LT::LStoredText const& value);

// Width left for text: the size's width less the indents and the left and
// right border sides (border size + 1 each).
int GetTextWidth(LT::I_LControl const& control);

class ZControl_TextBase : public ZControl_WebBase {
 public:
  ZControl_TextBase(I_ZControlReport& report, PropertyMap& properties);

  // The designed height, or with "can_grow" the height the (wrapped) value
  // needs when that is more; cached in the instance.
  int get_Height(ZControlInstance& instance) const override;
  bool get_IsEmpty(ZControlInstance& instance) const override;
  // Style and link, then value, wrapped text and height for the current
  // record.
  void OnPlaceOnPage(ZControlInstance& instance) const override;
  LT::LString const& RenderingOnDC(LT::I_LDC& dc, LT::LPoint const& at,
                                   ZControlInstance const& instance) const override;

  // False for a value that must be computed again when drawn.
  virtual bool get_IsCacheable() const;
  // What drawing shows: the instance's cached value, or the empty text.
  virtual LT::LString const& get_StoredValue(ZControlInstance const& instance) const;
  // The same text, read into scratch where the kind can without keeping a
  // wide copy with the instance.
  virtual LT::LString const& get_StoredValueView(ZControlInstance const& instance, LT::LString& scratch) const {
    (void)scratch;
    return get_StoredValue(instance);
  }
  // Computes the value for the current record when the instance has none.
  virtual LT::LString const& get_Value(ZControlInstance& instance) const = 0;

  // The width the value is wrapped to: one pixel less than GetTextWidth.
  int get_WrapWidth() const;

 private:
  // get_WrapWidth once read: it follows from properties alone.
  mutable int mWrapWidth = 0;
  mutable bool mWrapWidthRead = false;
};

// The height a value text needs: 0 for an empty text, else its measured
// lines plus one millimetre (the report's horizontal factor, truncated).
int GetValueHeight(ZControl_TextBase const& control, std::wstring const& text, ZControlInstance& instance);

class ZControl_Label : public ZControl_WebBase {
 public:
  ZControl_Label(I_ZControlReport& report, PropertyMap& properties);

  unsigned long get_Type() const override;
  // The designed height, grown with "can_grow" to what the label needs.
  int get_Height(ZControlInstance& instance) const override;
  bool get_IsEmpty(ZControlInstance& instance) const override;
  void OnPlaceOnPage(ZControlInstance& instance) const override;
  LT::LString const& RenderingOnDC(LT::I_LDC& dc, LT::LPoint const& at,
                                   ZControlInstance const& instance) const override;
  bool get_DrawsFromRecord() const override { return true; }

  // The label as drawn, wrapped in the instance's font when wrapping
  // applies. One text for all instances: the last placement wins.
  void UpdateValue(ZControlInstance& instance) const;
  // The size from "size" again, then grown.
  void UpdateSize(ZControlInstance& instance) const;
  LT::LString const& get_DisplayText() const { return mDisplayText; }

 private:
  mutable LT::LString mDisplayText;
  // What mDisplayText was wrapped from: a label placed on every page is
  // wrapped once while its text, width and font stay.
  mutable LT::LString mWrappedFrom;
  mutable LT::LFont mWrappedFont;
  mutable int mWrappedWidth = -1;
};
