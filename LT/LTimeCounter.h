#pragma once

// Elapsed time for the report log, on a monotonic clock so that a change of
// the system time never makes a duration jump or go negative.
#include <cstdint>

#include "LT/LString.h"

namespace LT {

class LTimeCounter {
 public:
  LTimeCounter() { Reset(); }

  void Reset();

  std::int64_t get_Milliseconds() const;
  std::int64_t get_Seconds() const { return get_Milliseconds() / 1000; }
  std::int64_t get_Minutes() const { return get_Milliseconds() / 60000; }
  std::int64_t get_Hours() const { return get_Milliseconds() / 3600000; }

  // "15 millisecond(s)", "1.500 second(s)", "2.500 minute(s)".
  LString ToString() const { return ToString(get_Milliseconds()); }
  static LString ToString(std::int64_t milliseconds);

 private:
  std::int64_t mStart = 0;  // milliseconds of the monotonic clock
};

}  // namespace LT
