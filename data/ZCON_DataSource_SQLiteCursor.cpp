/*
 * Turns a prepared and bound SQLite statement into typed column caches. The constructor runs
 * CacheData, which names and types the columns, then CacheRecords, which steps the statement to
 * its end and appends one entry per column for each row, so that the same index in every cache
 * means the same row. The column's declared type decides first how a cell is stored; for dates the
 * cell's own storage class decides too. A failed step does not throw: its text goes to mStepError,
 * which the creator has to check before it uses the rows.
 */
#include "data/ZCON_DataSource_SQLiteCursor.h"

#include <sqlite3.h>

#include <algorithm>

#include "interfaces/ELFieldType.h"
#include "data/ZSQLiteTypeNames.h"
#include "host/shared/hkrDateTime.h"
#include "host/shared/hkrValueDate.h"

namespace hkr {
namespace zsql {

ZCON_DataSource_SQLiteCursor::ZCON_DataSource_SQLiteCursor(smart_ptr<I_DataSource> dataSource,
                                                           sqlite3_stmt* statement, String const& query)
    : ZCON_DataSource_Cursor(std::move(dataSource), query), mStatement(statement) {
  // The destructor does not run for an object whose constructor throws, so the statement, owned
  // since the call, is finalized here.
  try {
    CacheData();
  } catch (...) {
    sqlite3_finalize(mStatement);
    throw;
  }
}

ZCON_DataSource_SQLiteCursor::~ZCON_DataSource_SQLiteCursor() { sqlite3_finalize(mStatement); }

void ZCON_DataSource_SQLiteCursor::CacheData() {
  mRecordCount = 0;
  if (!mStatement) return;
  int const count = sqlite3_column_count(mStatement);
  if (count <= 0) return;
  mColumnCache.resize(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    char const* name = sqlite3_column_name(mStatement, i);
    char const* declared = sqlite3_column_decltype(mStatement, i);
    uint32_t type = LT::eFieldType_String;  // expression columns have no declared type
    if (declared) {
      LT::LString text;
      type = GetTypeByName(text.fromUtf8(declared));
    }
    AddColumn(String(name ? name : ""), type);
  }
  CacheRecords();
}

void ZCON_DataSource_SQLiteCursor::CacheRecords() {
  // The current format with its date part fixed to year-month-day and '-', so the 03 in
  // "2001-03-05" is the month whatever order the current format has.
  DTFormat format = GetCurrentDateTimeFormat();
  format.mDateOrder = kDateOrderYMD;
  format.mDateSep = '-';

  size_t const columns = mColumnCache.size();
  int rc;
  while ((rc = sqlite3_step(mStatement)) == SQLITE_ROW) {
    ++mRecordCount;
    for (size_t c = 0; c < columns; ++c) {
      int const i = static_cast<int>(c);
      ZColumnCache& cache = mColumnCache[c];
      uint32_t const type = mColumnTypes[c];
      if (type == LT::eFieldType_BLOB) {
        // The blob pointer first: asking for the size afterwards does not
        // convert the cell.
        auto const* bytes = static_cast<char const*>(sqlite3_column_blob(mStatement, i));
        int const size = sqlite3_column_bytes(mStatement, i);
        cache.AppendRaw(bytes, size > 0 ? static_cast<std::size_t>(size) : 0);
        continue;
      }
      if (type == LT::eFieldType_DateTime) {
        // Asked before any text is read, because SQLite leaves the storage type undefined once a
        // cell has been converted. NULL, real and blob cells match neither branch and go on to the
        // text reading below.
        int const storage = sqlite3_column_type(mStatement, i);
        if (storage == SQLITE_INTEGER) {
          cache.AppendDateTime(PackUnixTime(sqlite3_column_int64(mStatement, i)));
          continue;
        }
        if (storage == SQLITE_TEXT) {
          auto const* text = reinterpret_cast<char const*>(sqlite3_column_text(mStatement, i));
          if (!text) {
            cache.AppendNull();
            continue;
          }
          // A text that does not parse leaves date 0: a null value.
          smart_ptr<I_Value> parsed(new Value_datetime());
          Convert_str_datetime_aa_fast(text, format, parsed->get_RawData());
          cache.AppendDateTime(*static_cast<uint64_t const*>(parsed->get_RawData()));
          continue;
        }
      }
      // Most cells are plain ASCII (every number is): read as the UTF-8 the
      // file keeps, without SQLite translating each cell to UTF-16.
      if (auto const* narrow = reinterpret_cast<char const*>(sqlite3_column_text(mStatement, i))) {
        auto const size = static_cast<std::size_t>(sqlite3_column_bytes(mStatement, i));
        // An empty text passes this test as well and is stored as empty text, while a NULL cell
        // gives no pointer and ends at AppendNull below.
        if (std::all_of(narrow, narrow + size, [](char b) { return static_cast<unsigned char>(b) < 0x80; })) {
          cache.AppendASCII(narrow, size);
          continue;
        }
      }
      // This converts the cell inside SQLite, so the narrow pointer must not be used after it.
      auto const* units = static_cast<char16_t const*>(sqlite3_column_text16(mStatement, i));
      if (!units) {
        cache.AppendNull();
        continue;
      }
      // By the byte count, so that a text holding a zero unit stays whole.
      int const bytes = sqlite3_column_bytes16(mStatement, i);
      // Two bytes make one unit: a text of three Cyrillic letters gives 6 bytes and so 3 units.
      cache.AppendText(units, static_cast<std::size_t>(bytes / 2));
    }
  }
  for (ZColumnCache& cache : mColumnCache) cache.ShrinkToFit();
  if (rc != SQLITE_DONE) {
    // Copied at once, since SQLite's text lasts only until a later call on the connection. The
    // rows read before the failure stay cached.
    char const* message = sqlite3_errmsg(sqlite3_db_handle(mStatement));
    mStepError = message && *message ? message : sqlite3_errstr(rc);
  }
}

}  // namespace zsql
}  // namespace hkr
