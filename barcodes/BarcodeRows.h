#pragma once

// Routines the encoders share: character tests, table lookups, check digits
// and writing a width string into the module matrix.
//
// A width string gives one element per character, alternating bar, space,
// bar, ... from a bar: "0" to "9" are 0 to 9 modules, "A", "B", ... 10, 11,
// ... A width of 0 writes nothing but still swaps the colour.
#include <string>
#include <string_view>

#include "barcodes/zsBarSymbology.h"

namespace zsbar {

inline constexpr char kDigits[] = "0123456789";

// "a" to "z" to "A" to "Z"; other bytes unchanged.
void to_upper(std::string& text);

// 0 when every byte occurs in the allowed set, else 1; bytes of 128 and
// above never match.
int is_sane(std::string_view allowed, std::string_view source);

// Appends the table entry at the position of the character in the set;
// nothing when it is not there.
void lookup(std::string_view set, char const* const* table, char character, std::string& destination);

// Writes the width string into row `rows` from column 0 and counts the row.
// 1, and the row left unfinished, when the matrix has no such row or the
// string runs past its last column.
int expand(zsBarSymbology& symbol, std::string_view widths);

// Pads with leading "0" up to length characters.
std::string pad_left(std::string_view digits, std::size_t length);

// The GS1 modulo-10 check digit: weight 3 on the rightmost digit and every
// second one leftwards from it.
char gs1_check(std::string_view digits);

}  // namespace zsbar
