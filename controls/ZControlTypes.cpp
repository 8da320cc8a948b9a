/*
 * Translates layout type names to codes and codes to display names, both from one table of rows.
 * Each function builds its own map on its first call and afterwards only searches it. A miss is an
 * ordinary result, 8000 or the shared empty text, which callers have to expect.
 */
#include "controls/ZControlTypes.h"

#include <map>

namespace {

// The name is the search key; the display text is only handed out, so it may hold spaces, as
// "group footer" does for "groupfooter".
struct ControlTypeRow {
  unsigned long code;
  wchar_t const* name;
  wchar_t const* display;
};

// Names stay in lower case: the factory's second try lower-cases what it looks for, so a capital
// here would defeat it. The order of rows has no effect.
ControlTypeRow const gControlTypes[] = {
    {eZControl_BarCode, L"barcode", L"barcode"},
    {eZControl_Break, L"break", L"break"},
    {eZControl_Button, L"button", L"button"},
    {eZControl_Chart, L"chart", L"chart"},
    {eZControl_Circle, L"circle", L"circle"},
    {eZControl_ColumnFooter, L"columnfooter", L"column footer"},
    {eZControl_ColumnHeader, L"columnheader", L"column header"},
    {eZControl_Expression, L"expression", L"expression"},
    {eZControl_Field, L"field", L"field"},
    {eZControl_FieldBool, L"fieldbool", L"boolean field"},
    {eZControl_FieldPicture, L"fieldpict", L"picture field"},
    {eZControl_Form, L"form", L"form"},
    {eZControl_GroupFooter, L"groupfooter", L"group footer"},
    {eZControl_GroupHeader, L"groupheader", L"group header"},
    {eZControl_HTML, L"html", L"html"},
    {eZControl_Label, L"label", L"label"},
    {eZControl_Line, L"line", L"line"},
    {eZControl_PageFooter, L"pagefooter", L"page footer"},
    {eZControl_PageHeader, L"pageheader", L"page header"},
    {eZControl_Panel, L"panel", L"panel"},
    {eZControl_Picture, L"picture", L"picture"},
    {eZControl_Rect, L"rect", L"rect"},
    {eZControl_Report, L"report", L"report"},
    {eZControl_ReportBody, L"reportbody", L"report body"},
    {eZControl_ReportHeader, L"reportheader", L"report header"},
    {eZControl_ReportLabel, L"reportlabel", L"report label"},
    {eZControl_ReportFooter, L"reportfooter", L"report footer"},
    {eZControl_Shape, L"shape", L"shape"},
    {eZControl_SubReport, L"subreport", L"subreport"},
    {eZControl_Summary, L"summary", L"summary"},
};

}  // namespace

unsigned long GetControlTypeByTypeName(LT::LString const& name) {
  // Built once, guarded by the language's one-time initialisation; only
  // read afterwards.
  static std::map<LT::LString, unsigned long> const byName = [] {
    std::map<LT::LString, unsigned long> m;
    // emplace keeps the first row of a repeated key, so a second row with the same name would be
    // ignored without notice.
    for (ControlTypeRow const& row : gControlTypes) m.emplace(row.name, row.code);
    return m;
  }();
  auto it = byName.find(name);
  return it == byName.end() ? static_cast<unsigned long>(eZControl_Unknown) : it->second;
}

// 8011 gives "picture field"; 8000 and 8016 have no row and give the empty text.
LT::LString const& GetControlDisplayTypeNameByType(unsigned long code) {
  static std::map<unsigned long, LT::LString> const byCode = [] {
    std::map<unsigned long, LT::LString> m;
    for (ControlTypeRow const& row : gControlTypes) m.emplace(row.code, row.display);
    return m;
  }();
  auto it = byCode.find(code);
  return it == byCode.end() ? LT::LString::Empty() : it->second;
}
