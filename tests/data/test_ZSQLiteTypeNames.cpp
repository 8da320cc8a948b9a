/*
 * Checks how declared SQLite column types become numeric field type codes. Some names must match
 * whole, in either case, and other text is judged by the words inside it.
 */
#include <gtest/gtest.h>

#include "data/ZSQLiteTypeNames.h"

namespace {

// "DATE" gives 16, yet "DATE TIME" gives 24: a date word inside longer text does not count.
TEST(GetTypeByName, NamesAndAffinityWords) {
  struct {
    wchar_t const* declared;
    uint32_t code;
  } const cases[] = {
      {L"INTEGER", 8},   {L"BIGINT", 8},       {L"VARCHAR(20)", 24}, {L"DATETIME", 18},
      {L"DATE", 16},     {L"TIMESTAMP", 24},   {L"DECIMAL(10,2)", 24}, {L"FLOAT", 13},
      {L"BOOL", 24},     {L"boolean", 2},      {L"", 23},            {L"BLOB", 23},
      {L"Double", 13},   {L"REAL", 13},        {L"numeric", 24},     {L"TEXT", 24},
      {L"CLOB", 24},     {L"NCHAR(5)", 24},    {L"LONGBLOB", 23},    {L"DOUBLE PRECISION", 13},
      // "int" wins over the later words, as in SQLite's own affinity rules.
      {L"POINT", 8},     {L"DATE TIME", 24},
  };
  for (auto const& c : cases)
    EXPECT_EQ(hkr::zsql::GetTypeByName(c.declared), c.code) << testing::PrintToString(std::wstring(c.declared));
}

}  // namespace
