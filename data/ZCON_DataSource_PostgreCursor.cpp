#include "data/ZCON_DataSource_PostgreCursor.h"

#include <libpq-fe.h>

#include <cstring>
#include <string>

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

namespace {

// Where the zone offset of a date or time text starts (the last '+', else
// the last '-'), or null when it has none.
char const* ZoneSign(char const* text) {
  char const* sign = std::strrchr(text, '+');
  if (!sign) sign = std::strrchr(text, '-');
  return sign == text ? nullptr : sign;
}

}  // namespace

std::vector<char> RemoveTimezone(char const* text) {
  if (!text) return {};
  char const* sign = ZoneSign(text);
  if (!sign) return {};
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
  size_t const columns = mColumnCache.size();
  std::vector<char> zoned(columns);
  for (size_t c = 0; c < columns; ++c) {
    zoned[c] = mTimeZoneColumns.count(static_cast<int>(c)) != 0;
    ZColumnCache& cache = mColumnCache[c];
    if (mColumnTypes[c] == LT::eFieldType_BLOB) {
      cache.mRaw.reserve(static_cast<size_t>(rows));
      continue;
    }
    // A text of ASCII takes as many bytes as the server sent.
    size_t bytes = static_cast<size_t>(rows) * ZTextCells::TypicalBytes(mColumnTypes[c]);
    if (ZTextCells::IsText(mColumnTypes[c])) {
      bytes = 0;
      for (int r = 0; r < rows; ++r) bytes += static_cast<size_t>(PQgetlength(mResult, r, static_cast<int>(c)));
    }
    cache.Reserve(static_cast<size_t>(rows), bytes);
  }
  std::string local;
  for (int r = 0; r < rows; ++r) {
    ++mRecordCount;
    for (size_t c = 0; c < columns; ++c) {
      int const i = static_cast<int>(c);
      ZColumnCache& cache = mColumnCache[c];
      uint32_t const type = mColumnTypes[c];
      size_t length = static_cast<size_t>(PQgetlength(mResult, r, i));
      // Only an empty cell may be NULL.
      bool const null = length == 0 && PQgetisnull(mResult, r, i) != 0;
      if (type == LT::eFieldType_BLOB) {
        cache.mRaw.emplace_back();
        if (length > 0) FromHex(PQgetvalue(mResult, r, i), cache.mRaw.back());
        continue;
      }
      if (null) {
        cache.AppendNull();
        continue;
      }
      char const* text = PQgetvalue(mResult, r, i);
      if (type == LT::eFieldType_Boolean) {
        cache.AppendASCII(text[0] == 't' ? "1" : "0", 1);
        continue;
      }
      if (zoned[c]) {
        if (char const* sign = ZoneSign(text)) {
          local.assign(text, sign);
          text = local.c_str();
          length = local.size();
        }
      }
      cells.Append(cache, type, text, length);
    }
  }
  for (ZColumnCache& cache : mColumnCache) cache.ShrinkToFit();
}

}  // namespace zsql
}  // namespace hkr
