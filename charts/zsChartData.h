#pragma once

// Turns a chart control's description (and, for data charts, the rows of
// its queries) into a plotting script. Data values never reach the command
// text unquoted: rows go into data files, macro values are quoted as
// numbers or strings of the language they land in.
#include <map>
#include <string>
#include <vector>

#include "LT/I_LControl.h"
#include "LT/LContainer.h"
#include "LT/LExport.h"
#include "LT/LString.h"
#include "controls/I_ZControlReport.h"
#include "interfaces/I_DataSource.h"
#include "data/ZQueryBinds.h"

class LT_HIDDEN zsChartData {
 public:
  using QueryTable = std::map<std::wstring, float>;

  // The report may be null (no macros, no log), so may the data source
  // (sample data).
  zsChartData(I_ZControlReport* report, LT::I_LControl const& control,
              hkr::smart_ptr<hkr::zsql::I_DataSource> source);
  virtual ~zsChartData();
  zsChartData(zsChartData const&) = delete;
  zsChartData& operator=(zsChartData const&) = delete;

  std::wstring get_Data() const;
  // The data files made so far; from now on the caller deletes them.
  std::vector<std::wstring> DetachTempFiles() const;

  std::wstring get_Plot(unsigned index) const;
  int get_Type() const;

  void AddLabels(std::wstring& script) const;
  void AddLegend(std::wstring& script) const;
  void AddRanges(std::wstring& script) const;
  void AddData(std::wstring& script) const;

  std::wstring get_Data2D() const;
  std::wstring get_Data2DPie(LT::LContainer& plot) const;
  QueryTable get_QueryData(LT::LContainer& plot) const;
  std::wstring get_Func2D() const;
  std::wstring get_Func3D() const;
  std::wstring get_Script() const;

  // A query with its macros replaced by values as SQL numbers or literals
  // of the given style.
  std::wstring SubstituteQuery(std::wstring const& query, hkr::zsql::ELiteralStyle style) const;
  // An expression with its macros replaced by numbers or string constants.
  std::wstring SubstituteExpression(std::wstring const& expression) const;

 private:
  hkr::smart_ptr<hkr::zsql::I_DataSourceCursor> RunQuery(std::wstring const& query, std::wstring& failure) const;
  void LogFailedQuery(std::wstring const& query, std::wstring const& failure, bool queryFirst) const;
  void WriteDataFile(LT::LString const& name, std::wstring const& query, unsigned plotIndex) const;
  std::wstring Functions(std::wstring const& key, bool surface) const;

  I_ZControlReport* mReport;
  LT::I_LControl const* mControl;
  hkr::smart_ptr<hkr::zsql::I_DataSource> mSource;
  LT::LContainer mData;
  mutable std::vector<std::wstring> mTempFiles;
};

// Clauses of the plotting language; empty when the text is empty or is no
// colour (no font).
LT_HIDDEN std::wstring GetColorGP(std::wstring const& text);
LT_HIDDEN std::wstring GetFontGP(std::wstring const& text);
LT_HIDDEN std::wstring GetLineKind(int kind);
LT_HIDDEN void AddLabel(std::wstring& script, std::wstring const& keyword, LT::LContainer& labels,
                        std::wstring const& section);

// Quoting of outside text for the script and its data files.
namespace zschart {
// A design text inside a double-quoted command string: double quotes become
// single quotes, line breaks blanks.
LT_HIDDEN std::wstring DesignText(std::wstring const& text);
// A data text inside a double-quoted string that the language unescapes:
// also backslashes doubled.
LT_HIDDEN std::wstring LabelText(std::wstring const& text);
// A file name as a single-quoted string: single quotes doubled.
LT_HIDDEN std::wstring QuotedFileName(std::wstring const& name);
// One row of a data file (without its line feed); null entries are
// columns without a value.
LT_HIDDEN std::string DataLine(std::vector<std::wstring const*> const& columns);
// True when the whole text reads as one finite number.
LT_HIDDEN bool IsNumber(std::wstring const& text);
}  // namespace zschart
