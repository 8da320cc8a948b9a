#pragma once

// The code-set choice that Code 128 and Code 16K share: per data character
// its set ("A", "B", "C" latched, "a", "b" shifted) and its extended mark
// ("f" one FNC4, "F" inside a latched FNC4 run), and the symbol values of
// the data from a given set on.
#include <cstddef>
#include <string>
#include <vector>

namespace zsbar {

// An FNC1 between GS1 element strings; never a data byte.
inline constexpr int kFnc1Marker = 256;

struct Code128Plan {
  std::vector<int> chars;  // bytes and FNC1 markers
  std::string sets;
  std::string marks;
};

// Sets and marks for the characters. Without set C the digits go through A
// or B. An odd set-C run at the start gives its last digit to what follows
// (Code 128) or its first digit to a set-B character before it (Code 16K,
// whose start modes latch C after one or two characters).
Code128Plan PlanSets(std::vector<int> chars, bool withoutSetC, bool firstOddDigitFirst);

// Appends the data values, the set in force being `force` at the start; a
// latch to C at position `impliedC` is taken as given by the start. 1 when a
// character has no value in its set.
int DataValues(Code128Plan const& plan, char force, std::size_t impliedC, std::vector<int>& values);

}  // namespace zsbar
