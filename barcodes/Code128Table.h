#pragma once

// The Code 128 symbol characters: width strings of the values 0 to 105 (six
// elements, eleven modules) and the stop (106, seven elements).
namespace zsbar {

inline constexpr int kCode128Shift = 98;
inline constexpr int kCode128CodeC = 99;
inline constexpr int kCode128CodeB = 100;  // FNC4 in set B
inline constexpr int kCode128CodeA = 101;  // FNC4 in set A
inline constexpr int kCode128Fnc1 = 102;
inline constexpr int kCode128StartA = 103;
inline constexpr int kCode128StartB = 104;
inline constexpr int kCode128StartC = 105;
inline constexpr int kCode128Stop = 106;

extern char const* const kCode128Table[107];

}  // namespace zsbar
