/*
 * Turns a SQLite column's declared type into a field type code in two steps: TypeNameOf reduces
 * the declaration to one canonical spelling, and GetTypeByName looks that spelling up in
 * gFieldTypes.
 */
#include "data/ZSQLiteTypeNames.h"

#include "interfaces/ELFieldType.h"

namespace hkr {
namespace zsql {

LT::LString const gConvertLower[9] = {L"blob",    L"boolean", L"date", L"datetime", L"double",
                                      L"integer", L"numeric", L"real", L"text"};
LT::LString const gConvertNormal[9] = {L"BLOB",    L"Boolean", L"Date", L"DateTime", L"Double",
                                       L"Integer", L"Numeric", L"Real", L"Text"};
std::map<LT::LString, uint32_t> const gFieldTypes = {
    {L"BLOB", LT::eFieldType_BLOB},       {L"Boolean", LT::eFieldType_Boolean},
    {L"Date", LT::eFieldType_Date},       {L"DateTime", LT::eFieldType_DateTime},
    {L"Double", LT::eFieldType_Double},   {L"Integer", LT::eFieldType_Long},
    {L"Numeric", LT::eFieldType_Text},    {L"Real", LT::eFieldType_Double},
    {L"Text", LT::eFieldType_Text},
};
LT::LString const gStrBlob = L"BLOB";
LT::LString const gStrInt = L"Integer";
LT::LString const gStrNumeric = L"Numeric";
LT::LString const gStrReal = L"Real";
LT::LString const gStrText = L"Text";

namespace {

LT::LString const& TypeNameOf(LT::LString const& declared) {
  LT::LString const lower = declared.toLower();
  // Whole names go first: Boolean, Date and DateTime contain none of the words tested below and
  // would end as Numeric.
  for (int i = 0; i < 9; ++i)
    if (lower == gConvertLower[i]) return gConvertNormal[i];
  auto has = [&lower](wchar_t const* word) { return lower.find(word) >= 0; };
  // The order decides when several words occur: "FLOATING POINT" holds "int", so it becomes
  // Integer (code 8) before "floa" is tried.
  if (has(L"int")) return gStrInt;
  if (has(L"char") || has(L"clob") || has(L"text")) return gStrText;
  if (has(L"blob") || lower.empty()) return gStrBlob;
  if (has(L"real") || has(L"floa") || has(L"doub")) return gStrReal;
  return gStrNumeric;
}

}  // namespace

uint32_t GetTypeByName(LT::LString const& declared) {
  // Every name TypeNameOf returns is a key here; one respelled on one side only would fall back to
  // text.
  auto it = gFieldTypes.find(TypeNameOf(declared));
  return it == gFieldTypes.end() ? LT::eFieldType_Text : it->second;
}

}  // namespace zsql
}  // namespace hkr
