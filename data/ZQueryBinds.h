#pragma once

// Bind values written into query texts, for the connectors whose drivers
// take plain SQL, and the query log entry of a failed query.
#include "LT/LString.h"
#include "interfaces/I_DataSource.h"

namespace hkr {
namespace zsql {

class I_ZReportEx;

// How the target writes a text literal.
enum ELiteralStyle {
  // Backslash escapes inside single quotes (MySQL). An escape never
  // follows a non-ASCII character: the literal is split there into two
  // that MySQL joins ('...' '\\...'), so that no multi-byte character set
  // the session may have switched to can swallow the backslash.
  eLiteral_Backslash = 0,
  // Single quotes, a quote inside doubled (ODBC, SQL Server).
  eLiteral_Standard = 1,
  // MySQL while its sql_mode holds NO_BACKSLASH_ESCAPES: a quote inside
  // doubled, a backslash is an ordinary character.
  eLiteral_MySQLNoBackslash = 2,
};

// A bind value's text as it is sent to a server: dates as YYYY-MM-dd,
// times as HH:mm:ss, dates and times as YYYY-MM-dd HH:mm:ss (empty when the
// value cannot be formatted), anything else its own text.
LT::LString BindValueText(smart_ptr<I_Value> const& value);

// Replaces each placeholder "$n" of the query (n the whole digit run after
// "$", counted from 1) by bind n as an SQL literal: NULL for a null value,
// numbers and booleans as their plain text, everything else quoted and
// escaped in the given style (dates as YYYY-MM-dd, times as HH:mm:ss).
// Placeholders inside quoted texts, quoted identifiers and comments are
// not replaced, nor those without a value in the list; inserted text is
// never scanned again.
// A second prefix, when given, names binds too ("@1" on SQL Server, whose
// binds are named so); one doubled ("@@1") does not.
void ApplyBinds(LT::LString& query, smart_ptr<BindList> const& binds, ELiteralStyle style, wchar_t alsoPrefix = 0);

// Text as a quoted SQL literal in the given style.
LT::LString QuoteLiteral(LT::LString const& text, ELiteralStyle style);

// Writes the query (line breaks as 0x1F) and then, when there is a bind
// list, "Binds: ( v1, v2 ... )" to the report's log as errors. Nothing
// without a report.
void LogQueryInfo(I_ZReportEx* report, LT::LString const& query, smart_ptr<BindList> binds);

}  // namespace zsql
}  // namespace hkr
