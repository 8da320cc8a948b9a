#pragma once

// SQLite databases made by the sqlite3 command-line tool from SQL text, a
// reader for what the tool itself says about them, and what the tests of
// the sources read them with.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/TestSupport.h"
#include "interfaces/I_DataSource.h"
#include "host/client/zcClient.h"
#include "host/shared/hkrString.h"
#include "host/shared/hkrValue.h"

namespace zrtest {

// Makes dir/name from the SQL script; empty on failure (reported).
inline std::string MakeSqliteDb(std::string const& dir, std::string const& name, std::string const& sql) {
  std::string const db = dir + "/" + name;
  WriteFile(dir + "/" + name + ".sql", sql);
  CommandResult r = Run("sqlite3 -batch " + db + " < " + dir + "/" + name + ".sql 2>&1");
  EXPECT_EQ(r.status, 0) << r.output;
  return r.status == 0 ? db : std::string();
}

// The tool's answer to a query: rows of cells, NULL as "", separated by
// characters no fixture holds.
inline std::vector<std::vector<std::string>> SqliteRows(std::string const& db, std::string const& query) {
  std::string const sql = db + ".query.sql";
  WriteFile(sql, ".separator \"\\037\" \"\\036\"\n" + query + ";\n");
  CommandResult r = Run("sqlite3 -batch " + db + " < " + sql);
  EXPECT_EQ(r.status, 0) << r.output;
  return SplitRows(r.output, '\036', '\037');
}

inline std::string Utf8(hkr::String const& s) { return s.toUTF8(); }

inline std::string TextOf(hkr::smart_ptr<hkr::I_Value> const& v) { return v ? v->get_String(-1).toUTF8() : "<none>"; }

// A test over one database the sqlite3 tool makes from SQL text in a fresh
// folder; the servers a test registers go again after it.
class SqliteSourceTest : public ::testing::Test {
 protected:
  SqliteSourceTest(char const* name, char const* sql) : mName(name), mSql(sql) {}
  void SetUp() override {
    ZR_REQUIRE_TOOL("sqlite3");
    dir = TempDir();
    db = MakeSqliteDb(dir, mName, mSql);
    ASSERT_FALSE(db.empty());
  }
  void TearDown() override { hkr::zclient::UnregisterAllServers(); }

  std::string dir, db;

 private:
  char const* mName;
  char const* mSql;
};

// The source's client-side random cursor for the query.
inline hkr::smart_ptr<hkr::zsql::I_DataSourceCursor> Select(
    hkr::smart_ptr<hkr::zsql::I_DataSource> const& source, std::string const& query,
    hkr::smart_ptr<hkr::zsql::BindList> binds = hkr::smart_ptr<hkr::zsql::BindList>(),
    hkr::zsql::ELockType lockType = hkr::zsql::kReadOnly) {
  return source->SqlSelect(hkr::String(query.c_str()), hkr::zsql::kClientSide, lockType, hkr::zsql::kRandom, binds);
}

// The bytes in upper-case hexadecimal, as the sqlite3 tool's hex() gives them.
inline std::string HexBytes(std::vector<char> const& bytes) {
  static char const digits[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(bytes.size() * 2);
  for (char b : bytes) {
    out += digits[(static_cast<unsigned char>(b) >> 4) & 15];
    out += digits[static_cast<unsigned char>(b) & 15];
  }
  return out;
}

}  // namespace zrtest
