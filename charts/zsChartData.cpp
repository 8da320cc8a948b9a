/*
 * Builds the plotting script of a chart from the XML texts in the control's properties. get_Data
 * writes the common settings first, then labels, legend and ranges, and last the plot command that
 * the first plot's type selects. Line charts over queries pass their rows through temporary files,
 * which the builder owns until DetachTempFiles hands them over, while a pie writes its computed
 * angles straight into the script. Macro values in queries and expressions are quoted or escaped
 * unless they are numbers, and a failed query is logged to the report.
 */
#include "charts/zsChartData.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <exception>

#include "LT/LColor.h"
#include "LT/LFileName.h"
#include "LT/LFont.h"
#include "LT/LUnicode.h"
#include "LT/zsControlProperties.h"
#include "charts/ChartUtf8.h"
#include "host/shared/hkrException.h"

using LT::LContainer;
using LT::LString;

namespace {

// The most rows read from one query; later rows are left out of the chart.
constexpr unsigned kMaxRows = 999;
wchar_t const kCannotQuery[] = L"Cannot execute query to draw chart";

enum EChartType { eChart2D = 0, eChartFunc2D = 1, eChartFunc3D = 2, eChartScript = 3 };

std::wstring Decimal(long long n) { return std::to_wstring(n); }

// A property that is not there reads as empty text, which LoadXML turns into an empty container,
// so callers then get the defaults they pass to Read.
std::wstring PropertyText(LT::I_LControl const& control, std::wstring const& name) {
  LT::LSceneProperty const* p = control.get_PropertyValuePtr(name);
  return p ? std::wstring(p->ToString()) : std::wstring();
}

LContainer LoadXML(std::wstring const& text) {
  LContainer c;
  if (!text.empty()) c.LoadFromXML(text);
  return c;
}

// Null and empty values both come back as empty text; present is what tells them apart.
std::wstring ValueText(hkr::smart_ptr<hkr::I_Value> const& value, bool& present) {
  present = value && !value->get_IsNull();
  return present ? value->get_String().toWString() : std::wstring();
}

bool IsControl(wchar_t c) { return c < 0x20 || c == 0x7F; }

// The literal style of the source's SQL: backtick identifiers mean MySQL.
hkr::zsql::ELiteralStyle StyleOf(hkr::smart_ptr<hkr::zsql::I_DataSource> const& source) {
  // Having no source also selects the standard style.
  return source && source->get_QuoteChar() == L'`' ? hkr::zsql::eLiteral_Backslash : hkr::zsql::eLiteral_Standard;
}

// A macro value as a string constant of the plotting language.
std::wstring StringConstant(std::wstring const& value) {
  // A bare quote would end the constant early and a bare line break would end the command, so both
  // are escaped, as is the backslash that does the escaping. Other control characters become
  // blanks.
  std::wstring out = L"\"";
  for (wchar_t c : value) {
    switch (c) {
      case L'"': out += L"\\\""; break;
      case L'\\': out += L"\\\\"; break;
      case L'\n': out += L"\\n"; break;
      case L'\r': out += L"\\r"; break;
      default: out += IsControl(c) ? L' ' : c;
    }
  }
  out += L'"';
  return out;
}

// Overwrites a file that must already exist: open is called without O_CREAT, so a name that has
// vanished makes this return false.
bool WriteAll(LString const& name, std::string const& text) {
  std::string const cpath = zschart::Utf8(name);
  // The name was made for us, exclusively; never follow a link put there since.
  int const fd = open(cpath.c_str(), O_WRONLY | O_TRUNC | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return false;
  std::size_t done = 0;
  while (done < text.size()) {
    // write may take fewer bytes than asked, so the loop goes on from done. An error or a zero
    // ends it and shows up as a short count in the result.
    ssize_t const n = write(fd, text.data() + done, text.size() - done);
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  close(fd);
  return done == text.size();
}

}  // namespace

namespace zschart {

// For design text placed between double quotes in the script: a double quote would close the
// string and a line break would cut the command in two.
std::wstring DesignText(std::wstring const& text) {
  std::wstring out = text;
  for (wchar_t& c : out) {
    if (c == L'"') c = L'\'';
    else if (c == L'\n' || c == L'\r') c = L' ';
  }
  return out;
}

// For labels that come from query data. Unlike DesignText it doubles backslashes, so that a
// backslash followed by n in the data prints as those two characters and is not read as an escape.
std::wstring LabelText(std::wstring const& text) {
  std::wstring out;
  out.reserve(text.size());
  for (wchar_t c : text) {
    if (c == L'"') out += L'\'';
    else if (c == L'\\') out += L"\\\\";
    else if (IsControl(c)) out += L' ';
    else out += c;
  }
  return out;
}

// A single-quoted string of the plotting language has no backslash escapes; a quote inside it is
// written twice, so a'b becomes 'a''b'.
std::wstring QuotedFileName(std::wstring const& name) {
  std::wstring out = L"'";
  for (wchar_t c : name) {
    out += c;
    if (c == L'\'') out += L'\'';
  }
  out += L'\'';
  return out;
}

// Joins one row into blank-separated fields. A null pointer stands for a database null and becomes
// an empty quoted field, so the columns after it keep their numbers.
std::string DataLine(std::vector<std::wstring const*> const& columns) {
  std::wstring line;
  // A line break or tab left in a value could split the row or the field, and a double quote would
  // end the field early.
  auto clean = [](std::wstring const& text) {
    std::wstring out = text;
    for (wchar_t& c : out) {
      if (IsControl(c)) c = L' ';
      else if (c == L'"') c = L'\'';
    }
    return out;
  };
  for (std::size_t i = 0; i < columns.size(); ++i) {
    std::wstring const text = columns[i] ? clean(*columns[i]) : std::wstring();
    if (i == 0) {
      // One plain field keeps the reader's column count; anything else
      // (empty, blanks, a comment sign) is quoted.
      bool const plain = !text.empty() && text.find_first_of(L" #") == std::wstring::npos;
      line += plain ? text : L"\"" + text + L"\"";
    } else {
      line += L" \"" + text + L"\"";
    }
  }
  return Utf8(line);
}

// Decides whether a macro value may stand unquoted in a query or expression. from_chars ignores
// the locale and must use up the whole text: 12.5 and -3e2 pass, while 1,5 and 0x10 stop early, +5
// is refused and inf fails the finite test. Blanks and characters beyond ASCII are turned away
// before the narrowing cast.
bool IsNumber(std::wstring const& text) {
  if (text.empty() || text.size() > 64) return false;
  std::string ascii;
  for (wchar_t c : text) {
    if (c >= 0x80 || c <= 0x20) return false;
    ascii += static_cast<char>(c);
  }
  double value = 0;
  auto const [end, error] = std::from_chars(ascii.data(), ascii.data() + ascii.size(), value);
  return error == std::errc() && end == ascii.data() + ascii.size() && std::isfinite(value);
}

}  // namespace zschart

// Empty or unreadable colours give no clause at all, so the engine's own text colour stays in
// force.
std::wstring GetColorGP(std::wstring const& text) {
  if (text.empty()) return {};
  LT::LColor color;
  color.FromString(LString(text));
  if (!color.IsValid()) return {};
  return L" tc rgb \"#" + std::wstring(color.ToString()).substr(0, 6) + L"\"";
}

// Family, style and size share one quoted text: the family Serif in bold at size 12 gives font
// "Serif Bold,12". A font that is not set gives no clause.
std::wstring GetFontGP(std::wstring const& text) {
  if (text.empty()) return {};
  LT::LFont font;
  font.FromString(LString(text));
  if (!font.IsSet()) return {};
  std::wstring clause = L" font \"" + zschart::DesignText(font.get_Family());
  if (font.IsBold()) clause += L" Bold";
  if (font.IsItalic()) clause += L" Italic";
  clause += L"," + Decimal(font.get_Size()) + L"\"";
  return clause;
}

// Serves both query plots and function plots. Kind 7 has no case here because get_Data2D turns it
// into a pie before asking; numbers without a case draw plain lines.
std::wstring GetLineKind(int kind) {
  switch (kind) {
    case 1: return L" with boxes fs solid 0.5";
    case 2: return L" with linespoint pt 7";
    case 3: return L" with points pt 7";
    case 4: return L" with filledcurve y1=0";
    case 5: return L" with fsteps";
    case 6: return L" with impulses";
    default: return L" with lines";
  }
}

// put_Path moves the container into the section, and the relative names read afterwards are looked
// up there, which is why labels is not const. A label needs both a text and its Draw flag, and a
// missing flag counts as off.
void AddLabel(std::wstring& script, std::wstring const& keyword, LContainer& labels, std::wstring const& section) {
  labels.put_Path(section);
  std::wstring const text = zschart::DesignText(labels.Read(L"Label", L""));
  if (text.empty() || !labels.ReadBool(L"Draw", false)) return;
  script += L"set " + keyword + L" \"" + text + L"\"" + GetFontGP(labels.Read(L"Font", L"")) +
            GetColorGP(labels.Read(L"Color", L"")) + L"\n";
}

zsChartData::zsChartData(I_ZControlReport* report, LT::I_LControl const& control,
                         hkr::smart_ptr<hkr::zsql::I_DataSource> source)
    : mReport(report), mControl(&control), mSource(std::move(source)) {
  mData = LoadXML(PropertyText(control, gProp_Chart_Data_Name));
  // A description the parser could not read whole is no description.
  if (!mData.get_ParseError().empty()) mData.DeleteAll();
}

// Removes only files that were never detached, so a builder abandoned by an exception leaves none
// of its recorded files behind.
zsChartData::~zsChartData() {
  for (std::wstring const& name : mTempFiles) {
    std::remove(zschart::Utf8(name).c_str());
  }
}

// The swap empties the builder's list, so its destructor no longer deletes these files and the
// caller has to.
std::vector<std::wstring> zsChartData::DetachTempFiles() const {
  std::vector<std::wstring> names;
  names.swap(mTempFiles);
  return names;
}

// Each plot is an XML text of its own, stored as a value inside the outer description; callers
// parse the result again with LoadXML.
std::wstring zsChartData::get_Plot(unsigned index) const {
  return mData.Read(L"/Data" + Decimal(index), L"");
}

// The first plot decides for the whole chart, even when it is disabled. A missing or unknown type
// means a chart over queries.
int zsChartData::get_Type() const {
  LContainer const plot = LoadXML(get_Plot(0));
  std::wstring const type = plot.Read(L"/Type", L"");
  if (type == L"func2d") return eChartFunc2D;
  if (type == L"func3d") return eChartFunc3D;
  if (type == L"script") return eChartScript;
  return eChart2D;
}

std::wstring zsChartData::get_Data() const {
  std::wstring script;
  LT::LSceneProperty const* samples = mControl->get_PropertyValuePtr(gProp_SampleCount_Name);
  // Without the property the count is 40, and a given one is held to the range: 5 becomes 10 and
  // 500 becomes 100. For a surface the count applies in both directions, so the work grows with
  // its square.
  int const n = std::clamp(samples ? samples->ToInt() : 40, 10, 100);
  script += L"set samples " + Decimal(n) + L"," + Decimal(n) + L"\n";
  script += L"set isosamples " + Decimal(n) + L"," + Decimal(n) + L"\n";
  LT::LSceneProperty const* grid = mControl->get_PropertyValuePtr(gProp_ShowGrid_Name);
  // The grid is on unless the property exists and says no.
  if (!grid || grid->ToBool()) script += L"set grid\n";
  script += L"set boxwidth 0.8 relative\n";
  script += L"set style fill transparent solid 0.50 border\n";
  script += L"set border 3 front linetype -1 linewidth 1.000\n";
  AddLabels(script);
  AddLegend(script);
  AddRanges(script);
  // This has to come last, because settings affect only the plots drawn after them.
  AddData(script);
  return script;
}

void zsChartData::AddLabels(std::wstring& script) const {
  LContainer labels = LoadXML(PropertyText(*mControl, gProp_Chart_Labels_Name));
  AddLabel(script, L"title", labels, L"/Title");
  AddLabel(script, L"xlabel", labels, L"/X");
  AddLabel(script, L"ylabel", labels, L"/Y");
  AddLabel(script, L"zlabel", labels, L"/Z");
}

void zsChartData::AddLegend(std::wstring& script) const {
  LContainer const legend = LoadXML(PropertyText(*mControl, gProp_Chart_Legend_Name));
  // A chart without a legend description still shows its key; only an explicit no turns it off.
  if (!legend.ReadBool(L"/Show", true)) {
    script += L"set key off\n";
    return;
  }
  std::wstring line = L"set key on";
  line += legend.ReadBool(L"/Inside", true) ? L" inside" : L" outside";
  // The value is a column (1 left, 2 center, 4 right) plus a row (8 top, 16 center, 32 bottom):
  // the default 12 is 4 + 8, right top, and 33 is 1 + 32, left bottom. Other values write no
  // position and leave the placement to the engine.
  switch (legend.ReadLong(L"/Align", 12)) {
    case 9: line += L" left top"; break;
    case 10: line += L" center top"; break;
    case 12: line += L" right top"; break;
    case 17: line += L" left center"; break;
    case 18: line += L" center center"; break;
    case 20: line += L" right center"; break;
    case 33: line += L" left bottom"; break;
    case 34: line += L" center bottom"; break;
    case 36: line += L" right bottom"; break;
    default: break;
  }
  line += legend.ReadBool(L"/Vertical", true) ? L" vertical" : L" horizontal";
  line += legend.ReadBool(L"/Box", false) ? L" box" : L" nobox";
  line += legend.ReadBool(L"/Reverse", false) ? L" reverse" : L" noreverse";
  if (legend.ReadBool(L"/DrawLabel", false)) {
    std::wstring const title = zschart::DesignText(legend.Read(L"Label", L""));
    if (!title.empty()) line += L" title \"" + title + L"\"";
  }
  line += GetFontGP(legend.Read(L"/Font", L"")) + GetColorGP(legend.Read(L"/Color", L""));
  script += line + L"\n";
}

void zsChartData::AddRanges(std::wstring& script) const {
  int const type = get_Type();
  // Query charts leave their ranges to the engine, and a pie sets its own in get_Data2DPie.
  if (type != eChartFunc2D && type != eChartFunc3D) return;
  LContainer const plot = LoadXML(get_Plot(0));
  wchar_t const* const names[] = {L"x", L"y", L"z"};
  wchar_t const* const keys2[] = {L"/XRange2D", L"/YRange2D"};
  wchar_t const* const keys3[] = {L"/XRange3D", L"/YRange3D", L"/ZRange3D"};
  int const count = type == eChartFunc2D ? 2 : 3;
  for (int i = 0; i < count; ++i) {
    std::wstring const key = type == eChartFunc2D ? keys2[i] : keys3[i];
    // The default, a star at both ends, lets the engine scale the axis to the function.
    script += L"set " + std::wstring(names[i]) + L"range[" + plot.Read(key, L"* : *") + L"]\n";
  }
}

void zsChartData::AddData(std::wstring& script) const {
  switch (get_Type()) {
    case eChartFunc2D: script += get_Func2D(); break;
    case eChartFunc3D: script += get_Func3D(); break;
    case eChartScript: script += get_Script(); break;
    default: script += get_Data2D(); break;
  }
}

// Fixed text passes through unchanged and only the macro values are converted: 2.5 goes in bare,
// while north becomes a quoted string constant, so each value stays a single operand. Without a
// report there is nothing to parse macros with and the expression is returned as it is.
std::wstring zsChartData::SubstituteExpression(std::wstring const& expression) const {
  if (!mReport) return expression;
  std::wstring out;
  for (ZPropertyField const& piece : mReport->ParseExpression(LString(expression))) {
    if (piece.mKind == eZField_Text) {
      out += piece.mText;
      continue;
    }
    std::wstring const value = mReport->SubstiteProperties({piece});
    out += zschart::IsNumber(value) ? value : StringConstant(value);
  }
  return out;
}

// How a value is written depends on whether the fixed text before it has left an SQL literal open,
// so inLiteral and escaped carry over from piece to piece. Inside a literal the value is escaped
// in place; outside, a number goes in bare and other text becomes a literal of its own.
std::wstring zsChartData::SubstituteQuery(std::wstring const& query, hkr::zsql::ELiteralStyle style) const {
  if (!mReport) return query;
  bool const backslash = style == hkr::zsql::eLiteral_Backslash;
  bool inLiteral = false;
  bool escaped = false;
  std::wstring out;
  for (ZPropertyField const& piece : mReport->ParseExpression(LString(query))) {
    if (piece.mKind == eZField_Text) {
      for (wchar_t c : piece.mText) {
        // The order of these tests matters: the character after a backslash is passed over first,
        // so an escaped quote does not close the literal. A doubled quote flips the state twice
        // and ends where it began.
        if (escaped) escaped = false;
        else if (inLiteral && backslash && c == L'\\') escaped = true;
        else if (c == L'\'') inLiteral = !inLiteral;
      }
      out += piece.mText;
      continue;
    }
    std::wstring const value = mReport->SubstiteProperties({piece});
    // The surrounding quotes are already in the fixed text, so only the characters special inside
    // them are doubled: a'b becomes a''b. The scan state is left alone, since the escaped value
    // does not close the literal.
    if (inLiteral) {
      for (wchar_t c : value) {
        out += c;
        if (c == L'\'' || (backslash && c == L'\\')) out += c;
      }
    } else if (zschart::IsNumber(value)) {
      out += value;
    } else {
      out += hkr::zsql::QuoteLiteral(LString(value), style);
    }
  }
  return out;
}

hkr::smart_ptr<hkr::zsql::I_DataSourceCursor> zsChartData::RunQuery(std::wstring const& query,
                                                                    std::wstring& failure) const {
  // Having no source leaves failure empty; the callers check mSource themselves and draw sample
  // numbers in that case.
  if (!mSource) return {};
  // The report's log is the chart's error channel: a source that throws
  // fails this plot only.
  try {
    return mSource->SqlSelect(hkr::String(query), hkr::zsql::kClientSide, hkr::zsql::kReadOnly, hkr::zsql::kRandom,
                              hkr::smart_ptr<hkr::zsql::BindList>());
  } catch (hkr::xException const& e) {
    failure = e.get_ErrorString().toWString();
  } catch (std::exception const& e) {
    failure = LT::ConvertUTF8ToString(e.what(), static_cast<unsigned long>(std::char_traits<char>::length(e.what())));
  }
  return {};
}

// Line breaks in the query are replaced so that it stays on one line of the log. queryFirst only
// sets whether the query comes before or after the general message; the source's own error text,
// if there is one, follows both.
void zsChartData::LogFailedQuery(std::wstring const& query, std::wstring const& failure, bool queryFirst) const {
  if (!mReport) return;
  std::wstring logged = query;
  for (wchar_t& c : logged)
    if (c == L'\n' || c == L'\r') c = 0x1F;
  if (queryFirst) mReport->Log(LT::eLogFlag_Error, logged);
  mReport->Log(LT::eLogFlag_Error, kCannotQuery);
  if (!queryFirst) mReport->Log(LT::eLogFlag_Error, logged);
  if (!failure.empty()) mReport->Log(LT::eLogFlag_Error, failure);
}

void zsChartData::WriteDataFile(LString const& name, std::wstring const& query, unsigned plotIndex) const {
  std::wstring failure;
  hkr::smart_ptr<hkr::zsql::I_DataSourceCursor> cursor = RunQuery(query, failure);
  std::string text;
  if (cursor) {
    unsigned const columns = cursor->get_ColumnCount();
    // row holds pointers into texts, so texts gets its full size here and must not be resized
    // while rows are being read.
    std::vector<std::wstring> texts(columns);
    std::vector<std::wstring const*> row(columns);
    unsigned lines = 0;
    for (bool more = cursor->FirstRecord(); more && lines < kMaxRows; more = cursor->NextRecord()) {
      for (unsigned c = 0; c < columns; ++c) {
        bool present = false;
        texts[c] = ValueText(cursor->get_ColumnValue(c), present);
        row[c] = present ? &texts[c] : nullptr;
      }
      text += zschart::DataLine(row);
      text += '\n';
      // Leaves before the loop's own step, so no record beyond the limit is fetched.
      if (++lines == kMaxRows) break;
    }
  } else {
    LogFailedQuery(query, failure, false);
    // Only a chart without a source gets sample numbers; a query that fails on a real source
    // leaves the text empty.
    if (!mSource) {
      static int const kSample[] = {1, 2, 4, 5, 4, 6, 3};
      for (std::size_t i = 0; i < std::size(kSample); ++i) {
        if (i) text += '\n';
        // Adding the plot's index keeps the sample curves apart: plot 0 runs between 1 and 6, plot
        // 1 between 2 and 7.
        text += std::to_string(static_cast<long long>(kSample[i]) + plotIndex);
      }
    }
  }
  WriteAll(name, text);
}

std::wstring zsChartData::get_Data2D() const {
  std::wstring clauses;
  hkr::zsql::ELiteralStyle const style = StyleOf(mSource);
  // Plots are numbered from 0 without gaps; the first missing number ends the search.
  for (unsigned i = 0; mData.Exist(L"/Data" + Decimal(i)); ++i) {
    LContainer plot = LoadXML(get_Plot(i));
    if (!plot.ReadBool(L"/Enabled", false)) continue;
    // The first enabled pie takes over the whole chart and the clauses gathered so far are
    // dropped. Files already made for them stay in mTempFiles and are deleted with the rest.
    if (plot.ReadLong(L"/Line2D", 0) == 7) return get_Data2DPie(plot);
    std::wstring const rawQuery = plot.Read(L"/Query", L"");
    if (rawQuery.empty()) continue;
    std::wstring const query = SubstituteQuery(rawQuery, style);
    LString const name = LT::GetTemporaryFileName();
    if (name.empty()) {
      // Without a file the clause would read the previous plot's file again.
      if (mReport) mReport->Log(LT::eLogFlag_Error, L"Cannot create a data file to draw chart");
      continue;
    }
    // Recorded before the query runs, so the file is still removed if something below throws.
    mTempFiles.push_back(name);
    WriteDataFile(name, query, i);
    if (!clauses.empty()) clauses += L",";
    // Column 1 gives the height and column 2 the text at the tick, so the query has to select the
    // value first and the label second.
    clauses += zschart::QuotedFileName(name) + L"  using 1:xticlabels(2) " +
               GetLineKind(static_cast<int>(plot.ReadLong(L"/Line2D", 0))) + L" title \"" +
               zschart::DesignText(plot.Read(L"/Title", L"")) + L"\" ";
  }
  return L"plot " + clauses;
}

// Reads value and label pairs for a pie, from the first and second column of the query. Rows with
// the same label share one entry, and the last of them sets its value.
zsChartData::QueryTable zsChartData::get_QueryData(LContainer& plot) const {
  QueryTable table;
  std::wstring const query = SubstituteQuery(plot.Read(L"/Query", L""), StyleOf(mSource));
  std::wstring failure;
  hkr::smart_ptr<hkr::zsql::I_DataSourceCursor> cursor = RunQuery(query, failure);
  if (!cursor) {
    LogFailedQuery(query, failure, true);
    if (!mSource) table = {{L"1", 30.0f}, {L"2", 50.0f}, {L"3", 40.0f}, {L"4", 4.0f}};
    return table;
  }
  unsigned const columns = cursor->get_ColumnCount();
  unsigned rows = 0;
  for (bool more = cursor->FirstRecord(); more && rows < kMaxRows; more = cursor->NextRecord()) {
    ++rows;
    bool present = false;
    std::wstring const valueText = columns > 0 ? ValueText(cursor->get_ColumnValue(0), present) : std::wstring();
    // A null value, or a result without columns, counts as 0.
    float const value = present ? static_cast<float>(LT::WStringToDouble(valueText)) : 0.0f;
    std::wstring label = columns > 1 ? ValueText(cursor->get_ColumnValue(1), present) : std::wstring();
    // By now present speaks for the label, as the second ValueText call has overwritten it. A null
    // or missing label is replaced by the row number, so the third row is called 3.
    if (columns < 2 || !present) label = Decimal(rows);
    table[label] = value;
  }
  return table;
}

std::wstring zsChartData::get_Data2DPie(LContainer& plot) const {
  static wchar_t const* const kPalette[48] = {
      L"#FF5454", L"#FFFF54", L"#8CD446", L"#4DC742", L"#45D2B0", L"#46ACD3", L"#438CCB", L"#4262C7",
      L"#5240C3", L"#8C3FC0", L"#D145C1", L"#E64C8D", L"#FF5454", L"#FF8054", L"#FFA054", L"#FFB554",
      L"#66CCFF", L"#669CFF", L"#7D66FF", L"#C966FF", L"#FF66BA", L"#FF7066", L"#FFA466", L"#FFC666",
      L"#FFE566", L"#FAFF66", L"#D2F854", L"#4DF45C", L"#8CD446", L"#AC422B", L"#D36A4D", L"#DEA573",
      L"#EEAA40", L"#F9D066", L"#EFC346", L"#B6AB79", L"#9DB28B", L"#969D8D", L"#A5AEAD", L"#829ED0",
      L"#7B92B1", L"#CCD4DC", L"#4C5672", L"#9C844A", L"#B59C6B", L"#DFD0A9", L"#FDF3D3", L"#E8E8E6"};
  QueryTable slices = get_QueryData(plot);
  if (slices.empty()) return {};
  for (auto& slice : slices)
    if (!std::isfinite(slice.second)) slice.second = 0.0f;
  float total = 0.0f;
  for (auto const& slice : slices) total += std::fabs(slice.second);
  // Values that are all zero leave nothing to divide by, and finite ones can still add up to
  // infinity; in both cases no pie is written.
  if (!(total > 0.0f) || !std::isfinite(total)) return {};

  QueryTable shown;
  float small = 0.0f;
  for (auto const& [label, value] : slices) {
    // The share is cut to whole percent and must exceed 1 to get a slice of its own: 2.5 percent
    // gives 2 and stays, 1.9 gives 1 and goes into the pooled slice.
    double const whole = std::floor(static_cast<double>(value / total) * 100.0);
    if (whole > 1.0) shown[label] = value;
    else small += value;
  }
  if (small > 0.0f) shown[L"other"] = small;

  // The pie consists of drawn objects and labels, so axes, tics and key are switched off after the
  // common settings had set them. Degrees must be selected because the cos and sin calls below are
  // given whole degrees.
  std::wstring out =
      L"pieradius=0.25\npiecenter=0.5\nunset border\nunset tics\nunset key\nset angles degree\n"
      L"set xrange [0:1]\nset yrange [0:1]\nset style fill solid 1.0 border rgb 'white'\n";
  int i = 1;
  int start = 0;
  for (auto const& [label, value] : shown) {
    float const p = value / total * 100.0f;
    // Slices of 25 and 75 percent run from 0 to 90 and from 90 to 360. Each one starts at the
    // whole degree where the one before ended, so neighbours meet without a gap.
    int const end = static_cast<int>(start + static_cast<double>(p) * 360.0 / 100.0);
    std::wstring const id = Decimal(i + 1);
    // i starts at 1, so the first slice takes the second palette colour, and the 48th wraps round
    // to the first.
    out += L"set object " + id + L" circle at screen piecenter,piecenter size screen pieradius front arc [" +
           Decimal(start) + L":" + Decimal(end) + L"] fc rgbcolor '" + kPalette[i % 48] + L"'\n";
    // The middle of the slice in degrees, where its label goes: a slice of 50 percent starting at
    // 90 covers 180 degrees, half of that is 90, and the middle lies at 180.
    int const m = static_cast<int>(static_cast<float>(p * 360.0f / 100.0f * 0.5f + static_cast<float>(start)));
    // On the left half of the circle the text ends at its anchor, on the right half it begins
    // there, so it always extends away from the pie.
    wchar_t const* const align = m > 90 && m < 270 ? L"right" : L"left";
    std::wstring const r = Decimal(static_cast<long long>(static_cast<double>(p) + 0.5));
    std::wstring const safe = zschart::LabelText(label);
    // m is a whole number, so this test picks the same angles as the one for align. The label then
    // sits next to the pie on both sides with the percentage outside it: north - 25% on the right,
    // 25% - north on the left.
    std::wstring const text = m >= 91 && m <= 269 ? r + L"% - " + safe : safe + L" - " + r + L"%";
    out += L"set label " + id + L"\"" + text + L"\" at screen piecenter+(pieradius+0.03)*cos(" + Decimal(m) +
           L"),piecenter+(pieradius+0.03)*sin(" + Decimal(m) + L") " + align + L" front\n";
    ++i;
    start = end;
  }
  // Objects and labels appear only when something is plotted. The constant 2 lies outside the y
  // range of 0 to 1, so its own line stays out of sight.
  out += L"plot 2\n";
  return out;
}

// Joins the enabled plots that have an expression under key into one list; surface selects the 3D
// styling instead of a line kind.
std::wstring zsChartData::Functions(std::wstring const& key, bool surface) const {
  std::wstring clauses;
  for (unsigned i = 0; mData.Exist(L"/Data" + Decimal(i)); ++i) {
    LContainer const plot = LoadXML(get_Plot(i));
    if (!plot.ReadBool(L"/Enabled", false)) continue;
    std::wstring const expression = plot.Read(key, L"");
    if (expression.empty()) continue;
    // Testing the gathered text rather than the index means a skipped first plot leaves no stray
    // comma in front.
    if (!clauses.empty()) clauses += L",";
    clauses += SubstituteExpression(expression);
    if (surface) {
      // Plots are coloured surfaces by default; with the setting off no style is written and the
      // engine's own applies.
      if (plot.ReadBool(L"/Surface", true)) clauses += L" with pm3d";
    } else {
      clauses += GetLineKind(static_cast<int>(plot.ReadLong(L"/Line2DFunc", 0)));
    }
  }
  return clauses;
}

std::wstring zsChartData::get_Func2D() const { return L"plot " + Functions(L"/Func2D", false); }

std::wstring zsChartData::get_Func3D() const { return L"splot " + Functions(L"/Func3D", true); }

// The first plot's script is added as written, with no macro substitution, after the common
// settings. When that plot is disabled only those settings remain.
std::wstring zsChartData::get_Script() const {
  LContainer const plot = LoadXML(get_Plot(0));
  return plot.ReadBool(L"/Enabled", false) ? plot.Read(L"/Script", L"") : std::wstring();
}
