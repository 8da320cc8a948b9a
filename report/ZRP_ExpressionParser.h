#pragma once

// Rewrites an SQL-like expression that names data fields into the same
// expression with numbered parameters, for a host that evaluates it with
// the fields' values as binds:
//
//   ZRP_ExpressionParser parser(std::vector<std::wstring>{L"price", L"qty"});
//   parser.Parse(L"Price * QTY + price");   // true
//   parser.get_Query();                     // ":1 * :2 + :1"
//   parser.get_Fields();                    // kind 7: "price", "qty"
//
// Names are matched without regard to letter case (a fixed Unicode mapping,
// not the thread's locale). A known name followed by "(" is a function call
// and stays; names inside apostrophe strings stay; a name in double quotes,
// brackets or backquotes is replaced with its quotes. "--" and "#" line
// comments and "/* */" block comments are skipped.
//
// The field list is kept across Parse calls: a name met again reuses its
// number, and a new name gets its place in the list, so ":n" always binds
// the n-th listed field.
#include <cstddef>
#include <set>
#include <string>
#include <vector>

#include "LT/LExport.h"
#include "host/shared/hkrDataSource.h"
#include "host/shared/hkrSmartPtr.h"
#include "interfaces/ZPropertyField.h"

class LT_EXPORT ZRP_ExpressionParser {
 public:
  // The cursor's column names; a null cursor gives no known names.
  explicit ZRP_ExpressionParser(hkr::smart_ptr<hkr::zsql::I_DataSourceCursor> cursor);
  explicit ZRP_ExpressionParser(std::vector<std::wstring> const& names);

  // Rewrites the text; true when a field was replaced.
  bool Parse(std::wstring const& text);

  std::vector<ZPropertyField> const& get_Fields() const { return mFields; }
  std::wstring const& get_Query() const { return mText; }
  // Exchange the list or the text with the caller's; return the argument.
  std::vector<ZPropertyField>& SwapFields(std::vector<ZPropertyField>& fields);
  std::wstring& SwapQuery(std::wstring& query);

 private:
  // The steps of Parse, over mSource from mPosition on.
  LT_HIDDEN std::wstring const& NextToken();
  LT_HIDDEN void ProcessToken();
  LT_HIDDEN void AddToToken(wchar_t c);
  LT_HIDDEN void SkipComment();
  LT_HIDDEN void SkipLine();
  // Whether a "(" follows the position, past blanks and comments.
  LT_HIDDEN bool FollowedByCall() const;

  std::set<std::wstring> mKnownNames;
  std::vector<ZPropertyField> mFields;
  wchar_t mOpenQuote = 0;
  std::size_t mPosition = 0;
  bool mInString = false;
  // After Parse: the rewritten text. While parsing, the text is built here
  // from mSource up to mCopied plus the replacements.
  std::wstring mText;
  std::wstring mSource;
  std::size_t mCopied = 0;
  std::wstring mToken;
  std::size_t mTokenStart = 0;
  unsigned mCounter = 0;
  bool mFound = false;
};
