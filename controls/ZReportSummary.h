#pragma once

// One aggregate of a summary control, copied by value into the report's
// summary list when the layout is loaded. Page generation adds every printed
// body record to it (ZPageRun::ProcessSummaries); the summary control reads
// its result when it is placed and then resets it.
//
// The running value is a number of its own rather than a property value:
// integers add up in 64 bits and a sum turns into a double only when a
// double arrives (or the integer sum would overflow), so an integer result
// keeps every digit and prints as an integer; integers and doubles compare
// by value, and a cell without a value leaves the aggregate as it is.
#include <cstdint>
#include <string>

#include "LT/LString.h"
#include "host/shared/hkrSmartPtr.h"
#include "host/shared/hkrString.h"
#include "host/shared/hkrValue.h"

class ZControl;

// Empty, a 64-bit integer or a double.
class ZSummaryValue {
 public:
  enum EKind : int { eEmpty = 0, eInteger = 1, eDouble = 2 };

  ZSummaryValue() = default;
  static ZSummaryValue Integer(std::int64_t value);
  static ZSummaryValue Double(double value);
  // A cell's value: booleans and integers as integers, reals as doubles, a
  // text that holds an integer as an integer and any other text as the
  // double it reads as; null, or a null value, is empty.
  static ZSummaryValue FromCell(hkr::smart_ptr<hkr::I_Value> const& cell);

  EKind get_Kind() const { return mKind; }
  bool IsEmpty() const { return mKind == eEmpty; }
  std::int64_t ToLLong() const;
  double ToDouble() const;
  // An integer in decimal, a double as a property value writes it (six
  // decimals less trailing zeros), empty for empty.
  LT::LString ToString() const;

  // An empty operand changes nothing; an empty target takes the operand.
  void Add(ZSummaryValue const& other);
  // By numeric value, whatever the kinds; false when either is empty.
  bool operator<(ZSummaryValue const& other) const;
  bool operator>(ZSummaryValue const& other) const { return other < *this; }

 private:
  EKind mKind = eEmpty;
  std::int64_t mInteger = 0;
  double mDouble = 0.0;
};

struct ZReportSummary {
  enum EKind : int { eAverage = 0, eCount = 1, eMaximum = 2, eMinimum = 3, eSum = 4 };

  ZControl const* mControl = nullptr;
  // Records accumulated since the last reset.
  unsigned int mCount = 0;
  // The control's "value" without its leading "=".
  std::wstring mExpression;
  // The cursor column that delivers the expression's value.
  hkr::String mAliasColumn;
  // 0 average, 1 count, 2 maximum, 3 minimum, 4 sum; other kinds only count
  // and keep their first value.
  int mKind = eSum;
  // The sum (also for the average), the maximum, the minimum or the first
  // value; empty until a value arrives.
  ZSummaryValue mValue;

  // Adds one record's value (the count grows separately).
  void Accumulate(ZSummaryValue const& value);
  // What the aggregate shows now: the count for kind 1, the sum divided by
  // the count as a double for kind 0 (the empty value for no records), the
  // running value for every other kind.
  ZSummaryValue get_Result() const;
  // Starts the aggregate again: count 0, running value empty.
  void Reset();
};
