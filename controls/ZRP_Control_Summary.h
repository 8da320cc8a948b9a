#pragma once

// The summary control: a sum, average, count, minimum or maximum of an SQL
// expression over the records printed since the control was last placed,
// typically in a group footer. Its "value" ("=" and the expression) and
// "type" (0 average, 1 count, 2 maximum, 3 minimum, 4 sum, the default)
// make the aggregate record that expression gathering keeps in the
// report's list and page generation fills; the control turns the record
// into its text when an instance first needs it, and starts the record
// again at every placement.
#include "controls/ZControl_Text.h"
#include "host/shared/hkrSmartPtr.h"
#include "host/shared/hkrValueFormater.h"

class ZRP_Control_Summary : public ZControl_TextBase {
 public:
  // The value formatter is made here when "pattern" or "kind" is set.
  ZRP_Control_Summary(I_ZControlReport& report, PropertyMap& properties);

  unsigned long get_Type() const override;
  // A new record for an expression; null for an empty "value".
  ZReportSummary* get_Summary() const override;
  // The aggregate so far, once per instance: the record restarts then.
  // Kinds other than 0 to 4 show the empty value (or the formatter's text
  // for 0.0); a count is shown in decimal, unformatted.
  LT::LString const& get_Value(ZControlInstance& instance) const override;
  void OnPlaceOnPage(ZControlInstance& instance) const override;

 private:
  hkr::smart_ptr<hkr::I_ValueFormater> mFormatter;
};
