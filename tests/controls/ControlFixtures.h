#pragma once

// Stand-ins for the report and the host that the control tests build on: a
// report that records its log and hands out a real SQLite cursor, and a
// host control over a plain property map.
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "LT/LControl.h"
#include "controls/I_ZControlReport.h"
#include "LT/zsControlProperties.h"
#include "interfaces/I_DataSource.h"
#include "data/SqliteFixture.h"
#include "data/ZDataSourceFactories.h"
#include "report/ZDetachedReport.h"
#include "tests/common/MapControl.h"

namespace zrtest {

// Property texts as a layout gives them.
inline PropertyMap Props(std::vector<std::pair<std::wstring, std::wstring>> const& items) {
  PropertyMap m;
  for (auto const& [name, text] : items) m.emplace(name, LT::LSceneProperty(text));
  return m;
}

class StubReport final : public ZDetachedReport {
 public:
  std::vector<std::pair<unsigned, std::wstring>> mEntries;
  hkr::smart_ptr<hkr::zsql::I_DataSourceCursor> mCursor;
  int mRecordIndex = -1;

  void Log(LT::ELLogFlags flags, std::wstring const& text) override { mEntries.emplace_back(flags, text); }
  hkr::zsql::I_DataSourceCursor* get_DataCursorPtr() const override { return mCursor.get(); }
  int get_RecordIndex() const override { return mRecordIndex; }
};

// The cursor of a query over a database the sqlite3 tool made from the
// script; moved to its first record.
inline hkr::smart_ptr<hkr::zsql::I_DataSourceCursor> SqliteCursor(std::string const& script,
                                                                   std::string const& query) {
  std::string const dir = TempDir();
  std::string const db = MakeSqliteDb(dir, "controls.db", script);
  if (db.empty()) return {};
  hkr::smart_ptr<hkr::zsql::I_DataSource> source = hkr::zsql::Create_DataSource_SQLite(hkr::String(db.c_str()));
  hkr::smart_ptr<hkr::zsql::I_DataSourceCursor> cursor =
      source->SqlSelect(hkr::String(query.c_str()), hkr::zsql::kClientSide, hkr::zsql::kReadOnly,
                        hkr::zsql::kRandom, hkr::smart_ptr<hkr::zsql::BindList>());
  if (cursor) cursor->FirstRecord();
  return cursor;
}

}  // namespace zrtest
