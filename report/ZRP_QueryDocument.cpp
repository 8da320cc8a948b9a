/*
 * Names document kinds, splits a packed query into its parts and puts default parameter values
 * into a query text. Both the packed query and the parameter text are loaded as property trees;
 * the latter has a Name and a Value in each group. The functions share no state.
 */
#include "report/ZRP_QueryDocument.h"

#include <map>
#include <utility>
#include <vector>

#include "LT/LContainer.h"

LT::LString const& ItemTypeToString(EZProjectItemKind kind) {
  // Built once, never changed afterwards, so concurrent callers only read.
  static std::map<EZProjectItemKind, LT::LString> const names = {
      {eZProjectItem_Datasource, L"Datasource"}, {eZProjectItem_Font, L"Font"},
      {eZProjectItem_Folder, L"Folder"},         {eZProjectItem_Form, L"Form"},
      {eZProjectItem_Image, L"Image"},           {eZProjectItem_Label, L"Label"},
      {eZProjectItem_PDF, L"PDF"},               {eZProjectItem_Query, L"Query"},
      {eZProjectItem_Report, L"Report"},         {eZProjectItem_Resource, L"Resource"},
      {eZProjectItem_SmartFolder, L"SmartFolder"}, {eZProjectItem_Style, L"Style"},
      {eZProjectItem_System, L"System"},
  };
  auto it = names.find(kind);
  return it != names.end() ? it->second : LT::LString::Empty();
}

void UnPackQuery(LT::LString const& packed, LT::LString& datasource, LT::LString& query, LT::LString& params,
                 LT::LString* diagram) {
  if (packed.empty()) return;
  LT::LContainer doc;
  doc.LoadFromXML(packed);
  datasource = doc.Read(L"/datasource", L"");
  query = doc.Read(L"/query", L"");
  params = doc.Read(L"/params", L"");
  if (diagram) *diagram = doc.Read(L"/diagram", L"");
}

LT::LString QueryApplyDefaultParameters(LT::LString const& query, LT::LString const& params) {
  LT::LContainer doc;
  doc.LoadFromXML(params);
  // (reference text "$P(name)", literal) in group key order.
  std::vector<std::pair<std::wstring, std::wstring>> refs;
  for (std::wstring const& key : doc.get_Groups(LT::eLEntryPath_Full)) {
    // The value O'Neil becomes 'O''Neil', so an apostrophe in a default does not end the literal
    // early.
    std::wstring literal = L"'";
    for (wchar_t c : doc.Read(key + L"Value", L"")) {
      literal += c;
      if (c == L'\'') literal += c;
    }
    literal += L'\'';
    refs.emplace_back(L"$P(" + doc.Read(key + L"Name", L"") + L")", std::move(literal));
  }
  // Without definitions there is nothing to replace, so the text needs no scan.
  if (refs.empty()) return query;

  static std::wstring const kOpen = L"$P(";
  LT::LString result;
  result.reserve(query.size());
  size_t pos = 0;
  while (pos < query.size()) {
    size_t const at = query.std::wstring::find(kOpen, pos);
    if (at == std::wstring::npos) break;
    result.append(query, pos, at - pos);
    auto ref = refs.begin();
    for (; ref != refs.end(); ++ref) {
      // The reference text includes its closing parenthesis, so a parameter named a does not match
      // at $P(ab).
      if (query.compare(at, ref->first.size(), ref->first) == 0) break;
    }
    if (ref != refs.end()) {
      result += ref->second;
      pos = at + ref->first.size();
    } else {
      // Only the opening mark is copied, not the text up to a parenthesis, so in $P($P(a)) the
      // inner reference is still found. Moving past the mark also keeps the loop from finding it
      // again.
      result.append(query, at, kOpen.size());
      pos = at + kOpen.size();
    }
  }
  result.append(query, pos, std::wstring::npos);
  return result;
}
