#include "data/ZCON_DataSource_ZSQLiteCursor.h"

#include <vector>

#include "interfaces/ELFieldType.h"
#include "data/ZSQLiteTypeNames.h"

namespace hkr {
namespace zsql {

namespace {

String StatementQuery(smart_ptr<I_SqliteCursor> const& engineCursor) {
  if (!engineCursor) return String();
  smart_ptr<I_SqliteStatement> const statement = engineCursor->get_Statement();
  return statement ? statement->get_Query() : String();
}

}  // namespace

ZCON_DataSource_zSQLiteCursor::ZCON_DataSource_zSQLiteCursor(smart_ptr<I_DataSource> dataSource,
                                                             smart_ptr<I_SqliteCursor> engineCursor)
    : ZCON_DataSource_Cursor(std::move(dataSource), StatementQuery(engineCursor)),
      mEngineCursor(std::move(engineCursor)) {
  CacheData();
}

ZCON_DataSource_zSQLiteCursor::~ZCON_DataSource_zSQLiteCursor() {
  if (!mEngineCursor) return;
  try {
    smart_ptr<I_SqliteStatement> const statement = mEngineCursor->get_Statement();
    if (statement) {
      statement->ReleaseCursor(mEngineCursor);
      if (smart_ptr<I_SqliteDatabase> const database = statement->get_Database())
        database->ReleaseStatement(statement);
    }
  } catch (...) {
    // A database closed meanwhile has ended its statements already.
  }
}

void ZCON_DataSource_zSQLiteCursor::CacheData() {
  mRecordCount = 0;
  if (!mEngineCursor) return;
  unsigned int const count = mEngineCursor->get_ColumnCount();
  mColumnCache.resize(count);
  for (unsigned int i = 0; i < count; ++i) {
    String const declared = mEngineCursor->get_ColumnDeclaredType(i);
    // An expression has no declared type; it holds a value, not a BLOB
    // whose bytes this cursor would never give.
    uint32_t const type =
        declared.isEmpty() ? uint32_t(LT::eFieldType_String) : GetTypeByName(LT::LString(declared.toWString()));
    AddColumn(mEngineCursor->get_ColumnName(i), type);
  }
  CacheRecords();
}

void ZCON_DataSource_zSQLiteCursor::CacheRecords() {
  size_t const columns = mEngineCursor->get_ColumnCount();
  mColumnCache.resize(columns);
  while (mEngineCursor->NextRow()) {
    ++mRecordCount;
    for (size_t c = 0; c < columns; ++c) {
      smart_ptr<I_Value> value = mEngineCursor->get_Value(static_cast<unsigned int>(c));
      if (!value) value = new Value_string();
      ZColumnCache& cache = mColumnCache[c];
      // BLOB cells also keep their bytes, so that pictures and the
      // expression cursor can read them as raw data.
      if (mColumnTypes[c] == LT::eFieldType_BLOB) {
        std::vector<char> bytes;
        if (smart_ptr<I_ValueBinary> binary = QueryInterfacePtr<I_ValueBinary>(value, kIID_ValueBinary)) {
          bytes.resize(binary->get_BinarySize());
          if (!bytes.empty()) bytes.resize(binary->CopyBytes(bytes.data(), bytes.size()));
        }
        cache.AppendRaw(std::move(bytes));
      }
      cache.mValues.push_back(std::move(value));
    }
  }
}

}  // namespace zsql
}  // namespace hkr
