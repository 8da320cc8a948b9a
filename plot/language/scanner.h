#pragma once

// The input line, the token table and the scanner that fills it.
#include <cstddef>

#include "LT/LExport.h"
#include "plot/language/eval.h"

namespace zplot {

struct token_entry {
  bool is_token = false;  // false for number constants
  gp_value l_val;         // a number token's constant
  int start_index = 0;    // first character in gp_input_line
  int length = 0;
};

LT_HIDDEN extern char* gp_input_line;
LT_HIDDEN extern std::size_t gp_input_line_len;
LT_HIDDEN extern token_entry* token;
LT_HIDDEN extern int token_table_size;
LT_HIDDEN extern int num_tokens;
LT_HIDDEN extern int c_token;
// Whether the current input line is still visible to a reader; the error
// reporters repeat the line while it is false, which it always is here.
LT_HIDDEN extern bool screen_ok;

LT_HIDDEN void extend_input_line();
LT_HIDDEN void extend_token_table();
// Copies a text into the input line, growing it as needed.
LT_HIDDEN void put_input_line(char const* text, std::size_t length);

// Scans the line (the input line buffer and its size, by reference: back
// quotes may replace it) into the token table; returns the count of tokens
// before the end token.
LT_HIDDEN int scanner(char** line, std::size_t* line_len);

}  // namespace zplot
