/*
 * Turns kernel SQL into statements for SQLite. Tokenize cuts text into tokens that, joined again,
 * give the input back, so a rewriting step can change single tokens and carry the others along.
 * SplitSqlStatements cuts a script into statements; TranslateSqlStatement takes one of them, edits
 * its token list for the statement forms it knows, and has a StatementWriter emit the tokens,
 * asking the resolver about # names and collecting its answers in the result. One input statement
 * can yield several. SelectWithRowId works on SQLite text and adds a row id column to a plain
 * SELECT.
 */
#include "host/kernel/zkSqlTranslator.h"

#include <cctype>
#include <cstddef>

#include "host/kernel/zkFieldTypes.h"

namespace hkr::zk {
namespace {

enum class Tok { kSpace, kComment, kString, kQuoted, kBracket, kWord, kNumber, kParam, kPrivate, kPunct };

// From Tokenize, text is the exact source slice, with quotes and leading marks such as ':' or '#'
// included. NameOf strips the quotes where the bare name is wanted.
struct Token {
  Tok kind;
  std::string text;
};

// Bytes from 0x80 up count as letters, which keeps a UTF-8 name in one token.
bool IsWordStart(unsigned char c) { return std::isalpha(c) || c == '_' || c >= 0x80; }
bool IsWordChar(unsigned char c) { return std::isalnum(c) || c == '_' || c == '$' || c >= 0x80; }

// Reads a run that ends at `close`, where a doubled `close` stands for one.
std::size_t ScanQuoted(std::string const& s, std::size_t i, char close) {
  std::size_t j = i + 1;
  while (j < s.size()) {
    if (s[j] == close) {
      // The pair is stepped over as a whole, so 'it''s' stays one token.
      if (j + 1 < s.size() && s[j + 1] == close) {
        j += 2;
        continue;
      }
      return j + 1;
    }
    ++j;
  }
  return s.size();  // unterminated: SQLite reports it
}

std::vector<Token> Tokenize(std::string const& s) {
  std::vector<Token> out;
  std::size_t i = 0;
  // Moves i to the end of the token just stored. Each branch below passes an end beyond i, so the
  // loop always advances and no character is lost.
  auto push = [&](Tok k, std::size_t end) {
    out.push_back({k, s.substr(i, end - i)});
    i = end;
  };
  while (i < s.size()) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    unsigned char n = i + 1 < s.size() ? static_cast<unsigned char>(s[i + 1]) : 0;
    if (std::isspace(c)) {
      std::size_t j = i;
      while (j < s.size() && std::isspace(static_cast<unsigned char>(s[j]))) ++j;
      push(Tok::kSpace, j);
    } else if (c == '-' && n == '-') {
      std::size_t j = s.find('\n', i);
      push(Tok::kComment, j == std::string::npos ? s.size() : j);
    } else if (c == '/' && n == '*') {
      std::size_t j = s.find("*/", i + 2);
      push(Tok::kComment, j == std::string::npos ? s.size() : j + 2);
    } else if (c == '\'') {
      push(Tok::kString, ScanQuoted(s, i, '\''));
    } else if (c == '"') {
      push(Tok::kQuoted, ScanQuoted(s, i, '"'));
    } else if (c == '`') {
      push(Tok::kQuoted, ScanQuoted(s, i, '`'));
    } else if (c == '[') {
      push(Tok::kBracket, ScanQuoted(s, i, ']'));
    } else if (std::isdigit(c) || (c == '.' && std::isdigit(n))) {
      std::size_t j = i;
      while (j < s.size()) {
        unsigned char d = static_cast<unsigned char>(s[j]);
        if (std::isalnum(d) || d == '_' || d == '.') {
          // A sign belongs to the number just after an exponent letter: 1e-5 is one token. In
          // 0x1E+2 the E is a hex digit, so the number ends before the plus.
          ++j;
        } else if ((d == '+' || d == '-') && (s[j - 1] == 'e' || s[j - 1] == 'E') &&
                   !(s.size() > i + 1 && (s[i + 1] == 'x' || s[i + 1] == 'X'))) {
          ++j;
        } else {
          break;
        }
      }
      push(Tok::kNumber, j);
    } else if (IsWordStart(c)) {
      std::size_t j = i + 1;
      while (j < s.size() && IsWordChar(static_cast<unsigned char>(s[j]))) ++j;
      push(Tok::kWord, j);
    } else if ((c == ':' || c == '@' || c == '$') && (IsWordChar(n))) {
      std::size_t j = i + 1;
      while (j < s.size() && IsWordChar(static_cast<unsigned char>(s[j]))) ++j;
      push(Tok::kParam, j);
    } else if (c == '?') {
      std::size_t j = i + 1;
      while (j < s.size() && std::isdigit(static_cast<unsigned char>(s[j]))) ++j;
      push(Tok::kParam, j);
    } else if (c == '#' && IsWordChar(n)) {
      std::size_t j = i + 1;
      while (j < s.size() && IsWordChar(static_cast<unsigned char>(s[j]))) ++j;
      push(Tok::kPrivate, j);
    } else {
      push(Tok::kPunct, i + 1);
    }
  }
  return out;
}

bool Significant(Token const& t) { return t.kind != Tok::kSpace && t.kind != Tok::kComment; }

std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

bool IsWord(Token const& t, char const* upperWord) { return t.kind == Tok::kWord && Upper(t.text) == upperWord; }
bool IsPunct(Token const& t, char c) { return t.kind == Tok::kPunct && t.text.size() == 1 && t.text[0] == c; }

// The name a token spells: words as written, quoted and bracketed names
// without their quotes.
std::string NameOf(Token const& t) {
  if (t.kind == Tok::kQuoted || t.kind == Tok::kBracket) {
    char const close = t.text[0] == '[' ? ']' : t.text[0];
    std::string inner;
    std::size_t end = t.text.size();
    // The last character is dropped when it is the closing quote; an unterminated name keeps it.
    // The loop then turns each doubled quote into one, so "a""b" gives a"b.
    if (end >= 2 && t.text[end - 1] == close) --end;
    for (std::size_t i = 1; i < end; ++i) {
      inner += t.text[i];
      if (t.text[i] == close && i + 1 < end && t.text[i + 1] == close) ++i;
    }
    return inner;
  }
  return t.text;
}

// Indexes of the significant tokens.
std::vector<std::size_t> SignificantIndexes(std::vector<Token> const& toks) {
  std::vector<std::size_t> sig;
  for (std::size_t i = 0; i < toks.size(); ++i)
    if (Significant(toks[i])) sig.push_back(i);
  return sig;
}

// Holds the upper-case spelling of each unit that Diff in zkSqlFunctions.cpp accepts. A unit added
// there but not here would reach SQLite as a column name when written without quotes.
bool IsDateUnit(std::string const& upper) {
  static char const* const kUnits[] = {"YEAR", "YY",     "YYYY", "QUARTER", "QQ",     "Q",  "MONTH", "MM",
                                       "M",    "WEEK",   "WK",   "WW",      "DAY",    "DD", "D",     "HOUR",
                                       "HH",   "MINUTE", "MI",   "N",       "SECOND", "SS", "S"};
  for (char const* u : kUnits)
    if (upper == u) return true;
  return false;
}

// Appends translated tokens to one TranslatedStatement. It keeps references to the resolver and to
// that statement, so both must stay alive and in place while the writer is used.
class StatementWriter {
 public:
  StatementWriter(SqlDialect dialect, PrivateResolver const& resolver, TranslatedStatement& out)
      : mDialect(dialect), mResolver(resolver), mOut(out) {}

  void Write(Token const& t, PrivateUse use = PrivateUse::kReference) {
    switch (t.kind) {
      case Tok::kBracket:
        mOut.sql += mDialect == SqlDialect::kKernel ? QuoteSqlName(NameOf(t)) : t.text;
        return;
      case Tok::kParam:
        // Done in both dialects: ":12" becomes "?12", because SQLite reads ":12" as a parameter
        // name and not as position 12. ":name" passes unchanged.
        if (t.text[0] == ':' && t.text.size() > 1 && AllDigits(t.text, 1)) {
          mOut.sql += '?';
          mOut.sql.append(t.text, 1, std::string::npos);
        } else {
          mOut.sql += t.text;
        }
        return;
      case Tok::kPrivate:
        if (mDialect == SqlDialect::kKernel) {
          WritePrivate(t.text, use);
          return;
        }
        break;
      default:
        break;
    }
    mOut.sql += t.text;
  }

  // Runs once for each # token written in the kernel dialect, in text order, with the '#' still
  // part of the name. One skip answer marks the whole statement, and the onSuccess callbacks pile
  // up in that same order; the name is written in either case. Without a resolver the name is kept
  // but quoted, since SQLite takes no bare name that starts with '#'.
  void WritePrivate(std::string const& name, PrivateUse use) {
    if (!mResolver) {
      mOut.sql += QuoteSqlName(name);
      return;
    }
    PrivateTarget target = mResolver(name, use);
    if (target.skip) mOut.skip = true;
    if (target.onSuccess) mOut.onSuccess.push_back(std::move(target.onSuccess));
    if (!target.schema.empty()) mOut.sql += QuoteSqlName(target.schema) + ".";
    mOut.sql += QuoteSqlName(target.table.empty() ? name : target.table);
  }

  // The (schema, table) a SHOW COLUMNS target names, for the pragma form.
  void TableArguments(Token const& t, std::string& table, std::string& schema) {
    if (t.kind == Tok::kPrivate && mDialect == SqlDialect::kKernel && mResolver) {
      PrivateTarget target = mResolver(t.text, PrivateUse::kReference);
      table = target.table.empty() ? t.text : target.table;
      schema = target.schema;
    } else {
      table = NameOf(t);
    }
  }

  void Raw(std::string const& s) { mOut.sql += s; }

 private:
  static bool AllDigits(std::string const& s, std::size_t from) {
    for (std::size_t i = from; i < s.size(); ++i)
      if (!std::isdigit(static_cast<unsigned char>(s[i]))) return false;
    return true;
  }

  SqlDialect mDialect;
  PrivateResolver const& mResolver;
  TranslatedStatement& mOut;
};

// A word from this list ends the declared type, so "a DOUBLE PRECISION NOT NULL" has the type
// DOUBLE PRECISION.
char const* const kColumnConstraintWords[] = {"CONSTRAINT", "PRIMARY",   "NOT",     "NULL",
                                              "UNIQUE",     "CHECK",     "DEFAULT", "COLLATE",
                                              "REFERENCES", "GENERATED", "AS",      "TEMPORARY"};
char const* const kTableConstraintWords[] = {"CONSTRAINT", "PRIMARY", "UNIQUE", "CHECK", "FOREIGN"};

bool IsOneOf(Token const& t, char const* const* words, std::size_t count) {
  if (t.kind != Tok::kWord) return false;
  std::string const u = Upper(t.text);
  for (std::size_t i = 0; i < count; ++i)
    if (u == words[i]) return true;
  return false;
}

// One column definition, tokens [b, e): drops the kernel's TEMPORARY mark,
// writes STRING as CHARACTER and gives NOT NULL columns without a default
// the type's empty default.
std::vector<Token> RewriteColumnDefinition(std::vector<Token> const& toks, std::size_t b, std::size_t e) {
  std::vector<Token> out(toks.begin() + static_cast<long>(b), toks.begin() + static_cast<long>(e));
  std::vector<std::size_t> sig = SignificantIndexes(out);
  if (sig.empty()) return out;
  // An entry such as PRIMARY KEY (a, b) starts with a constraint word instead of a column name and
  // is returned as it is.
  if (IsOneOf(out[sig[0]], kTableConstraintWords, std::size(kTableConstraintWords))) return out;

  // Declared type: the words and parenthesised sizes after the name.
  std::string declared;
  std::size_t k = 1;
  int depth = 0;
  for (; k < sig.size(); ++k) {
    Token& t = out[sig[k]];
    if (depth == 0 && IsOneOf(t, kColumnConstraintWords, std::size(kColumnConstraintWords))) break;
    // SQLite gives STRING numeric affinity, under which '007' would be stored as 7; CHARACTER has
    // text affinity. The change is made in out, so it must come before kept is filled from it.
    if (depth == 0 && k == 1 && IsWord(t, "STRING")) t.text = "CHARACTER";
    if (IsPunct(t, '(')) ++depth;
    if (IsPunct(t, ')')) --depth;
    if (!declared.empty()) declared += ' ';
    declared += t.text;
  }

  bool notNull = false, hasDefault = false, primaryKey = false;
  depth = 0;
  for (std::size_t j = k; j < sig.size(); ++j) {
    Token const& t = out[sig[j]];
    if (IsPunct(t, '(')) ++depth;
    if (IsPunct(t, ')')) --depth;
    // Words inside parentheses don't describe the column itself: CHECK (a IS NOT NULL) must not
    // set notNull.
    if (depth != 0) continue;
    if (IsWord(t, "NOT") && j + 1 < sig.size() && IsWord(out[sig[j + 1]], "NULL")) notNull = true;
    if (IsWord(t, "DEFAULT")) hasDefault = true;
    if (IsWord(t, "PRIMARY")) primaryKey = true;
  }
  std::vector<Token> kept;
  depth = 0;
  for (Token const& t : out) {
    if (IsPunct(t, '(')) ++depth;
    if (IsPunct(t, ')')) --depth;
    if (depth == 0 && IsWord(t, "TEMPORARY")) continue;
    kept.push_back(t);
  }
  // SQLite refuses ALTER TABLE ADD for a NOT NULL column without a non-null default, so this
  // matters there as well as in CREATE TABLE. With a type classed as neither numeric nor binary,
  // "name STRING NOT NULL" ends as "name CHARACTER NOT NULL DEFAULT ''". A column that is itself
  // the primary key gets no default.
  if (notNull && !hasDefault && !primaryKey) {
    EValueType type = FieldTypeOfDeclaration(declared);
    char const* literal = IsIntegerFieldType(type) || IsFloatFieldType(type) ? "0"
                          : IsBinaryFieldType(type)                          ? "X''"
                                                                             : "''";
    // Before trailing blanks, so the text reads naturally.
    std::size_t at = kept.size();
    while (at > 0 && !Significant(kept[at - 1])) --at;
    // The position also lies before trailing comments. After "-- note" the added words would
    // become part of the comment and be lost.
    kept.insert(kept.begin() + static_cast<long>(at),
                {{Tok::kSpace, " "}, {Tok::kWord, "DEFAULT"}, {Tok::kSpace, " "}, {Tok::kWord, literal}});
  }
  return kept;
}

// Applies the column rewriting to every definition inside the parentheses
// that start at token index `open`.
std::vector<Token> RewriteColumnList(std::vector<Token> const& toks, std::size_t open) {
  std::vector<Token> out(toks.begin(), toks.begin() + static_cast<long>(open) + 1);
  int depth = 0;
  std::size_t segment = open + 1;
  std::size_t i = open + 1;
  for (; i < toks.size(); ++i) {
    Token const& t = toks[i];
    if (IsPunct(t, '(')) ++depth;
    if (IsPunct(t, ')')) {
      if (depth == 0) break;
      --depth;
    }
    // The comma in DECIMAL(10,2) is at depth 1 and so doesn't split the definition.
    if (depth == 0 && IsPunct(t, ',')) {
      auto def = RewriteColumnDefinition(toks, segment, i);
      out.insert(out.end(), def.begin(), def.end());
      out.push_back(t);
      segment = i + 1;
    }
  }
  // The last definition has no comma after it. Here i is at the closing parenthesis, from where
  // the rest, such as WITHOUT ROWID, is copied unchanged; if the parenthesis is absent, i is the
  // token count and nothing follows.
  auto def = RewriteColumnDefinition(toks, segment, i);
  out.insert(out.end(), def.begin(), def.end());
  out.insert(out.end(), toks.begin() + static_cast<long>(i), toks.end());
  return out;
}

// The text between two quote marks, a quote mark inside doubled.
std::string Quoted(std::string const& text, char quote) {
  // With a single quote mark, it's becomes 'it''s'.
  std::string out(1, quote);
  for (char c : text) {
    out += c;
    if (c == quote) out += quote;
  }
  return out + quote;
}

// '_' is a wildcard in LIKE, so the ESCAPE makes it literal and just the names starting with
// "sqlite_" drop out. Names starting with '#' are left out too. RAM stands for the temp schema,
// which is where CREATE RAM TABLE puts its table.
constexpr char kTableList[] =
    "SELECT name AS fld_Name, CASE schema WHEN 'temp' THEN 'RAM' ELSE 'DISK' END AS fld_Kind, "
    "ncol AS fld_FieldCount FROM pragma_table_list WHERE type = 'table' AND schema IN ('main', 'temp') "
    "AND name NOT LIKE 'sqlite!_%' ESCAPE '!' AND substr(name, 1, 1) <> '#'";

}  // namespace

std::string QuoteSqlName(std::string const& name) { return Quoted(name, '"'); }

std::string QuoteSqlText(std::string const& text) { return Quoted(text, '\''); }

std::vector<std::string> SplitSqlStatements(std::string const& text) {
  std::vector<Token> toks = Tokenize(text);
  std::vector<std::string> out;
  std::string current;
  bool meaningful = false;
  bool trigger = false;  // CREATE ... TRIGGER: its body holds semicolons
  int blockDepth = 0;
  std::vector<std::string> head;
  for (Token const& t : toks) {
    // Four words are enough to reach TRIGGER in CREATE TEMP TRIGGER, and words further on are not
    // looked at.
    if (Significant(t) && t.kind == Tok::kWord && head.size() < 4) head.push_back(Upper(t.text));
    if (!trigger && head.size() >= 2 && head[0] == "CREATE") {
      for (std::size_t h = 1; h < head.size(); ++h)
        if (head[h] == "TRIGGER") trigger = true;
    }
    // Depth is counted for triggers alone, so the BEGIN of a transaction still ends at its own
    // semicolon. CASE has to count as well, since its END would otherwise close the trigger body
    // too early.
    if (trigger && t.kind == Tok::kWord) {
      std::string const u = Upper(t.text);
      if (u == "BEGIN" || u == "CASE") ++blockDepth;
      if (u == "END" && blockDepth > 0) --blockDepth;
    }
    if (IsPunct(t, ';') && blockDepth == 0) {
      // A piece with nothing but blanks and comments is dropped: "SELECT 1; -- done" gives one
      // statement. A comment in front of a statement stays with it.
      if (meaningful) out.push_back(current);
      current.clear();
      meaningful = false;
      trigger = false;
      head.clear();
      continue;
    }
    current += t.text;
    if (Significant(t)) meaningful = true;
  }
  if (meaningful) out.push_back(current);
  return out;
}

// Returns at least one statement. The kernel dialect gets the rewriting steps in turn, and SHOW
// and ALTER TABLE ADD return early with their own text.
std::vector<TranslatedStatement> TranslateSqlStatement(std::string const& statement, SqlDialect dialect,
                                                       PrivateResolver const& resolver) {
  std::vector<Token> toks = Tokenize(statement);
  std::vector<std::size_t> sig = SignificantIndexes(toks);
  // Gives an empty string for an index past the end and for a token that isn't a word, so the
  // chained checks below need no bounds tests. It reads toks and sig by reference and follows
  // their later changes.
  auto kw = [&](std::size_t i) {
    return i < sig.size() && toks[sig[i]].kind == Tok::kWord ? Upper(toks[sig[i]].text) : std::string();
  };

  std::vector<TranslatedStatement> result(1);
  // In this dialect numbered parameters are the one thing that changes; # and bracketed names pass
  // as written.
  if (dialect == SqlDialect::kSqlite) {
    StatementWriter w(dialect, resolver, result[0]);
    for (Token const& t : toks) w.Write(t);
    return result;
  }

  // SHOW TABLES / SHOW COLUMNS FROM t, each followed by any tail.
  if (kw(0) == "SHOW") {
    StatementWriter w(dialect, resolver, result[0]);
    std::size_t tail = std::string::npos;
    if (kw(1) == "TABLES") {
      // Wrapping the list in a subquery lets the tail use its columns: SHOW TABLES WHERE fld_Kind
      // = 'RAM' ends with ") AS zk_show WHERE fld_Kind = 'RAM'".
      w.Raw(std::string("SELECT * FROM (") + kTableList + ") AS zk_show");
      tail = sig[1] + 1;
    } else if ((kw(1) == "COLUMNS" || kw(1) == "FIELDS") && (kw(2) == "FROM" || kw(2) == "IN") && sig.size() > 3) {
      std::string table, schema;
      w.TableArguments(toks[sig[3]], table, schema);
      std::string args = QuoteSqlText(table);
      if (!schema.empty()) args += ", " + QuoteSqlText(schema);
      // "notnull" is quoted because it is an SQLite keyword, and hidden = 0 leaves out generated
      // columns. The text calls zk_field_type, so it runs just on connections that went through
      // RegisterKernelFunctions.
      w.Raw(
          "SELECT * FROM (SELECT name AS fld_Name, zk_field_type(type) AS fld_Type, type AS fld_Declaration, "
          "CASE \"notnull\" WHEN 0 THEN 1 ELSE 0 END AS fld_Nullable, dflt_value AS fld_Default "
          "FROM pragma_table_xinfo(" +
          args + ") WHERE hidden = 0) AS zk_show");
      tail = sig[3] + 1;
    }
    if (tail != std::string::npos) {
      for (std::size_t i = tail; i < toks.size(); ++i) w.Write(toks[i]);
      return result;
    }
    result[0].sql.clear();  // unknown SHOW: SQLite reports the syntax error
  }

  // CREATE RAM|SYSTEM TABLE and the column definitions of CREATE TABLE.
  std::size_t privateTarget = std::string::npos;
  PrivateUse privateUse = PrivateUse::kReference;
  if (kw(0) == "CREATE") {
    std::size_t k = 1;
    if (kw(1) == "RAM" && kw(2) == "TABLE") {
      toks[sig[1]].text = "TEMP";
      k = 2;
    } else if (kw(1) == "SYSTEM" && kw(2) == "TABLE") {
      // The token is blanked and not erased, so the indexes in sig still fit. Emptying the space
      // after it leaves "CREATE TABLE" with a single blank.
      toks[sig[1]] = {Tok::kSpace, ""};
      if (sig[1] + 1 < toks.size() && toks[sig[1] + 1].kind == Tok::kSpace) toks[sig[1] + 1].text.clear();
      k = 2;
    } else if ((kw(1) == "TEMP" || kw(1) == "TEMPORARY") && kw(2) == "TABLE") {
      k = 2;
    }
    if (kw(k) == "TABLE") {
      std::size_t n = k + 1;
      if (kw(n) == "IF" && kw(n + 1) == "NOT" && kw(n + 2) == "EXISTS") n += 3;
      if (n < sig.size() && toks[sig[n]].kind == Tok::kPrivate) {
        // The use is tied to this token index, so in CREATE TABLE #a AS SELECT * FROM #b the
        // second name stays a reference. The index survives the column rewriting, because
        // RewriteColumnList copies the tokens up to the parenthesis unchanged.
        privateTarget = sig[n];
        privateUse = PrivateUse::kCreate;
      }
      // Name, or schema.name; then the column list.
      std::size_t open = n + 1;
      if (open + 1 < sig.size() && IsPunct(toks[sig[open]], '.')) open += 2;
      if (open < sig.size() && IsPunct(toks[sig[open]], '(')) {
        toks = RewriteColumnList(toks, sig[open]);
        // Definitions can gain or lose tokens, so the old indexes past the parenthesis no longer
        // fit.
        sig = SignificantIndexes(toks);
      }
    }
  } else if (kw(0) == "DROP" && kw(1) == "TABLE") {
    std::size_t n = 2;
    if (kw(2) == "IF" && kw(3) == "EXISTS") n = 4;
    if (n < sig.size() && toks[sig[n]].kind == Tok::kPrivate) {
      privateTarget = sig[n];
      privateUse = PrivateUse::kDrop;
    }
  }

  // datediff(unit, ...): a bare unit word is a text.
  for (std::size_t i = 0; i + 3 < sig.size(); ++i) {
    if (IsWord(toks[sig[i]], "DATEDIFF") && IsPunct(toks[sig[i + 1]], '(') && toks[sig[i + 2]].kind == Tok::kWord &&
        IsPunct(toks[sig[i + 3]], ',') && IsDateUnit(Upper(toks[sig[i + 2]].text))) {
      // datediff(day, a, b) becomes datediff('day', a, b); left bare, SQLite would look for a
      // column called day. One token replaces one, so sig stays valid.
      toks[sig[i + 2]] = {Tok::kString, QuoteSqlText(toks[sig[i + 2]].text)};
    }
  }

  // ALTER TABLE t ADD a, ADD b: one statement per column.
  if (kw(0) == "ALTER" && kw(1) == "TABLE" && sig.size() > 3) {
    std::size_t nameEnd = 3;  // sig index after the table name
    if (nameEnd + 1 < sig.size() && IsPunct(toks[sig[nameEnd]], '.')) nameEnd += 2;
    if (kw(nameEnd) == "ADD") {
      std::vector<std::pair<std::size_t, std::size_t>> parts;  // token ranges of the definitions
      // A range starts right after ADD or COLUMN and so includes the blank before the column name,
      // which separates it from the "ADD COLUMN" written below.
      std::size_t defStart = sig[nameEnd] + 1;
      if (kw(nameEnd + 1) == "COLUMN") defStart = sig[nameEnd + 1] + 1;
      int depth = 0;
      for (std::size_t i = defStart; i < toks.size(); ++i) {
        if (IsPunct(toks[i], '(')) ++depth;
        if (IsPunct(toks[i], ')')) --depth;
        if (depth == 0 && IsPunct(toks[i], ',')) {
          // A comma followed by ADD starts the next column.
          std::size_t j = i + 1;
          while (j < toks.size() && !Significant(toks[j])) ++j;
          // A comma without ADD after it doesn't end the definition and stays in its text.
          if (j < toks.size() && IsWord(toks[j], "ADD")) {
            parts.push_back({defStart, i});
            std::size_t m = j + 1;
            while (m < toks.size() && !Significant(toks[m])) ++m;
            defStart = (m < toks.size() && IsWord(toks[m], "COLUMN")) ? m + 1 : j + 1;
            i = defStart - 1;
          }
        }
      }
      parts.push_back({defStart, toks.size()});
      // Sized once before writing, because each writer holds a reference into result that a later
      // resize would break.
      result.assign(parts.size(), TranslatedStatement());
      for (std::size_t p = 0; p < parts.size(); ++p) {
        StatementWriter w(dialect, resolver, result[p]);
        w.Raw("ALTER TABLE ");
        // "ALTER TABLE t ADD a INT, ADD b INT" gives "ALTER TABLE t ADD COLUMN a INT" and the same
        // for b. The table name is written anew for each, so a # table is resolved per statement
        // and each result has its own skip and onSuccess.
        for (std::size_t i = sig[2]; i < sig[nameEnd]; ++i) w.Write(toks[i]);
        w.Raw("ADD COLUMN");
        for (Token const& t : RewriteColumnDefinition(toks, parts[p].first, parts[p].second)) w.Write(t);
      }
      return result;
    }
  }

  // When no CREATE or DROP target was found, privateTarget is npos, matches no index, and each #
  // name is resolved as a reference.
  StatementWriter w(dialect, resolver, result[0]);
  for (std::size_t i = 0; i < toks.size(); ++i)
    w.Write(toks[i], i == privateTarget ? privateUse : PrivateUse::kReference);
  return result;
}

std::string SelectWithRowId(std::string const& sqliteStatement, std::string const& alias) {
  std::vector<Token> toks = Tokenize(sqliteStatement);
  std::vector<std::size_t> sig = SignificantIndexes(toks);
  // An empty string tells the caller that no row id was added. That covers statements starting
  // with WITH as well as those that aren't queries.
  if (sig.size() < 2 || !IsWord(toks[sig[0]], "SELECT")) return std::string();
  // A row id in the result would make equal rows differ, so DISTINCT would no longer merge them.
  if (IsWord(toks[sig[1]], "DISTINCT")) return std::string();
  std::size_t after = IsWord(toks[sig[1]], "ALL") ? sig[1] : sig[0];
  // A compound SELECT has no single row to write back.
  int depth = 0;
  for (std::size_t i : sig) {
    // Depth keeps the search to the outer query, so a subquery in parentheses may use UNION or
    // GROUP BY.
    if (IsPunct(toks[i], '(')) ++depth;
    if (IsPunct(toks[i], ')')) --depth;
    if (depth == 0 && (IsWord(toks[i], "UNION") || IsWord(toks[i], "INTERSECT") || IsWord(toks[i], "EXCEPT") ||
                       IsWord(toks[i], "GROUP")))
      return std::string();
  }
  std::string out;
  for (std::size_t i = 0; i < toks.size(); ++i) {
    out += toks[i].text;
    // With alias id, "SELECT a FROM t" becomes "SELECT _rowid_ AS "id", a FROM t". The row id is
    // the first result column, so the query's own columns move up by one.
    if (i == after) out += " _rowid_ AS " + QuoteSqlName(alias) + ",";
  }
  return out;
}

}  // namespace hkr::zk
