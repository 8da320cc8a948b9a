#pragma once

// RapidXML recurses once per open element; texts from outside are measured
// with this linear scan first, so a deep text cannot exhaust the stack.
#include <cstddef>

namespace LT {

// Where RapidXML (default flags or whitespace trimming) would hold more than
// `limit` elements open at once, or null when it never would. The text ends
// at its first zero byte.
char const* XMLNestsDeeperThan(char const* text, std::size_t limit);

}  // namespace LT
