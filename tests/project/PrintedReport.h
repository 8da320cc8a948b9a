#pragma once

// A layout that prints chosen columns of its cursor, and what independent
// tools (qpdf, pdfinfo, pdftotext) read from a report printed to PDF.
#include <sstream>
#include <string>
#include <vector>

#include "ProjectFixture.h"
#include "report/ReportFixture.h"

namespace zrtest {

using hkr::zsql::I_ZReportEx;

// A layout whose body prints the columns side by side, 50 mm apart, one
// record per 5 mm (the band's bar is 16 pixels high, its fields lie below it,
// down to the report's end); it names its query document when given.
inline std::wstring LayoutXml(std::wstring const& queryId = L"", std::vector<std::wstring> const& columns = {L"name"}) {
  std::wstring xml = L"<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<properties>";
  if (!queryId.empty()) xml += L"<queryID value=\"" + queryId + L"\"/>";
  xml += LR"(<Controls><a><Type value="reportbody"/><Properties><name value="body"/><position value="0;0"/><size value="800;16"/></Properties></a>)";
  for (size_t i = 0; i < columns.size(); ++i) {
    std::wstring const n = std::to_wstring(i);
    xml += L"<f" + n + LR"(><Type value="field"/><Properties><name value="fld)" + n + LR"("/><field value=")" +
           columns[i] + LR"("/><position value=")" + std::to_wstring(10 + 200 * i) +
           LR"(;18"/><size value="190;15"/></Properties></f)" + n + L">";
  }
  return xml + LR"(<rep><Type value="report"/><Properties><name value="R"/><size value="800;36"/></Properties></rep></Controls></properties>)";
}

// What independent tools read from a report printed to PDF: whether qpdf
// accepts the file, its page count, and its text lines with the blanks
// between cells collapsed.
struct Printed {
  bool valid = false;
  unsigned int pages = 0;
  std::vector<std::string> lines;
};

inline Printed PrintPdf(I_ZReportEx& report, std::string const& path) {
  report.PrintToDisk(hkr::CreateDiskLocation(path.c_str()), hkr::kPrintPDF, 0, 0);
  Printed printed;
  printed.valid = Run("qpdf --check '" + path + "' >/dev/null 2>&1").status == 0;
  std::string const info = Run("pdfinfo '" + path + "'").output;
  size_t const at = info.find("Pages:");
  if (at != std::string::npos) printed.pages = static_cast<unsigned int>(std::stoul(info.substr(at + 6)));
  std::istringstream text(Run("pdftotext -layout '" + path + "' -").output);
  for (std::string line; std::getline(text, line);) {
    std::istringstream words(line);
    std::string word, joined;
    while (words >> word) joined += (joined.empty() ? "" : " ") + word;
    if (!joined.empty()) printed.lines.push_back(joined);
  }
  return printed;
}

// Rows as lines of cells joined by one blank, as the printed text reads.
inline std::vector<std::string> LinesOf(Rows const& rows) {
  std::vector<std::string> lines;
  for (auto const& row : rows) {
    std::string line;
    for (auto const& cell : row) line += (line.empty() ? "" : " ") + cell;
    lines.push_back(line);
  }
  return lines;
}

}  // namespace zrtest
