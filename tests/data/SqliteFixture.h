#pragma once

// SQLite databases made by the sqlite3 command-line tool from SQL text, and
// a reader for what the tool itself says about them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/TestSupport.h"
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
  std::vector<std::vector<std::string>> rows;
  size_t start = 0;
  while (start < r.output.size()) {
    size_t end = r.output.find('\036', start);
    if (end == std::string::npos) end = r.output.size();
    std::string const line = r.output.substr(start, end - start);
    std::vector<std::string> cells;
    size_t s = 0;
    for (;;) {
      size_t e = line.find('\037', s);
      cells.push_back(line.substr(s, e == std::string::npos ? std::string::npos : e - s));
      if (e == std::string::npos) break;
      s = e + 1;
    }
    rows.push_back(cells);
    start = end + 1;
  }
  return rows;
}

inline std::string Utf8(hkr::String const& s) { return s.toUTF8(); }

inline std::string TextOf(hkr::smart_ptr<hkr::I_Value> const& v) { return v ? v->get_String(-1).toUTF8() : "<none>"; }

}  // namespace zrtest
