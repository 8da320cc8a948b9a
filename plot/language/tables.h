#pragma once

// Keyword tables: every command, option and style word is found through them.
// A "$" in a key marks where the shortest accepted abbreviation ends.
#include "LT/LExport.h"

namespace zplot {

struct keyword_table {
  char const* key;  // null in the closing row, whose value means "not found"
  int value;
};

struct keyword_ftable {
  char const* key;  // null in the closing row, whose handler takes unknown words
  void (*func)();
};

LT_HIDDEN int lookup_table(keyword_table const* table, int t);
LT_HIDDEN void (*lookup_ftable(keyword_ftable const* table, int t))();
// Exact key, else the first key that is a leading part of the text, else -1.
LT_HIDDEN int lookup_table_nth(keyword_table const* table, char const* text);
// From row rows - 1 back to 0: the first key that is a leading part of the text.
LT_HIDDEN int lookup_table_nth_reverse(keyword_table const* table, int rows, char const* text);
LT_HIDDEN char const* reverse_table_lookup(keyword_table const* table, int value);

}  // namespace zplot
