#pragma once

// Turns the kernel's SQL forms into SQLite statements. A small tokenizer
// keeps string literals, quoted names and comments as they are, so nothing
// inside a literal is ever rewritten.
//
// Kernel forms translated:
//   [Name]                      a bracketed name becomes "Name"
//   :n                          a numbered bind becomes ?n (bound by number,
//                               whatever the order in the text)
//   CREATE RAM TABLE            a table kept in memory (a TEMP table)
//   CREATE SYSTEM TABLE         a stored table
//   <column> ... TEMPORARY      the column modifier is accepted and dropped
//   <column> STRING(n)          written as CHARACTER(n), so the text keeps
//                               text affinity
//   NOT NULL without DEFAULT    gets the type's empty default ('' or 0), as
//                               the kernel fills a field nobody set
//   ALTER TABLE t ADD a, ADD b  one ALTER TABLE per added column
//   SHOW TABLES ...             rows fld_Name, fld_Kind ('DISK'/'RAM'),
//                               fld_FieldCount; the tail (WHERE, ORDER BY)
//                               applies to them
//   SHOW COLUMNS FROM t ...     rows fld_Name, fld_Type (field type code),
//                               fld_Declaration, fld_Nullable, fld_Default
//   #name                       a private temporary table, looked up by the
//                               resolver the database gives
//   datediff(minute, a, b)      a bare unit word becomes a text literal
// NOW() and datediff() themselves are SQL functions of the connection.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace hkr::zk {

enum class SqlDialect {
  kKernel,  // every form above
  kSqlite,  // SQLite's own SQL: only the numbered binds are rewritten
};

enum class PrivateUse { kReference, kCreate, kDrop };

// What a private name stands for in one statement.
struct PrivateTarget {
  bool skip = false;  // leave the whole statement out
  std::string schema;
  std::string table;
  // Run once the statement has succeeded (the database records a creation
  // or a drop only then).
  std::function<void()> onSuccess;
};
using PrivateResolver = std::function<PrivateTarget(std::string const& name, PrivateUse use)>;

struct TranslatedStatement {
  std::string sql;
  bool skip = false;
  std::vector<std::function<void()>> onSuccess;
};

// Splits a text into its statements at the semicolons outside literals,
// comments and trigger bodies. Statements with nothing but blanks and
// comments are left out.
std::vector<std::string> SplitSqlStatements(std::string const& text);

// One statement of the dialect as SQLite statements (an ALTER TABLE that
// adds several columns gives one statement per column). Without a resolver,
// private names stay as quoted names.
std::vector<TranslatedStatement> TranslateSqlStatement(std::string const& statement, SqlDialect dialect,
                                                       PrivateResolver const& resolver = nullptr);

// The statement with the row id as its first result column (named alias),
// for cursors that write their rows back; empty when the statement is not
// a plain SELECT (WITH, DISTINCT, VALUES, compound heads are left alone).
std::string SelectWithRowId(std::string const& sqliteStatement, std::string const& alias);

// Quoting for SQLite: "name" with inner quotes doubled, 'text' likewise.
std::string QuoteSqlName(std::string const& name);
std::string QuoteSqlText(std::string const& text);

}  // namespace hkr::zk
