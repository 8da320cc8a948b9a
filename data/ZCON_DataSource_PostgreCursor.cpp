#include "data/ZCON_DataSource_PostgreCursor.h"

#include <libpq-fe.h>

#include <cstring>

#include "interfaces/ELFieldType.h"
#include "data/ZTextCells.h"

namespace hkr {
namespace zsql {

namespace {

// Server type identifiers (pg_type OIDs) the cursor knows.
enum : Oid {
  kOidBool = 16,
  kOidBytea = 17,
  kOidInt8 = 20,
  kOidInt2 = 21,
  kOidInt4 = 23,
  kOidFloat4 = 700,
  kOidFloat8 = 701,
  kOidDate = 1082,
  kOidTime = 1083,
  kOidTimestamp = 1114,
  kOidTimestampTz = 1184,
  kOidTimeTz = 1266,
  kOidNumeric = 1700,
};

uint32_t FieldTypeOf(Oid oid) {
  switch (oid) {
    case kOidBool: return LT::eFieldType_Boolean;
    case kOidBytea: return LT::eFieldType_BLOB;
    case kOidInt8: return LT::eFieldType_LLong;
    case kOidInt2:
    case kOidInt4: return LT::eFieldType_Long;
    case kOidFloat4:
    case kOidFloat8: return LT::eFieldType_Double;
    case kOidDate: return LT::eFieldType_Date;
    case kOidTime:
    case kOidTimeTz: return LT::eFieldType_Time;
    case kOidTimestamp:
    case kOidTimestampTz: return LT::eFieldType_DateTime;
    case kOidNumeric: return LT::eFieldType_Numeric;
    default: return LT::eFieldType_String;
  }
}

}  // namespace

std::vector<char> RemoveTimezone(char const* text) {
  if (!text) return {};
  char const* sign = std::strrchr(text, '+');
  if (!sign) sign = std::strrchr(text, '-');
  if (!sign || sign == text) return {};
  std::vector<char> out(text, sign);
  out.push_back('\0');
  return out;
}

ZCON_DataSource_PostgreCursor::ZCON_DataSource_PostgreCursor(smart_ptr<I_DataSource> dataSource,
                                                             pg_result* result, String const& query)
    : ZCON_DataSource_Cursor(std::move(dataSource), query), mResult(result) {
  try {
    CacheData();
  } catch (...) {
    PQclear(mResult);
    throw;
  }
  PQclear(mResult);
  mResult = nullptr;
}

ZCON_DataSource_PostgreCursor::~ZCON_DataSource_PostgreCursor() { mTimeZoneColumns.clear(); }

void ZCON_DataSource_PostgreCursor::FromHex(char const* text, std::vector<char>& bytes) {
  size_t length = 0;
  unsigned char* decoded = PQunescapeBytea(reinterpret_cast<unsigned char const*>(text), &length);
  if (!decoded) {
    bytes.clear();
    return;
  }
  bytes.assign(decoded, decoded + length);
  PQfreemem(decoded);
}

void ZCON_DataSource_PostgreCursor::CacheData() {
  mRecordCount = 0;
  if (!mResult) return;
  int const count = PQnfields(mResult);
  if (count <= 0) return;
  mColumnCache.resize(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    Oid const oid = PQftype(mResult, i);
    char const* name = PQfname(mResult, i);
    AddColumn(String(name ? name : ""), FieldTypeOf(oid));
    if (oid == kOidTimestampTz || oid == kOidTimeTz) mTimeZoneColumns.insert(i);
  }
  CacheRecords();
}

void ZCON_DataSource_PostgreCursor::CacheRecords() {
  ZTextCells const cells;
  int const rows = PQntuples(mResult);
  int const columns = static_cast<int>(mColumnCache.size());
  for (int c = 0; c < columns; ++c) {
    ZColumnCache& cache = mColumnCache[static_cast<size_t>(c)];
    if (mColumnTypes[static_cast<size_t>(c)] == LT::eFieldType_BLOB)
      cache.mRaw.reserve(static_cast<size_t>(rows));
    else
      cache.mValues.reserve(static_cast<size_t>(rows));
  }
  for (int r = 0; r < rows; ++r) {
    ++mRecordCount;
    for (int c = 0; c < columns; ++c) {
      ZColumnCache& cache = mColumnCache[static_cast<size_t>(c)];
      uint32_t const type = mColumnTypes[static_cast<size_t>(c)];
      bool const null = PQgetisnull(mResult, r, c) != 0;
      if (type == LT::eFieldType_BLOB) {
        cache.mRaw.emplace_back();
        if (!null && PQgetlength(mResult, r, c) > 0) FromHex(PQgetvalue(mResult, r, c), cache.mRaw.back());
        continue;
      }
      if (null) {
        cache.mValues.push_back(cells.Null());
        continue;
      }
      char const* text = PQgetvalue(mResult, r, c);
      size_t length = static_cast<size_t>(PQgetlength(mResult, r, c));
      if (type == LT::eFieldType_Boolean) {
        cache.mValues.push_back(cells.Make(type, text[0] == 't' ? "1" : "0", 1));
        continue;
      }
      std::vector<char> local;
      if (mTimeZoneColumns.count(c)) {
        local = RemoveTimezone(text);
        if (!local.empty()) {
          text = local.data();
          length = local.size() - 1;
        }
      }
      cache.mValues.push_back(cells.Make(type, text, length));
    }
  }
}

}  // namespace zsql
}  // namespace hkr
