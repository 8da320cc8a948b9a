#include "data/ZCON_DataSource_MySQLCursor.h"

#include <mysql.h>

#include "interfaces/ELFieldType.h"
#include "data/ZTextCells.h"

namespace hkr {
namespace zsql {

namespace {

unsigned int const kBinaryCharset = 63;

}  // namespace

uint32_t MySQLFieldType(unsigned int type, unsigned int flags, unsigned int charset) {
  switch (type) {
    case MYSQL_TYPE_TINY_BLOB:
    case MYSQL_TYPE_MEDIUM_BLOB:
    case MYSQL_TYPE_LONG_BLOB:
    case MYSQL_TYPE_BLOB:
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
  try {
    CacheData();
  } catch (...) {
    mysql_free_result(mResult);
    mResult = nullptr;
    throw;
  }
  mysql_free_result(mResult);
  mResult = nullptr;
}

ZCON_DataSource_MySQLCursor::~ZCON_DataSource_MySQLCursor() {
  if (mResult) mysql_free_result(mResult);
}

void ZCON_DataSource_MySQLCursor::CacheData() {
  mRecordCount = 0;
  if (!mResult) return;
  // The result's own count: the handle's may already speak of a later
  // statement.
  unsigned int const count = mysql_num_fields(mResult);
  MYSQL_FIELD const* fields = mysql_fetch_fields(mResult);
  if (count == 0 || !fields) return;
  mColumnCache.resize(count);
  for (unsigned int i = 0; i < count; ++i) {
    MYSQL_FIELD const& field = fields[i];
    AddColumn(String(field.name ? field.name : "", static_cast<long>(field.name_length)),
              MySQLFieldType(field.type, field.flags, field.charsetnr));
  }
  CacheRecords();
}

void ZCON_DataSource_MySQLCursor::CacheRecords() {
  ZTextCells const cells;
  size_t const columns = mColumnCache.size();
  size_t const rows = static_cast<size_t>(mysql_num_rows(mResult));
  for (size_t c = 0; c < columns; ++c) {
    if (mColumnTypes[c] == LT::eFieldType_BLOB)
      mColumnCache[c].mRaw.reserve(rows);
    else
      mColumnCache[c].Reserve(rows, ZTextCells::IsText(mColumnTypes[c]) ? 0 : rows * ZTextCells::TypicalBytes(mColumnTypes[c]));
  }
  while (MYSQL_ROW row = mysql_fetch_row(mResult)) {
    ++mRecordCount;
    // Every row: texts are read by their lengths, so zero bytes survive.
    unsigned long const* lengths = mysql_fetch_lengths(mResult);
    for (size_t c = 0; c < columns; ++c) {
      ZColumnCache& cache = mColumnCache[c];
      char const* cell = row[c];
      size_t const length = lengths ? lengths[c] : 0;
      if (mColumnTypes[c] == LT::eFieldType_BLOB) {
        if (cell && length)
          cache.mRaw.emplace_back(cell, cell + length);
        else
          cache.mRaw.emplace_back();
        continue;
      }
      if (cell)
        cells.Append(cache, mColumnTypes[c], cell, length);
      else
        cache.AppendNull();
    }
  }
  for (ZColumnCache& cache : mColumnCache) cache.ShrinkToFit();
}

}  // namespace zsql
}  // namespace hkr
