#include "data/ZCON_DataSource_ODBCCursor.h"

#include "data/ZCON_DataSource_ODBC.h"
#include "data/ZClientODBC.h"
#include "interfaces/ELFieldType.h"

namespace hkr {
namespace zsql {

namespace {

bool Succeeded(SQLRETURN rc) { return rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO; }

bool IsFloatingType(uint32_t type) {
  return type == LT::eFieldType_Float || type == LT::eFieldType_Double || type == 14;
}

}  // namespace

uint32_t ODBCFieldType(short sqlType) {
  switch (sqlType) {
    case SQL_GUID: return LT::eFieldType_GUID;
    case SQL_BIT: return LT::eFieldType_Boolean;
    case SQL_TINYINT: return LT::eFieldType_Byte;
    case SQL_BIGINT: return LT::eFieldType_LLong;
    case SQL_LONGVARBINARY: return LT::eFieldType_BLOB;
    case SQL_VARBINARY: return LT::eFieldType_VarBinary;
    case SQL_BINARY: return LT::eFieldType_Binary;
    case SQL_LONGVARCHAR: return LT::eFieldType_Text;
    case SQL_NUMERIC:
    case SQL_DECIMAL:
    case SQL_INTEGER: return LT::eFieldType_Long;
    case SQL_SMALLINT: return LT::eFieldType_Short;
    case SQL_FLOAT:
    case SQL_DOUBLE: return LT::eFieldType_Double;
    case SQL_REAL: return LT::eFieldType_Float;
    case SQL_VARCHAR: return LT::eFieldType_VarChar;
    case SQL_TYPE_DATE: return LT::eFieldType_Date;
    case SQL_TYPE_TIME: return LT::eFieldType_Time;
    case SQL_TYPE_TIMESTAMP: return LT::eFieldType_DateTime;
    default: return LT::eFieldType_String;
  }
}

ZCON_DataSource_ODBCCursor::ZCON_DataSource_ODBCCursor(smart_ptr<I_DataSource> dataSource, void* statement,
                                                       String const& query)
    : ZCON_DataSource_Cursor(std::move(dataSource), query), mStatement(statement) {
  ZLibODBC const& odbc = LibODBC();
  try {
    CacheData();
  } catch (...) {
    odbc.SQLFreeHandle(SQL_HANDLE_STMT, mStatement);
    throw;
  }
  // Every row is cached: the statement is not needed any more.
  if (mStatement) odbc.SQLFreeHandle(SQL_HANDLE_STMT, mStatement);
  mStatement = nullptr;
}

ZCON_DataSource_ODBCCursor::~ZCON_DataSource_ODBCCursor() = default;

void ZCON_DataSource_ODBCCursor::CacheData() {
  ZLibODBC const& odbc = LibODBC();
  mRecordCount = 0;
  if (!mStatement) return;
  SQLSMALLINT count = 0;
  if (!Succeeded(odbc.SQLNumResultCols(mStatement, &count)) || count <= 0) return;
  mColumnCache.resize(static_cast<size_t>(count));
  for (SQLUSMALLINT c = 1; c <= static_cast<SQLUSMALLINT>(count); ++c) {
    std::vector<SQLCHAR> name(256);
    SQLSMALLINT nameLength = 0, sqlType = 0, digits = 0, nullable = 0;
    SQLULEN size = 0;
    SQLRETURN rc = odbc.SQLDescribeCol(mStatement, c, name.data(), static_cast<SQLSMALLINT>(name.size()), &nameLength,
                                       &sqlType, &size, &digits, &nullable);
    if (Succeeded(rc) && nameLength >= static_cast<SQLSMALLINT>(name.size())) {
      // A longer name than the buffer: asked again with room for all of it.
      name.resize(static_cast<size_t>(nameLength) + 1);
      rc = odbc.SQLDescribeCol(mStatement, c, name.data(), static_cast<SQLSMALLINT>(name.size()), &nameLength, &sqlType,
                               &size, &digits, &nullable);
    }
    if (!Succeeded(rc)) continue;  // left out
    AddColumn(String(reinterpret_cast<char const*>(name.data()), nameLength), ODBCFieldType(sqlType));
    mColumns.push_back(c);
  }
  mColumnCache.resize(mColumns.size());
  CacheRecords();
}

bool ZCON_DataSource_ODBCCursor::ReadCell(unsigned short column, std::string& text) {
  text.clear();
  // A small first piece: some drivers fill the whole buffer they are given,
  // and most cells are short. Longer cells are read on in large pieces.
  char first[512];
  char* buffer = first;
  size_t size = sizeof first;
  for (;;) {
    SQLLEN indicator = 0;
    SQLRETURN const rc =
        LibODBC().SQLGetData(mStatement, column, SQL_C_CHAR, buffer, static_cast<SQLLEN>(size), &indicator);
    if (rc == SQL_NO_DATA) {
      // The last piece was read before.
      if (buffer != first) text.resize(text.size() - size);
      return true;
    }
    if (!Succeeded(rc)) {
      mFetchError = ODBCMessage(SQL_HANDLE_STMT, mStatement);
      if (mFetchError.empty()) mFetchError = "Reading a cell failed";
      return false;
    }
    if (indicator == SQL_NULL_DATA) return false;
    // A piece that did not fit fills the buffer but for its terminator;
    // the last piece is as long as what was left.
    size_t const room = size - 1;
    bool const more = indicator == SQL_NO_TOTAL || static_cast<size_t>(indicator) > room;
    size_t const got = more ? room : static_cast<size_t>(indicator);
    if (buffer == first)
      text.append(buffer, got);
    else
      text.resize(text.size() - size + got);
    if (!more) return true;
    // The next piece straight into the text's tail.
    size = 65536;
    text.resize(text.size() + size);
    buffer = text.data() + text.size() - size;
  }
}

void ZCON_DataSource_ODBCCursor::CacheRecords() {
  std::string text;
  for (;;) {
    SQLRETURN const rc = LibODBC().SQLFetch(mStatement);
    if (rc == SQL_NO_DATA) return;
    if (!Succeeded(rc)) {
      mFetchError = ODBCMessage(SQL_HANDLE_STMT, mStatement);
      if (mFetchError.empty()) mFetchError = "Fetching a row failed";
      return;
    }
    ++mRecordCount;
    for (size_t j = 0; j < mColumns.size(); ++j) {
      bool const value = ReadCell(mColumns[j], text);
      if (!mFetchError.empty()) return;
      ZColumnCache& cache = mColumnCache[j];
      if (!value) {
        cache.AppendNull();
        continue;
      }
      // Numbers are read in the C locale, whatever the driver's.
      if (IsFloatingType(mColumnTypes[j]))
        for (char& ch : text)
          if (ch == ',') ch = '.';
      cache.AppendUTF8(text.data(), text.size());
    }
  }
}

}  // namespace zsql
}  // namespace hkr
