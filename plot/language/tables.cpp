/*
 * Finds a keyword's row by a linear walk, so where two keys both match, the order of the table
 * decides. The token searches stop at the null-key row and hand back its value or handler, while
 * the text searches give a row number or -1.
 */
#include "plot/language/tables.h"

#include <cstring>

#include "plot/language/util.h"

namespace zplot {

int lookup_table(keyword_table const* table, int t) {
  while (table->key && !almost_equals(t, table->key)) ++table;
  return table->value;
}

void (*lookup_ftable(keyword_ftable const* table, int t))() {
  while (table->key && !almost_equals(t, table->key)) ++table;
  return table->func;
}

namespace {

bool IsLeadingPart(char const* key, char const* text) { return std::strncmp(text, key, std::strlen(key)) == 0; }

}  // namespace

int lookup_table_nth(keyword_table const* table, char const* text) {
  if (!text) return -1;
  for (int k = 0; table[k].key; ++k)
    if (std::strcmp(table[k].key, text) == 0) return k;
  // Reached when no key equals the whole text: with the keys "ab" and "abc", the text "abc" has
  // already matched the second row above, and "abd" takes the first here.
  for (int k = 0; table[k].key; ++k)
    if (IsLeadingPart(table[k].key, text)) return k;
  return -1;
}

int lookup_table_nth_reverse(keyword_table const* table, int rows, char const* text) {
  if (!text) return -1;
  for (int k = rows - 1; k >= 0; --k)
    if (table[k].key && IsLeadingPart(table[k].key, text)) return k;
  return -1;
}

char const* reverse_table_lookup(keyword_table const* table, int value) {
  for (; table->key; ++table)
    if (table->value == value) return table->key;
  return nullptr;
}

}  // namespace zplot
