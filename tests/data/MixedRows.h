#pragma once

// A table of many rows of mixed kinds (integer, numeric, text, date,
// timestamp with and without milliseconds, boolean, and texts and integers
// that are NULL every few rows), read back through a cursor as texts and as
// values, twice over, with the first row's values kept by the reader all the
// while: what each cell must read as is worked out here from the row
// number, so the servers' own texts are not needed.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "interfaces/I_DataSource.h"
#include "host/shared/hkrValue.h"

namespace zrtest {

constexpr int kMixedRows = 300;

// id x; amount x / 4; name 'customer x'; day 2015-01-01 + x days; stamp
// 2015-10-16 00:00:00 + 17x seconds, plus half a second on odd rows; flag
// x % 3 = 0; note 'note x % 97', NULL when x % 4 = 0; qty x % 1000, NULL
// when x % 5 = 0.
inline std::vector<std::string> MixedRowTexts(int x) {
  using namespace std::chrono;
  char day[16], stamp[40];
  year_month_day const d{sys_days{year{2015} / January / 1} + days{x}};
  std::snprintf(day, sizeof day, "%04d-%02u-%02u", static_cast<int>(d.year()), static_cast<unsigned>(d.month()),
                static_cast<unsigned>(d.day()));
  sys_seconds const s = sys_days{year{2015} / October / 16} + seconds{17 * x};
  year_month_day const sd{floor<days>(s)};
  hh_mm_ss const t{s - floor<days>(s)};
  std::snprintf(stamp, sizeof stamp, "%04d-%02u-%02u %02d:%02d:%02d%s", static_cast<int>(sd.year()),
                static_cast<unsigned>(sd.month()), static_cast<unsigned>(sd.day()), static_cast<int>(t.hours().count()),
                static_cast<int>(t.minutes().count()), static_cast<int>(t.seconds().count()), x % 2 ? ".500" : "");
  std::string amount = std::to_string(x / 4);
  if (x % 4) amount += x % 4 == 2 ? ".5" : x % 4 == 1 ? ".25" : ".75";
  return {std::to_string(x), amount, "customer " + std::to_string(x), day, stamp, x % 3 == 0 ? "1" : "0",
          x % 4 == 0 ? "" : "note " + std::to_string(x % 97), x % 5 == 0 ? "" : std::to_string(x % 1000)};
}

// Reads the cursor over the table (columns in the order above, rows by id)
// and checks every cell; `types` are the field type codes the cursor must
// report, `numbers` says whether id, amount and qty are number values.
inline void ExpectMixedRows(hkr::smart_ptr<hkr::zsql::I_DataSourceCursor> const& cursor,
                            std::vector<uint32_t> const& types, bool numbers) {
  ASSERT_TRUE(cursor);
  ASSERT_EQ(cursor->get_ColumnCount(), 8u);
  for (uint32_t c = 0; c < 8; ++c) EXPECT_EQ(cursor->get_ColumnType(c), types[c]) << c;
  ASSERT_EQ(cursor->get_RecordCount(), static_cast<uint32_t>(kMixedRows));
  std::vector<hkr::smart_ptr<hkr::I_Value>> kept;
  for (int pass = 0; pass < 2; ++pass) {
    ASSERT_TRUE(cursor->FirstRecord());
    for (int x = 1; x <= kMixedRows; ++x, cursor->NextRecord()) {
      std::vector<std::string> const want = MixedRowTexts(x);
      for (uint32_t c = 0; c < 8; ++c) {
        SCOPED_TRACE("pass " + std::to_string(pass) + " row " + std::to_string(x) + " column " + std::to_string(c));
        hkr::smart_ptr<hkr::I_Value> const value = cursor->get_ColumnValue(c);
        EXPECT_EQ(cursor->get_ColumnValue(c).get(), value.get());
        EXPECT_EQ(value->get_IsNull(), want[c].empty());
        EXPECT_EQ(value->get_String().toUTF8(), want[c]);
        if (numbers && !want[c].empty() && (c == 0 || c == 7)) {
          EXPECT_EQ(value->get_LLong(), std::stoll(want[c]));
        }
        if (numbers && c == 1) {
          EXPECT_EQ(value->get_Double(), x / 4.0);
        }
        if (x == 1 && pass == 0) kept.push_back(value);
      }
    }
  }
  std::vector<std::string> const first = MixedRowTexts(1);
  for (uint32_t c = 0; c < 8; ++c) EXPECT_EQ(kept[c]->get_String().toUTF8(), first[c]) << "kept value " << c;
}

}  // namespace zrtest
