#pragma once

// The expression compiler: token table to action table, the one-step
// compile-and-evaluate entry points, user functions and definitions.
#include "LT/LExport.h"
#include "plot/language/eval.h"

namespace zplot {

inline constexpr int MAX_NUM_VAR = 12;
inline constexpr int MAX_ID_LEN = 50;

struct udf_entry {
  udf_entry* next_udf = nullptr;
  char* udf_name = nullptr;
  at_type* at = nullptr;           // null while only mentioned
  char* definition = nullptr;      // "f(x) = x**2" as written
  int dummy_num = 0;
  gp_value dummy_values[MAX_NUM_VAR];
};

LT_HIDDEN extern udf_entry* first_udf;
// The function whose parameter names c_dummy_var holds; null elsewhere.
LT_HIDDEN extern udf_entry* dummy_func;
// Lets dummy_func go on every way out of the scope.
struct dummy_func_scope {
  dummy_func_scope() = default;
  dummy_func_scope(dummy_func_scope const&) = delete;
  dummy_func_scope& operator=(dummy_func_scope const&) = delete;
  ~dummy_func_scope() { dummy_func = nullptr; }
};
LT_HIDDEN extern char c_dummy_var[MAX_NUM_VAR][MAX_ID_LEN];
LT_HIDDEN extern bool string_result_only;
LT_HIDDEN extern int at_highest_column_used;
LT_HIDDEN extern int parse_recursion_level;

// Compiles the expression at the cursor into the compiler's temporary table,
// which the next call replaces.
LT_HIDDEN at_type* temp_at();
// The same into a table the caller owns (free_at).
LT_HIDDEN at_type* perm_at();
LT_HIDDEN argument* add_action(int opcode);

LT_HIDDEN gp_value* const_express(gp_value* value);
LT_HIDDEN gp_value* const_string_express(gp_value* value);
LT_HIDDEN int int_expression();
LT_HIDDEN double real_expression();
// An owned text when the expression at the cursor is a string, else null
// with the cursor left where it was.
LT_HIDDEN char* try_to_get_string();
// A data-file name or null for a function; the text belongs to the compiler.
LT_HIDDEN char* string_or_express(at_type** table);

LT_HIDDEN udv_entry* add_udv(int t);
LT_HIDDEN udf_entry* add_udf(int t);
LT_HIDDEN int is_builtin_function(int t);
LT_HIDDEN void define();

}  // namespace zplot
