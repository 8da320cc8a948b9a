/*
 * Moves a stored MySQL result into column caches while the cursor is constructed, then frees it.
 * CacheData declares the columns from the result's field list, and CacheRecords fetches the rows
 * in blocks and hands them on column by column, BLOB cells as raw bytes and the others through
 * ZTextCells. The cursor owns the result from the moment it is passed in, so SqlSelect frees just
 * the results it gives to no cursor.
 */
#include "data/ZCON_DataSource_MySQLCursor.h"

#include <algorithm>
#include <vector>

#include "data/ZClientMariaDB.h"
#include "data/ZTextCells.h"
#include "interfaces/ELFieldType.h"

namespace hkr {
namespace zsql {

namespace {

// MySQL's number for the binary character set, the mark of bytes that are not text.
unsigned int const kBinaryCharset = 63;

}  // namespace

uint32_t MySQLFieldType(unsigned int type, unsigned int flags, unsigned int charset) {
  switch (type) {
    case MYSQL_TYPE_TINY_BLOB:
    case MYSQL_TYPE_MEDIUM_BLOB:
    case MYSQL_TYPE_LONG_BLOB:
    case MYSQL_TYPE_BLOB:
      // TEXT and BLOB columns share these type numbers. The flag alone does not settle it, as a
      // TEXT column with a binary collation can carry it too; the character set must also be
      // binary.
      return (flags & BINARY_FLAG) && charset == kBinaryCharset ? LT::eFieldType_BLOB : LT::eFieldType_VarChar;
    case MYSQL_TYPE_NEWDECIMAL:
    case MYSQL_TYPE_DECIMAL:
    case MYSQL_TYPE_DOUBLE: return LT::eFieldType_Double;
    case MYSQL_TYPE_TINY:
    case MYSQL_TYPE_SHORT: return LT::eFieldType_Short;
    case MYSQL_TYPE_LONG:
    case MYSQL_TYPE_INT24: return LT::eFieldType_Long;
    case MYSQL_TYPE_FLOAT: return LT::eFieldType_Float;
    case MYSQL_TYPE_TIMESTAMP:
    case MYSQL_TYPE_DATETIME: return LT::eFieldType_DateTime;
    case MYSQL_TYPE_LONGLONG: return LT::eFieldType_LLong;
    case MYSQL_TYPE_DATE:
    case MYSQL_TYPE_NEWDATE: return LT::eFieldType_Date;
    case MYSQL_TYPE_TIME: return LT::eFieldType_Time;
    case MYSQL_TYPE_VARCHAR: return LT::eFieldType_VarChar;
    default: return LT::eFieldType_String;  // enum, set, strings, geometry, year, bit ...
  }
}

ZCON_DataSource_MySQLCursor::ZCON_DataSource_MySQLCursor(smart_ptr<I_DataSource> dataSource, MYSQL* /*handle*/,
                                                         MYSQL_RES* result, String const& query)
    : ZCON_DataSource_Cursor(std::move(dataSource), query), mResult(result) {
  ZLibMariaDB const& my = LibMariaDB();
  // A constructor that throws does not get its destructor run, so the result has to be freed here.
  try {
    CacheData();
  } catch (...) {
    my.mysql_free_result(mResult);
    mResult = nullptr;
    throw;
  }
  my.mysql_free_result(mResult);
  // Cleared so that the destructor does not free the result a second time.
  mResult = nullptr;
}

ZCON_DataSource_MySQLCursor::~ZCON_DataSource_MySQLCursor() {
  if (mResult) LibMariaDB().mysql_free_result(mResult);
}

void ZCON_DataSource_MySQLCursor::CacheData() {
  ZLibMariaDB const& my = LibMariaDB();
  mRecordCount = 0;
  if (!mResult) return;
  // The result's own count: the handle's may already speak of a later
  // statement.
  unsigned int const count = my.mysql_num_fields(mResult);
  MYSQL_FIELD const* fields = my.mysql_fetch_fields(mResult);
  if (count == 0 || !fields) return;
  // Sized before CacheRecords, which takes its column count from here.
  mColumnCache.resize(count);
  for (unsigned int i = 0; i < count; ++i) {
    MYSQL_FIELD const& field = fields[i];
    AddColumn(String(field.name ? field.name : "", static_cast<long>(field.name_length)),
              MySQLFieldType(field.type, field.flags, field.charsetnr));
  }
  CacheRecords();
}

void ZCON_DataSource_MySQLCursor::CacheRecords() {
  ZLibMariaDB const& my = LibMariaDB();
  ZTextCells const cells;
  size_t const columns = mColumnCache.size();
  // The row count is known up front because mysql_store_result has already fetched the whole
  // result.
  size_t const rows = static_cast<size_t>(my.mysql_num_rows(mResult));
  for (size_t c = 0; c < columns; ++c) {
    if (mColumnTypes[c] == LT::eFieldType_BLOB)
      mColumnCache[c].mRaw.reserve(rows);
    else
      mColumnCache[c].Reserve(rows, ZTextCells::IsText(mColumnTypes[c]) ? 0 : rows * ZTextCells::TypicalBytes(mColumnTypes[c]));
  }
  // A block of rows at a time, then column by column: the column's type is
  // looked at once a block. The rows of a stored result stay where they
  // are until it is freed.
  constexpr size_t kBlock = 256;
  MYSQL_ROW block[kBlock];
  // Row after row: the length of row k, column c is at k * columns + c. With 3 columns, row 2,
  // column 1 is at index 7.
  std::vector<unsigned long> blockLengths(kBlock * columns);
  char const* texts[kBlock];
  size_t lengths[kBlock];
  for (bool first = true;; first = false) {
    size_t n = 0;
    for (; n < kBlock; ++n) {
      MYSQL_ROW const row = my.mysql_fetch_row(mResult);
      if (!row) break;
      block[n] = row;
      // Every row: texts are read by their lengths, so zero bytes survive.
      unsigned long const* const rowLengths = my.mysql_fetch_lengths(mResult);
      // The client's length array speaks of the row just fetched, so it is copied before the next
      // fetch replaces it.
      unsigned long* const to = blockLengths.data() + n * columns;
      if (rowLengths)
        std::copy(rowLengths, rowLengths + columns, to);
      else
        std::fill(to, to + columns, 0);
    }
    // Reached when the row count is a multiple of the block size: 512 rows fill two blocks and the
    // third pass finds none. With 300 rows the second block holds 44 and the check at the end
    // stops the loop.
    if (n == 0) break;
    mRecordCount += static_cast<uint32_t>(n);
    for (size_t c = 0; c < columns; ++c) {
      ZColumnCache& cache = mColumnCache[c];
      if (mColumnTypes[c] == LT::eFieldType_BLOB) {
        for (size_t k = 0; k < n; ++k) {
          char const* const cell = block[k][c];
          size_t const length = blockLengths[k * columns + c];
          cache.AppendRaw(cell, length);
        }
        continue;
      }
      for (size_t k = 0; k < n; ++k) {
        // An SQL NULL is a null pointer here, while an empty text has a pointer and length 0, so
        // the pointer must be passed on with the length.
        texts[k] = block[k][c];
        lengths[k] = blockLengths[k * columns + c];
      }
      cells.AppendColumn(cache, mColumnTypes[c], texts, lengths, n);
      // Done once, with the first block's lengths as the sample for the total row count.
      if (first) ZTextCells::ReserveAfterFirstBlock(cache, mColumnTypes[c], lengths, n, rows);
    }
    if (n < kBlock) break;
  }
  // Gives back what the estimates reserved beyond the real need.
  for (ZColumnCache& cache : mColumnCache) cache.ShrinkToFit();
}

}  // namespace zsql
}  // namespace hkr
