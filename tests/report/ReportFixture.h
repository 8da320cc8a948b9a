#pragma once

// Reports made from layout text over an SQLite database that the sqlite3
// tool builds, and a scripted data source for the failures a real one
// rarely gives.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "data/SqliteFixture.h"
#include "data/ZDataSourceFactories.h"
#include "host/shared/hkrRefCounted.h"
#include "report/ZReport.h"

namespace zrtest {

using Rows = std::vector<std::vector<std::string>>;

// Items with a column whose name holds a double quote.
inline char const kItemsScript[] =
    "CREATE TABLE items(id INTEGER, cat TEXT, name TEXT, qty INTEGER, \"we\"\"ird\" TEXT);\n"
    "INSERT INTO items VALUES (1, 'b', 'nut', 3, 'z');\n"
    "INSERT INTO items VALUES (2, 'a', 'bolt', 1, 'y');\n"
    "INSERT INTO items VALUES (3, 'b', 'axle', 5, 'x');\n"
    "INSERT INTO items VALUES (4, 'c', 'gear', 2, 'w');\n"
    "INSERT INTO items VALUES (5, 'a', 'cog', 4, 'v');\n"
    "INSERT INTO items VALUES (6, 'b', 'pin', 2, 'u');\n";

// Every row of the cursor, each column's text, from the first record on.
inline Rows RowsOf(hkr::zsql::I_DataSourceCursor& cursor) {
  Rows rows;
  for (bool ok = cursor.FirstRecord(); ok; ok = cursor.NextRecord()) {
    std::vector<std::string> row;
    for (unsigned int c = 0; c < cursor.get_ColumnCount(); ++c) row.push_back(TextOf(cursor.get_ColumnValue(c)));
    rows.push_back(row);
  }
  return rows;
}

inline std::vector<std::string> ColumnNamesOf(hkr::zsql::I_DataSourceCursor& cursor) {
  std::vector<std::string> names;
  for (unsigned int c = 0; c < cursor.get_ColumnCount(); ++c) names.push_back(cursor.get_ColumnName(c).toUTF8());
  return names;
}

inline std::string Utf8(std::wstring const& text) { return hkr::String(text).toUTF8(); }

// A property tree's XML put inside a double-quoted attribute value: the form
// in which a layout stores "^groups", "^sort" and "^cond".
inline std::wstring Nested(std::wstring const& xml) {
  std::wstring out;
  for (wchar_t c : xml) {
    switch (c) {
      case L'<': out += L"&lt;"; break;
      case L'>': out += L"&gt;"; break;
      case L'&': out += L"&amp;"; break;
      case L'"': out += L"&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

// A layout: the scale values, then the items inside "/Controls".
inline std::wstring Layout(std::wstring const& items, std::wstring const& head = L"") {
  return L"<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<properties>" + head + L"<Controls>" + items +
         L"</Controls></properties>\n";
}

// The recorded drawing of the pages, as the report's buffer gives it.
inline std::string RecordedPages(ZReport& report, unsigned first, unsigned last) {
  void* buffer = nullptr;
  unsigned int size = 0;
  report.PrintToBuffer(buffer, size, hkr::kPrintMetaFile, first, last);
  std::string text(static_cast<char const*>(buffer), size);
  report.ReleaseBuffer(buffer);
  return text;
}

// A database made by the sqlite3 tool from a script (the items table when
// none is given), and a data source over it.
class SqliteReportTest : public testing::Test {
 protected:
  explicit SqliteReportTest(char const* file = "items.db", char const* script = kItemsScript)
      : mFile(file), mScript(script) {}

  void SetUp() override {
    ZR_REQUIRE_TOOL("sqlite3");
    mDir = TempDir();
    ASSERT_FALSE(mDir.empty());
    mDb = MakeSqliteDb(mDir, mFile, mScript);
    ASSERT_FALSE(mDb.empty());
    mSource = hkr::zsql::Create_DataSource_SQLite(hkr::String(mDb.c_str()));
    ASSERT_TRUE(mSource);
  }

  hkr::smart_ptr<hkr::zsql::I_DataSourceCursor> Select(std::wstring const& query) {
    return mSource->SqlSelect(hkr::String(query), hkr::zsql::kClientSide, hkr::zsql::kReadOnly, hkr::zsql::kRandom,
                              hkr::smart_ptr<hkr::zsql::BindList>());
  }

  // A top report over the query's cursor.
  hkr::smart_ptr<ZReport> MakeReport(std::wstring const& layout,
                                     std::wstring const& query = L"select id, cat, name, qty from items") {
    hkr::smart_ptr<hkr::zsql::I_DataSourceCursor> cursor = Select(query);
    EXPECT_TRUE(cursor);
    return hkr::smart_ptr<ZReport>(new ZReport(nullptr, cursor, LT::LString(layout), nullptr));
  }

  // What the sqlite3 tool answers for the query text.
  Rows ToolRows(std::wstring const& query) { return SqliteRows(mDb, Utf8(query)); }

  char const* mFile;
  char const* mScript;
  std::string mDir;
  std::string mDb;
  hkr::smart_ptr<hkr::zsql::I_DataSource> mSource;
};

// A data source whose queries fail as the test says, and its cursor: fixed
// columns, no rows.
class ScriptedSource final : public hkr::RefCounted<hkr::zsql::I_DataSource> {
 public:
  std::function<void()> mFailure;  // thrown from SqlSelect; none: a new cursor
  int mSelects = 0;
  std::vector<std::wstring> mQueries;  // every query asked for, in order

  void* QueryInterface(unsigned int) const override { return nullptr; }
  LT::LString const& get_DatabaseName() const override { return mName; }
  wchar_t get_QuoteChar() const override { return L'`'; }
  bool get_ExpressionEngineZelkor() const override { return false; }
  LT::LString GetBindName(unsigned long index) const override { return L"?" + std::to_wstring(index + 1); }
  hkr::zsql::I_ZReportEx* GetParentReport() const override { return mParent; }
  void SetParentReport(hkr::zsql::I_ZReportEx* report) override { mParent = report; }
  hkr::smart_ptr<hkr::zsql::I_DataSourceCursor> SqlSelect(hkr::String const& query, hkr::zsql::ECursorLocation,
                                                          hkr::zsql::ELockType, hkr::zsql::ECursorDirection,
                                                          hkr::smart_ptr<hkr::zsql::BindList>) override;

 private:
  ~ScriptedSource() override = default;
  LT::LString mName = L"scripted";
  hkr::zsql::I_ZReportEx* mParent = nullptr;
};

class ScriptedCursor final : public hkr::RefCounted<hkr::zsql::I_DataSourceCursor> {
 public:
  ScriptedCursor(ScriptedSource* source, hkr::String query, std::vector<std::wstring> columns)
      : mSource(source), mQuery(std::move(query)), mColumns(std::move(columns)) {}

  bool mValueThrows = false;

  void* QueryInterface(unsigned int) const override { return nullptr; }
  unsigned int get_ColumnCount() const override { return static_cast<unsigned int>(mColumns.size()); }
  unsigned int get_ColumnDataSize(unsigned int) const override { return 0; }
  int get_ColumnIndex(hkr::String const& name) const override {
    for (size_t i = 0; i < mColumns.size(); ++i)
      if (mColumns[i] == name.toWString()) return static_cast<int>(i);
    return -1;
  }
  hkr::String get_ColumnName(unsigned int c) const override {
    return c < mColumns.size() ? hkr::String(mColumns[c]) : hkr::String();
  }
  unsigned int get_ColumnType(unsigned int) const override { return 0; }
  hkr::smart_ptr<hkr::I_Value> get_ColumnValue(unsigned int) const override {
    if (mValueThrows) throw hkr::xException(0x1234);
    return hkr::smart_ptr<hkr::I_Value>(new hkr::Value_string(hkr::String("v")));
  }
  hkr::zsql::ECursorDirection get_CursorDirection() const override { return hkr::zsql::kForwardOnly; }
  hkr::zsql::ECursorLocation get_CursorLocation() const override { return hkr::zsql::kServerSide; }
  hkr::zsql::ELockType get_CursorLockType() const override { return hkr::zsql::kReadWrite; }
  hkr::smart_ptr<hkr::zsql::I_DataSource> get_DataSource() const override {
    return hkr::smart_ptr<hkr::zsql::I_DataSource>(mSource.get());
  }
  unsigned int get_Position() const override { return 0; }
  void put_Position(unsigned int) override {}
  hkr::String get_Query() const override { return mQuery; }
  unsigned int get_RecordCount() const override { return 0; }
  bool FirstRecord() override { return false; }
  bool NextRecord() override { return false; }
  unsigned int ReadColumnData(unsigned int, char*, unsigned int) override { return 0; }

 private:
  ~ScriptedCursor() override = default;
  hkr::smart_ptr<ScriptedSource> mSource;
  hkr::String mQuery;
  std::vector<std::wstring> mColumns;
};

inline hkr::smart_ptr<hkr::zsql::I_DataSourceCursor> ScriptedSource::SqlSelect(
    hkr::String const& query, hkr::zsql::ECursorLocation, hkr::zsql::ELockType, hkr::zsql::ECursorDirection,
    hkr::smart_ptr<hkr::zsql::BindList>) {
  ++mSelects;
  mQueries.push_back(query.toWString());
  if (mFailure) mFailure();
  return hkr::smart_ptr<hkr::zsql::I_DataSourceCursor>(new ScriptedCursor(this, query, {L"id", L"cat"}));
}

}  // namespace zrtest
