/*
 * Parses a text once into literal and macro pieces, and later joins the pieces into text again
 * with the values of that moment. The scanner hands expressions to a callback, which the report
 * fills with AddExpression, so the piece keeps a column name and not the expression. Joining then
 * reads it from the cursor like a plain column macro. Page data comes from the top report, while
 * cursor, records and column count are the report's own.
 */
#include "report/ZRP_TextMacros.h"

#include "LT/LDate.h"
#include "LT/LString.h"
#include "controls/ZControl.h"
#include "LT/zsControlProperties.h"
#include "report/ZPage.h"
#include "report/ZReport.h"

namespace {

struct MacroName {
  wchar_t const* mLead;
  EZPropertyFieldKind mKind;
};

// Entries may stand in any order, since MatchName tries them all, but they must be lower case:
// only the letter from the text is folded.
MacroName const kMacroNames[] = {
    {L"column", eZField_Column},   {L"columnt", eZField_ColumnTotal}, {L"db", eZField_Database},
    {L"date", eZField_Date},       {L"datet", eZField_DateTime},      {L"day", eZField_Day},
    {L"h", eZField_Hour},          {L"mi", eZField_Minute},           {L"month", eZField_Month},
    {L"monthn", eZField_MonthName}, {L"page", eZField_Page},          {L"paget", eZField_PageTotal},
    {L"record", eZField_Record},   {L"recordt", eZField_RecordTotal}, {L"rep", eZField_ReportName},
    {L"t", eZField_Time},          {L"w", eZField_WeekDay},           {L"y", eZField_Year},
};

// Letter case is folded for ASCII only: the names are ASCII, and a fold
// that followed the thread's locale could make a foreign letter match.
wchar_t FoldAscii(wchar_t c) { return (c >= L'A' && c <= L'Z') ? static_cast<wchar_t>(c - L'A' + L'a') : c; }

// The kind of the longest table string that text continues with at from;
// eZField_None for none.
EZPropertyFieldKind MatchName(std::wstring const& text, std::size_t from) {
  EZPropertyFieldKind best = eZField_None;
  std::size_t bestLength = 0;
  for (MacroName const& name : kMacroNames) {
    std::size_t i = 0;
    for (; name.mLead[i] != 0; ++i) {
      if (from + i >= text.size() || FoldAscii(text[from + i]) != name.mLead[i]) break;
    }
    // Only an entry matched to its last letter counts, and a longer one replaces a shorter:
    // "monthname" matches "month" with 5 and "monthn" with 6, so the month name wins.
    if (name.mLead[i] == 0 && i > bestLength) {
      best = name.mKind;
      bestLength = i;
    }
  }
  return best;
}

bool IsQuote(wchar_t c) { return c == L'"' || c == L'\''; }

// Position of the ")" that closes an expression starting at from, or npos.
// Outside quotes parentheses nest; quotes count only at depth 0, where the
// other quote character takes the open one's place.
std::size_t FindExpressionEnd(std::wstring const& text, std::size_t from) {
  int depth = 0;
  wchar_t quote = 0;
  for (std::size_t i = from; i < text.size(); ++i) {
    wchar_t const c = text[i];
    if (quote != 0) {
      if (c == quote) quote = 0;
      else if (IsQuote(c)) quote = c;
      continue;
    }
    if (c == L'(') {
      ++depth;
    } else if (c == L')') {
      // In "Sum(a) + 1)" the first ")" brings depth from 1 back to 0, and the last one, met at
      // depth 0, is the end: position 10 when from is 0.
      if (depth == 0) return i;
      --depth;
    } else if (depth == 0 && IsQuote(c)) {
      quote = c;
    }
  }
  return std::wstring::npos;
}

LT::LString Trimmed(std::wstring const& text, std::size_t from, std::size_t to) {
  LT::LString piece(text.substr(from, to - from));
  piece.trim();
  return piece;
}

}  // namespace

EZPropertyFieldKind TextMacroKindOfName(std::wstring const& name) { return MatchName(name, 0); }

std::vector<ZPropertyField> ParseTextMacros(
    std::wstring const& text, std::function<std::wstring(std::wstring const&)> const& registerExpression) {
  std::vector<ZPropertyField> fields;
  std::size_t const n = text.size();
  // Start of the text not yet put into a piece. For "p $(page)!" the scan flushes "p " at 2, adds
  // the page piece, moves this to 9 and flushes "!" at the end.
  std::size_t literal = 0;
  std::size_t i = 0;
  auto flushLiteral = [&](std::size_t end) {
    if (end > literal) fields.push_back(ZPropertyField{eZField_Text, text.substr(literal, end - literal)});
  };
  while (i < n) {
    if (text[i] != L'$') {
      ++i;
      continue;
    }
    wchar_t const next = i + 1 < n ? text[i + 1] : 0;
    bool const dateMacro = next == L'(';
    bool const columnMacro = (next == L'f' || next == L'F' || next == L'e' || next == L'E') && i + 2 < n &&
                             text[i + 2] == L'(';
    if (!dateMacro && !columnMacro) {
      // literal stays where it is, so the "$" remains part of the surrounding text: "$$(page)"
      // gives "$" and then the page piece.
      ++i;
      continue;
    }
    flushLiteral(i);
    if (dateMacro) {
      std::size_t const name = i + 2;
      EZPropertyFieldKind kind = MatchName(text, name);
      if (kind != eZField_None) fields.push_back(ZPropertyField{kind, std::wstring()});
      // The macro runs to the first ")", whatever follows the matched letters; without one it
      // takes the rest of the text.
      std::size_t const close = text.find(L')', name);
      i = close == std::wstring::npos ? n : close + 1;
    } else if (next == L'f' || next == L'F') {
      std::size_t const name = i + 3;
      // A column name ends at the first ")", with no nesting or quoting, unlike an expression.
      std::size_t const close = text.find(L')', name);
      if (close == std::wstring::npos) {
        i = n;
      } else {
        LT::LString column = Trimmed(text, name, close);
        if (!column.empty()) fields.push_back(ZPropertyField{eZField_Field, std::move(column)});
        i = close + 1;
      }
    } else {
      std::size_t const start = i + 3;
      std::size_t const close = FindExpressionEnd(text, start);
      if (close == std::wstring::npos) {
        i = n;
      } else {
        LT::LString expression = Trimmed(text, start, close);
        // An empty callback is allowed: the expression is then dropped, since calling it would
        // throw bad_function_call.
        if (!expression.empty() && registerExpression)
          fields.push_back(ZPropertyField{eZField_Field, registerExpression(expression)});
        i = close + 1;
      }
    }
    literal = i;
  }
  flushLiteral(n);
  return fields;
}

// ---- the report's side ----

std::vector<ZPropertyField> ZReport::ParseExpression(LT::LString text) {
  return ParseTextMacros(text, [this](std::wstring const& expression) {
    // The returned column becomes the piece's text, which the eZField_Field case below looks up in
    // mCursor.
    return AddExpression(expression, std::vector<std::wstring>());
  });
}

namespace {

LT::LString Now(char const* format) { return LT::LDate::Now().Format(format); }

}  // namespace

LT::LString ZReport::SubstiteProperties(std::vector<ZPropertyField> const& fields) {
  LT::LString text;
  for (ZPropertyField const& field : fields) {
    switch (field.mKind) {
      case eZField_Column:
        // Adds 1 to the page's column index, so index 0 prints "1"; with no current page nothing
        // is added.
        if (ZPage const* page = mTop->mRun.get_CurrentPage().get()) {
          text += std::to_wstring(1 + page->get_ColumnIndex(page->get_PendingColumnHeaders().size()));
        }
        break;
      case eZField_ColumnTotal:
        text += std::to_wstring(mColumnCount);
        break;
      case eZField_Database:
        text += GetDatabaseName();
        break;
      case eZField_Date:
        text += Now("%x");
        break;
      case eZField_DateTime:
        text += Now("%x");
        text += L' ';
        text += Now("%X");
        break;
      case eZField_Day:
        text += Now("%d");
        break;
      case eZField_Field:
        text += GetFieldValue(mCursor, LT::LString(field.mText));
        break;
      case eZField_Hour:
        text += Now("%H");
        break;
      case eZField_Minute:
        text += Now("%M");
        break;
      case eZField_Month:
        text += Now("%m");
        break;
      case eZField_MonthName:
        text += Now("%B");
        break;
      // A page set by the printer wins; while it is -1, the number of pages listed so far is
      // printed, so 3 pages give "3".
      case eZField_Page:
        // Read without building the pages: this runs while they are built.
        text += std::to_wstring(mLastPrintedPage >= 0 ? static_cast<long long>(mLastPrintedPage)
                                                      : static_cast<long long>(mTop->mRun.get_Pages().size()));
        break;
      case eZField_PageTotal:
        // This is the list as it stands, so during page building it counts only the pages made so
        // far.
        text += std::to_wstring(mTop->mRun.get_Pages().size());
        break;
      case eZField_Record:
        // Without a cursor the record reads 1 and the record total below reads 0.
        text += std::to_wstring(mCursor ? mCursor->get_Position() : 1u);
        break;
      case eZField_RecordTotal:
        text += std::to_wstring(mCursor ? mCursor->get_RecordCount() : 0u);
        break;
      case eZField_ReportName:
        if (ZControl* report = get_ReportControl()) text += report->get_PropertyValue(LT::gProp_Name_Name).ToString();
        break;
      case eZField_Text:
        text += field.mText;
        break;
      case eZField_Time:
        text += Now("%X");
        break;
      case eZField_WeekDay:
        text += Now("%A");
        break;
      case eZField_Year:
        text += Now("%y");
        break;
      default:
        break;
    }
  }
  return text;
}
