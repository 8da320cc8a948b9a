/*
 * Compiles expressions from the token table straight into a flat postfix action table, with one
 * recursive function per precedence level. Compile makes a fresh table current, and the parsers
 * below it append through add_action while moving the shared cursor c_token. A temporary table
 * lives until the next temp_at, while perm_at gives its caller a trimmed one, as for function
 * bodies. The evaluating entry points run a temporary table at once. Parameter names live in
 * globals, so c_dummy_var and dummy_func must be set before a body is compiled.
 */
#include "plot/language/parse.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "plot/language/alloc.h"
#include "plot/language/error.h"
#include "plot/language/scanner.h"
#include "plot/language/util.h"

namespace zplot {

udf_entry* first_udf = nullptr;
udf_entry* dummy_func = nullptr;
char c_dummy_var[MAX_NUM_VAR][MAX_ID_LEN] = {};
bool string_result_only = false;
int at_highest_column_used = -1;
// Compile starts it at 0, so the outermost expression runs at 1 and each nested parse_expression
// call, as for parentheses or arguments, adds one.
int parse_recursion_level = 0;

namespace {

constexpr int kTableStep = 150;
// Deeper nesting would only exhaust the C stack.
constexpr int kMaxNesting = 256;

// The table being compiled and the compiler's own temporary one.
at_type* at = nullptr;
at_type* gTempTable = nullptr;
int gNesting = 0;

// Guards the three ways the parser can recurse: nested expressions, chains of unary operators and
// chains of powers.
struct Nest {
  Nest() {
    if (++gNesting > kMaxNesting) {
      // A constructor that throws gets no destructor call, so the count is cleared by hand; the
      // outer Nest objects still unwinding then find zero and leave it.
      gNesting = 0;
      int_error(c_token, "expression nesting too deep");
    }
  }
  ~Nest() {
    if (gNesting > 0) --gNesting;
  }
};

at_type* NewTable() {
  // The entries first: a failure of the second block must not lose the first.
  std::unique_ptr<at_entry, decltype(&std::free)> actions(
      static_cast<at_entry*>(gp_alloc_array(kTableStep, sizeof(at_entry), "action table")), &std::free);
  auto* const table = static_cast<at_type*>(gp_alloc(sizeof(at_type), "action table"));
  new (table) at_type();
  table->actions = actions.release();
  table->a_size = kTableStep;
  return table;
}

// Gives an index, not a pointer, because a later add_action may move the entries before a jump is
// patched.
int Emit(int opcode) {
  add_action(opcode);
  return at->a_count - 1;
}

void EmitInteger(int i) { Ginteger(&add_action(PUSHC)->v_arg, i); }

void Require(char const* text, char const* message) {
  if (!equals(c_token, text)) int_error(c_token, "%s", message);
  ++c_token;
}

// ft rows by name, for the opcodes the compiler emits.
enum : int {
  // These numbers must match the rows of ft. BNOT is 9 and UMINUS 10, then counting resumes at BOR
  // = 13 and runs to JTERN = 39, so a name inserted between them shifts the later ones.
  LNOT = 8, BNOT, UMINUS, BOR = 13, XOR, BAND, EQ, NE, GT, LT, GE, LE, PLUS, MINUS, MULT, DIV, MOD, POWER,
  FACTORIAL, BOOL, DOLLARS, CONCATENATE, EQS, NES, RANGE, ASSIGN, JUMP, JUMPZ, JUMPNZ, JTERN
};

void parse_expression();
void parse_unary_expression();

void parse_primary_expression() {
  if (equals(c_token, "(")) {
    ++c_token;
    parse_expression();
    while (equals(c_token, ",")) {
      ++c_token;
      // The comma drops the value on its left: (a, b) becomes push a, POP, push b.
      add_action(POP);
      parse_expression();
    }
    Require(")", "')' expected");
  } else if (equals(c_token, "$")) {
    ++c_token;
    if (!isanumber(c_token)) int_error(c_token, "Column number expected");
    gp_value const& n = token[c_token].l_val;
    if (n.type != INT || n.v.int_val < 0) int_error(c_token, "Positive integer expected");
    if (n.v.int_val > at_highest_column_used) at_highest_column_used = n.v.int_val;
    add_action(DOLLARS)->v_arg = n;
    ++c_token;
  } else if (isanumber(c_token)) {
    add_action(PUSHC)->v_arg = token[c_token].l_val;
    ++c_token;
  } else if (isstring(c_token)) {
    char* text = nullptr;
    m_quote_capture(&text, c_token, c_token);
    // Frees the text if add_action fails; after the release the constant in the table owns it.
    std::unique_ptr<char, decltype(&std::free)> held(text, &std::free);
    argument* const arg = add_action(PUSHC);
    Gstring(&arg->v_arg, held.release());
    ++c_token;
  } else if (isletter(c_token)) {
    int const name = c_token;
    if (equals(c_token + 1, "(")) {
      int const row = is_builtin_function(name);
      // Answered while compiling: the variable's present state becomes the constant 1 or 0, so a
      // stored function body keeps the answer from its definition.
      if (row && std::strcmp(ft[row].f_name, "defined") == 0) {
        if (!isletter(c_token + 2) || !equals(c_token + 3, ")")) int_error(c_token + 2, "')' expected");
        udv_entry const* const v = add_udv(c_token + 2);
        EmitInteger(v->udv_undef ? 0 : 1);
        c_token += 4;
        return;
      }
      c_token += 2;
      int arguments = 1;
      parse_expression();
      while (equals(c_token, ",")) {
        ++c_token;
        ++arguments;
        parse_expression();
      }
      Require(")", "')' expected");
      if (row) {
        // The argument count is pushed after the arguments themselves: sprintf(f, a, b) pushes 3
        // last.
        if (std::strcmp(ft[row].f_name, "sprintf") == 0) EmitInteger(arguments);
        if (std::strcmp(ft[row].f_name, "words") == 0) EmitInteger(-1);
        add_action(row);
      } else {
        // A name not yet defined gets an entry too, so a call can be compiled before the function
        // has a body.
        udf_entry* const f = add_udf(name);
        if (arguments == 1) {
          add_action(CALL)->udf_arg = f;
        } else {
          EmitInteger(arguments);
          add_action(CALLN)->udf_arg = f;
        }
      }
    } else {
      int parameter = -1;
      // While dummy_func is set, a parameter hides a variable of the same name.
      if (dummy_func)
        for (int i = 0; i < MAX_NUM_VAR && parameter < 0; ++i)
          if (c_dummy_var[i][0] && equals(c_token, c_dummy_var[i])) parameter = i;
      if (parameter == 0) {
        add_action(PUSHD1)->udf_arg = dummy_func;
      } else if (parameter == 1) {
        add_action(PUSHD2)->udf_arg = dummy_func;
      } else if (parameter > 1) {
        // The first two parameters have opcodes of their own; later ones push their zero-based
        // index first, so the third pushes 2 before PUSHD.
        EmitInteger(parameter);
        add_action(PUSHD)->udf_arg = dummy_func;
      } else {
        udv_entry* const v = add_udv(c_token);
        add_action(PUSH)->udv_arg = v;
      }
      ++c_token;
    }
  } else {
    int_error(c_token, "invalid expression ");
  }

  while (equals(c_token, "!")) {
    ++c_token;
    add_action(FACTORIAL);
  }
  // The exponent is a unary expression, which takes in a sign or a further power: 2**-1 works, and
  // 2**3**2 groups as 2**(3**2).
  if (equals(c_token, "**")) {
    ++c_token;
    Nest nest;
    parse_unary_expression();
    add_action(POWER);
  }
  // Omitted or starred bounds become 1 and 65535, so s[:3] compiles like s[1:3] and s[2:*] like
  // s[2:65535].
  if (equals(c_token, "[")) {
    ++c_token;
    if (equals(c_token, "*")) {
      ++c_token;
      EmitInteger(1);
    } else if (equals(c_token, ":")) {
      EmitInteger(1);
    } else {
      parse_expression();
    }
    Require(":", "':' expected");
    if (equals(c_token, "*")) {
      ++c_token;
      EmitInteger(65535);
    } else if (equals(c_token, "]")) {
      EmitInteger(65535);
    } else {
      parse_expression();
    }
    Require("]", "']' expected");
    add_action(RANGE);
  }
}

// The operator is appended after its operand, and the operand includes a power: -2**2 compiles to
// 2, 2, POWER, UMINUS and gives -4. A plus sign is consumed without an action.
void parse_unary_expression() {
  int opcode = -1;
  if (equals(c_token, "!"))
    opcode = LNOT;
  else if (equals(c_token, "~"))
    opcode = BNOT;
  else if (equals(c_token, "-"))
    opcode = UMINUS;
  else if (!equals(c_token, "+")) {
    parse_primary_expression();
    return;
  }
  ++c_token;
  Nest nest;
  parse_unary_expression();
  if (opcode >= 0) add_action(opcode);
}

void parse_multiplicative_expression() {
  parse_unary_expression();
  for (;;) {
    int opcode = -1;
    if (equals(c_token, "*"))
      opcode = MULT;
    else if (equals(c_token, "/"))
      opcode = DIV;
    else if (equals(c_token, "%"))
      opcode = MOD;
    else
      return;
    ++c_token;
    parse_unary_expression();
    add_action(opcode);
  }
}

// The dot is tested before the string_result_only check, so texts still join at the outermost
// level where a sign ends the expression. Inside parentheses the level is at least 2 and signs
// work as usual.
void parse_additive_expression() {
  parse_multiplicative_expression();
  for (;;) {
    int opcode = -1;
    if (equals(c_token, "."))
      opcode = CONCATENATE;
    else if (string_result_only && parse_recursion_level == 1)
      return;  // a sign after a text argument starts the next argument
    else if (equals(c_token, "+"))
      opcode = PLUS;
    else if (equals(c_token, "-"))
      opcode = MINUS;
    else
      return;
    ++c_token;
    parse_multiplicative_expression();
    add_action(opcode);
  }
}

void parse_relational_expression() {
  parse_additive_expression();
  for (;;) {
    int opcode = -1;
    if (equals(c_token, ">"))
      opcode = GT;
    else if (equals(c_token, "<"))
      opcode = LT;
    else if (equals(c_token, ">="))
      opcode = GE;
    else if (equals(c_token, "<="))
      opcode = LE;
    else
      return;
    ++c_token;
    parse_additive_expression();
    add_action(opcode);
  }
}

void parse_equality_expression() {
  parse_relational_expression();
  for (;;) {
    int opcode = -1;
    if (equals(c_token, "=="))
      opcode = EQ;
    else if (equals(c_token, "!="))
      opcode = NE;
    else if (equals(c_token, "eq"))
      opcode = EQS;
    else if (equals(c_token, "ne"))
      opcode = NES;
    else
      return;
    ++c_token;
    parse_relational_expression();
    add_action(opcode);
  }
}

// One left-associative level: operand, then operator and operand again.
template <void (*Operand)()>
void parse_binary(char const* text, int opcode) {
  Operand();
  while (equals(c_token, text)) {
    ++c_token;
    Operand();
    add_action(opcode);
  }
}

// The template argument names the next tighter level. All three operators bind looser than
// comparisons, so a & b == c means a & (b == c).
void parse_band() { parse_binary<parse_equality_expression>("&", BAND); }
void parse_xor() { parse_binary<parse_band>("^", XOR); }
void parse_bor() { parse_binary<parse_xor>("|", BOR); }

// "&&" and "||": the right operand runs only when the jump is not taken.
template <void (*Operand)()>
void parse_logical(char const* text, int jump) {
  Operand();
  while (equals(c_token, text)) {
    ++c_token;
    int const j = Emit(jump);
    Operand();
    // The offset runs from the jump to the BOOL entry added next. For a && b, a is entry 0, JUMPZ
    // 1 and b 2, so the offset is 3 - 1 = 2 and leads to BOOL at 3.
    at->actions[j].arg.j_arg = at->a_count - j;
    add_action(BOOL);
  }
}

void parse_and() { parse_logical<parse_bor>("&&", JUMPZ); }
void parse_or() { parse_logical<parse_and>("||", JUMPNZ); }

void parse_conditional_expression() {
  parse_or();
  if (!equals(c_token, "?")) return;
  ++c_token;
  // For a ? b : c the entries are a, JTERN at 1, b, JUMP at 3 and c at 4. JTERN gets 4 - 1 = 3,
  // leading to c, and JUMP gets 5 - 3 = 2, leading past it. Neither target is known until its
  // branch is compiled.
  int const jtern = Emit(JTERN);
  parse_expression();
  Require(":", "expecting ':'");
  int const jump = Emit(JUMP);
  at->actions[jtern].arg.j_arg = at->a_count - jtern;
  parse_expression();
  at->actions[jump].arg.j_arg = at->a_count - jump;
}

void parse_expression() {
  Nest nest;
  struct Level {
    Level() { ++parse_recursion_level; }
    ~Level() { --parse_recursion_level; }
  } level;
  // The name is pushed as a string, then the value, then ASSIGN. The recursive call makes a = b =
  // 3 group from the right.
  if (isletter(c_token) && equals(c_token + 1, "=")) {
    char* name = nullptr;
    m_capture(&name, c_token, c_token);
    std::unique_ptr<char, decltype(&std::free)> held(name, &std::free);
    Gstring(&add_action(PUSHC)->v_arg, held.release());
    c_token += 2;
    parse_expression();
    add_action(ASSIGN);
    return;
  }
  parse_conditional_expression();
}

// Compiles into a fresh table; the table is freed if compiling fails.
at_type* Compile() {
  std::unique_ptr<at_type, decltype(&free_at)> table(NewTable(), &free_at);
  at = table.get();
  parse_recursion_level = 0;
  gNesting = 0;
  parse_expression();
  at = nullptr;
  return table.release();
}

}  // namespace

// Needs a current table, so it works only under Compile. The returned pointer holds until the next
// call, which may move the entries; fill it in at once.
argument* add_action(int opcode) {
  if (at->a_count >= at->a_size) {
    int const grown = at->a_size + kTableStep;
    at->actions = static_cast<at_entry*>(
        gp_realloc_array(at->actions, static_cast<std::size_t>(grown), sizeof(at_entry), "extend_at"));
    at->a_size = grown;
  }
  at_entry* const entry = new (&at->actions[at->a_count]) at_entry();
  entry->index = opcode;
  ++at->a_count;
  return &entry->arg;
}

at_type* temp_at() {
  // Freed and nulled before compiling, so that a failing Compile leaves null and not a dead
  // pointer that the next call would free again.
  free_at(gTempTable);
  gTempTable = nullptr;
  gTempTable = Compile();
  return gTempTable;
}

at_type* perm_at() {
  std::unique_ptr<at_type, decltype(&free_at)> table(Compile(), &free_at);
  // Gives back the spare room: a body of three actions keeps 3 of its 150 entries.
  if (table->a_count > 0 && table->a_count < table->a_size) {
    table->actions = static_cast<at_entry*>(
        gp_realloc_array(table->actions, static_cast<std::size_t>(table->a_count), sizeof(at_entry), "perm_at"));
    table->a_size = table->a_count;
  }
  return table.release();
}

gp_value* const_express(gp_value* value) {
  int const first = c_token;
  if (END_OF_COMMAND()) int_error(c_token, "constant expression required");
  // Names must mean variables here, not parameters. The old value is not put back, so a caller
  // that still needs dummy_func has to set it again.
  dummy_func = nullptr;
  evaluate_at(temp_at(), value);
  // The cursor is past the expression by now, so the saved start is what the message points at.
  if (undefined) int_error(first, "undefined value");
  return value;
}

gp_value* const_string_express(gp_value* value) {
  struct Only {
    bool saved = string_result_only;
    Only() { string_result_only = true; }
    ~Only() { string_result_only = saved; }
  } only;
  return const_express(value);
}

int int_expression() {
  gp_value a;
  const_express(&a);
  double const d = real(&a);
  gpfree_string(&a);
  return int_from_double(d);
}

double real_expression() {
  gp_value a;
  const_express(&a);
  double const d = real(&a);
  gpfree_string(&a);
  return d;
}

char* try_to_get_string() {
  if (END_OF_COMMAND()) return nullptr;
  int const start = c_token;
  gp_value a;
  const_string_express(&a);
  if (a.type != STRING) {
    c_token = start;
    return nullptr;
  }
  return a.v.string_val;
}

char* string_or_express(at_type** table) {
  static char* result = nullptr;
  // The text returned by the previous call dies here; a caller that needs it longer must copy it.
  std::free(result);
  result = nullptr;
  if (table) *table = nullptr;
  if (END_OF_COMMAND()) int_error(c_token, "expression expected");
  if (isstring(c_token)) {
    result = try_to_get_string();
    if (result) return result;
  }
  at_type* const compiled = temp_at();
  if (table) *table = compiled;
  for (int i = 0; i < compiled->a_count; ++i) {
    int const op = compiled->actions[i].index;
    // A parameter has no value yet, so a table that uses one is handed back without being
    // evaluated.
    if (op == PUSHD1 || op == PUSHD2 || op == PUSHD) return nullptr;
  }
  gp_value a;
  evaluate_at(compiled, &a);
  if (!undefined && a.type == STRING) {
    result = a.v.string_val;
    return result;
  }
  if (!undefined) gpfree_string(&a);
  return nullptr;
}

udv_entry* add_udv(int t) {
  char name[MAX_ID_LEN];
  copy_str(name, t, MAX_ID_LEN);
  return add_udv_by_name(name);
}

udf_entry* add_udf(int t) {
  // Holds the address of the link being followed, so after the loop it is where the new entry
  // hangs, even in an empty list. Calls look up built-in names first, hence the warning when a new
  // entry has such a name.
  udf_entry** tail = &first_udf;
  for (; *tail; tail = &(*tail)->next_udf)
    if (equals(t, (*tail)->udf_name)) return *tail;
  if (is_builtin_function(t)) int_warn(t, "Warning : udf shadowed by built-in function of the same name");
  char* name = nullptr;
  m_capture(&name, t, t);
  std::unique_ptr<char, decltype(&std::free)> held(name, &std::free);
  auto* const entry = static_cast<udf_entry*>(gp_alloc(sizeof(udf_entry), "function"));
  new (entry) udf_entry();
  entry->udf_name = held.release();
  for (gp_value& v : entry->dummy_values) Ginteger(&v, 0);
  *tail = entry;
  return entry;
}

int is_builtin_function(int t) {
  for (int i = SF_START; ft[i].f_name; ++i)
    if (equals(t, ft[i].f_name)) return i;
  return 0;
}

void define() {
  if (equals(c_token + 1, "(")) {
    int const start = c_token;
    char saved[MAX_NUM_VAR][MAX_ID_LEN];
    std::memcpy(saved, c_dummy_var, sizeof saved);
    struct Restore {
      char (*saved)[MAX_ID_LEN];
      ~Restore() {
        std::memcpy(c_dummy_var, saved, sizeof c_dummy_var);
        dummy_func = nullptr;
      }
    } restore{saved};
    int count = 0;
    c_token += 2;
    for (;;) {
      if (count >= MAX_NUM_VAR) int_error(c_token, "function contains too many parameters");
      copy_str(c_dummy_var[count++], c_token, MAX_ID_LEN);
      ++c_token;
      if (!equals(c_token, ",")) break;
      ++c_token;
    }
    c_token += 2;  // ")" and "="
    if (END_OF_COMMAND()) int_error(c_token, "function definition expected");
    // The entry must exist and dummy_func must point to it before the body is compiled: parameter
    // actions store that pointer, and a recursive call finds the same entry.
    udf_entry* const f = add_udf(start);
    dummy_func = f;
    f->dummy_num = count;
    at_type* const body = perm_at();
    if (!body) int_error(start, "not enough memory for function");
    // The old body goes only after the new one has compiled, so a syntax error leaves it in place.
    free_at(f->at);
    f->at = body;
    // Keeps the source text from the name to the body's last token and publishes it as a variable:
    // the text of f(x) = x**2 goes into GPFUN_f.
    m_capture(&f->definition, start, c_token - 1);
    std::string const variable = std::string("GPFUN_") + f->udf_name;
    fill_gpval_string(variable.c_str(), f->definition);
    return;
  }
  char name[MAX_ID_LEN];
  copy_str(name, c_token, MAX_ID_LEN);
  if (is_readonly_udv_name(name)) int_error(c_token, "Cannot set internal variables GPVAL_ and MOUSE_");
  udv_entry* const v = add_udv(c_token);
  c_token += 2;
  gp_value result;
  const_express(&result);
  // Freed only once the new value is computed, so a = a + 1 can read the old one and a failed
  // expression leaves it alone. The plain copy below passes a string's memory to the variable.
  if (!v->udv_undef) gpfree_string(&v->udv_value);
  v->udv_value = result;
  v->udv_undef = false;
}

}  // namespace zplot
