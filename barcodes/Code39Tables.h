#pragma once

// The Code 39 and Code 93 character tables and their full-ASCII forms.
namespace zsbar {

// Code 39's 43 characters, then Code 93's shifts ($) (%) (/) (+) as "abcd".
inline constexpr char kCode39Set[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%";
inline constexpr char kCode93Set[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%abcd";

// Five bars and four spaces, wide 2, and the closing gap.
extern char const* const kCode39Table[43];
// Six elements, nine modules.
extern char const* const kCode93Table[47];
// The characters standing for each byte 0 to 127.
extern char const* const kCode39Ascii[128];
extern char const* const kCode93Ascii[128];

}  // namespace zsbar
