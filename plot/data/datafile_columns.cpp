// The column functions of the expression language: $n, column, stringcolumn
// (strcol), valid and timecolumn read the fields of the current data line.
#include <cmath>
#include <cstdlib>
#include <ctime>

#include "plot/data/datafile.h"
#include "plot/language/error.h"
#include "plot/language/eval.h"
#include "plot/language/scanner.h"
#include "plot/render/axis.h"
#include "plot/language/time.h"

namespace zplot {

namespace {

// The argument's column number: truncated, for some functions its magnitude.
int ColumnNumber(gp_value* argument, bool magnitude_first) {
  // Taking the magnitude drops the sign, so valid and timecolumn treat -2 as 2, while column() has
  // to keep it for its special numbers -1 and -2.
  double const n = magnitude_first ? magnitude(argument) : real(argument);
  return int_from_double(n);
}

// Fields are numbered from 1 but df_column from 0. The range tests come first so that 0 or a
// number past df_no_cols is never used as an index.
bool GoodField(int n) { return n >= 1 && n <= df_no_cols && df_column[n - 1].good == COLUMN_GOOD; }

void PushNumber(double value) {
  gp_value v;
  push(Gcomplex(&v, value, 0.0));
}

void PushInteger(int value) {
  gp_value v;
  push(Ginteger(&v, value));
}

// An unavailable column: undefined, and the argument goes back on the stack.
void Unavailable(gp_value const* argument) {
  undefined = true;
  push(argument);
}

}  // namespace

// The number is carried in the instruction itself, so nothing is popped, and one value is pushed
// on every path.
void f_dollars(argument* x) {
  int const n = x->v_arg.v.int_val;
  if (n == 0)
    PushNumber(df_datum);
  else if (GoodField(n))
    PushNumber(df_column[n - 1].datum);
  else
    Unavailable(&x->v_arg);
}

void f_column(argument*) {
  value_holder a;
  pop(a.get());
  if (!evaluate_inside_using) int_error(c_token - 1, "column() called from invalid context");
  int const n = ColumnNumber(a.get(), false);
  if (n == 0)
    PushNumber(df_datum);
  else if (n == -1)
    PushInteger(line_count);
  else if (n == -2)
    PushInteger(df_current_index);
  else if (GoodField(n))
    PushNumber(df_column[n - 1].datum);
  else
    Unavailable(a.get());
}

void f_stringcolumn(argument*) {
  value_holder a;
  pop(a.get());
  if (!evaluate_inside_using || df_matrix) int_error(c_token - 1, "stringcolumn() called from invalid context");
  int const n = ColumnNumber(a.get(), false);
  // Only the field's position counts here, not its good flag, so text that is no number can still
  // be returned.
  char* const text = n >= 1 && n <= df_no_cols ? df_parse_string_field(df_column[n - 1].position) : nullptr;
  if (!text) {
    Unavailable(a.get());
    return;
  }
  value_holder result;
  Gstring(result.get(), text);
  push(result.get());
}

// An out-of-range or bad field is an answer here, 0, and not an undefined result. There is no
// check for being inside `using`.
void f_valid(argument*) {
  value_holder a;
  pop(a.get());
  PushInteger(GoodField(ColumnNumber(a.get(), true)) ? 1 : 0);
}

void f_timecolumn(argument*) {
  value_holder a;
  pop(a.get());
  if (!evaluate_inside_using) int_error(c_token - 1, "timecolumn() called from invalid context");
  int const n = ColumnNumber(a.get(), true);
  // The time format comes from the axis of the first `using` entry that names this column. Without
  // such an entry, or with an axis number out of range, the first x axis serves.
  int ax = FIRST_X_AXIS;
  // With no count of entries set, the whole table is searched.
  int const positions = df_no_use_specs ? df_no_use_specs : MAXDATACOLS;
  for (int i = 0; i < positions; ++i) {
    if (use_spec[i].column != n) continue;
    if (df_axis[i] >= 0 && df_axis[i] < AXIS_ARRAY_SIZE) ax = df_axis[i];
    break;
  }
  std::tm record{};
  if (n < 1 || n > df_no_cols || !df_column[n - 1].position ||
      !gstrptime(df_column[n - 1].position, axis_array[ax].timefmt, &record)) {
    Unavailable(a.get());
    return;
  }
  PushNumber(gtimegm(&record));
}

}  // namespace zplot
