/*
 * Copies a complete libpq result into column caches while the cursor is constructed, then clears
 * the result. The columns are described first, because their type codes and the set of zoned
 * columns decide how each cell is treated. Rows are then taken in blocks: the cell pointers of one
 * column are gathered, booleans and zoned times are rewritten, and the block is appended to the
 * cache in one call. Bytea columns take a path of their own and are decoded cell by cell.
 */
#include "data/ZCON_DataSource_PostgreCursor.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "data/ZClientPostgre.h"
#include "data/ZTextCells.h"
#include "interfaces/ELFieldType.h"

namespace hkr {
namespace zsql {

namespace {

// Server type identifiers (pg_type OIDs) the cursor knows.
enum : Oid {
  // Built-in types have the same OIDs on every server, so they can be compared without a look-up
  // in pg_type.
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

// Several server types share one code, so the code alone no longer tells timetz from time. An OID
// not listed is treated as a string.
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
  // The '+' is looked for first because a date has '-' of its own: in "2024-01-02 03:04:05-05" the
  // last '-' is the offset. A plain "2024-01-02" would be cut to "2024-01", so pass only texts of
  // zoned types.
  char const* sign = std::strrchr(text, '+');
  if (!sign) sign = std::strrchr(text, '-');
  // A sign at the very start is no offset: "-infinity" stays whole.
  return sign == text ? nullptr : sign;
}

// The texts of a block of cells without their zone offsets: those that
// have one are copied into `local`, cut and zero-terminated, and pointed
// at there.
void CutZones(char const** texts, size_t* lengths, size_t count, std::vector<char>& local) {
  // An upper bound: every non-null text with its terminator, whether it has an offset or not.
  size_t room = 0;
  for (size_t k = 0; k < count; ++k)
    if (texts[k]) room += lengths[k] + 1;
  // Sized once, so that no text moves.
  local.resize(room);
  char* at = local.data();
  for (size_t k = 0; k < count; ++k) {
    if (!texts[k]) continue;
    char const* const sign = ZoneSign(texts[k]);
    if (!sign) continue;
    // For "12:30:00+02" the sign is at index 8, so the length drops from 11 to 8 and `at` moves on
    // by 9. The cell in the result itself is not changed.
    size_t const length = static_cast<size_t>(sign - texts[k]);
    std::memcpy(at, texts[k], length);
    at[length] = '\0';
    texts[k] = at;
    lengths[k] = length;
    at += length + 1;
  }
}

}  // namespace

// The single-text form of the same cut. An empty vector means a null text or one without an
// offset; a cut text holds at least its terminator, so the two cannot be confused.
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
  ZLibPQ const& pq = LibPQ();
  // The destructor does not run when the constructor throws, so the result is cleared on this path
  // as well.
  try {
    CacheData();
  } catch (...) {
    pq.PQclear(mResult);
    throw;
  }
  pq.PQclear(mResult);
  mResult = nullptr;
}

ZCON_DataSource_PostgreCursor::~ZCON_DataSource_PostgreCursor() { mTimeZoneColumns.clear(); }

// Turns the server's text form of a bytea into bytes: "\x4142" gives the two bytes 0x41 and 0x42.
// libpq allocates the decoded block, so PQfreemem must release it. A null return, when memory ran
// out, leaves `bytes` empty.
void ZCON_DataSource_PostgreCursor::FromHex(char const* text, std::vector<char>& bytes) {
  ZLibPQ const& pq = LibPQ();
  size_t length = 0;
  unsigned char* decoded = pq.PQunescapeBytea(reinterpret_cast<unsigned char const*>(text), &length);
  if (!decoded) {
    bytes.clear();
    return;
  }
  bytes.assign(decoded, decoded + length);
  pq.PQfreemem(decoded);
}

void ZCON_DataSource_PostgreCursor::CacheData() {
  ZLibPQ const& pq = LibPQ();
  mRecordCount = 0;
  if (!mResult) return;
  int const count = pq.PQnfields(mResult);
  if (count <= 0) return;
  mColumnCache.resize(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    Oid const oid = pq.PQftype(mResult, i);
    char const* name = pq.PQfname(mResult, i);
    AddColumn(String(name ? name : ""), FieldTypeOf(oid));
    // Remembered by column index, since the field type stored above no longer shows that there is
    // a zone.
    if (oid == kOidTimestampTz || oid == kOidTimeTz) mTimeZoneColumns.insert(i);
  }
  // Runs after the loop because it looks up the type of every column by index.
  CacheRecords();
}

void ZCON_DataSource_PostgreCursor::CacheRecords() {
  ZLibPQ const& pq = LibPQ();
  ZTextCells const cells;
  int const rows = pq.PQntuples(mResult);
  size_t const columns = mColumnCache.size();
  // Reserves for all rows up front. Text columns ask for no bytes yet, as their typical length is
  // unknown until the first block is read.
  for (size_t c = 0; c < columns; ++c) {
    ZColumnCache& cache = mColumnCache[c];
    uint32_t const type = mColumnTypes[c];
    if (type == LT::eFieldType_BLOB)
      cache.mRaw.reserve(static_cast<size_t>(rows));
    else
      cache.Reserve(static_cast<size_t>(rows),
                    ZTextCells::IsText(type) ? 0 : static_cast<size_t>(rows) * ZTextCells::TypicalBytes(type));
  }
  // A block of rows at a time, column by column: the column's type is
  // looked at once a block, and the block's part of the result stays in
  // the processor's cache.
  constexpr int kBlock = 256;
  // Reused for every column and block, so a column must be appended before the next one is
  // gathered. With 600 rows the blocks have 256, 256 and 88 rows.
  char const* texts[kBlock];
  size_t lengths[kBlock];
  std::vector<char> local;
  for (int first = 0; first < rows; first += kBlock) {
    int const n = std::min(kBlock, rows - first);
    for (size_t c = 0; c < columns; ++c) {
      int const i = static_cast<int>(c);
      ZColumnCache& cache = mColumnCache[c];
      uint32_t const type = mColumnTypes[c];
      if (type == LT::eFieldType_BLOB) {
        for (int r = first; r < first + n; ++r) {
          std::vector<char> bytes;
          if (pq.PQgetlength(mResult, r, i) > 0) FromHex(pq.PQgetvalue(mResult, r, i), bytes);
          // One entry is appended for each row, whatever its length, so that entry numbers stay
          // equal to row numbers.
          cache.AppendRaw(std::move(bytes));
        }
        continue;
      }
      bool const zoned = mTimeZoneColumns.count(i) != 0;
      bool const boolean = type == LT::eFieldType_Boolean;
      PGresult const* const result = mResult;
      // A text-format cell is a zero-terminated text as long as its length.
      if (pq.PQfformat(result, i) == 0) {
        for (int k = 0; k < n; ++k) {
          int const r = first + k;
          // For NULL libpq returns an empty text and no null pointer, so PQgetisnull has to
          // decide. Asking it only for empty cells saves a call for the others.
          char const* const text = pq.PQgetvalue(result, r, i);
          size_t const length = std::strlen(text);
          texts[k] = text;
          lengths[k] = length;
          // Only an empty cell may be NULL.
          if (length == 0 && pq.PQgetisnull(result, r, i) != 0) texts[k] = nullptr;
        }
      } else {
        for (int k = 0; k < n; ++k) {
          int const r = first + k;
          texts[k] = pq.PQgetvalue(result, r, i);
          // Binary cells may contain zero bytes, so their length comes from libpq and not from
          // strlen.
          lengths[k] = static_cast<size_t>(pq.PQgetlength(result, r, i));
          if (lengths[k] == 0 && pq.PQgetisnull(result, r, i) != 0) texts[k] = nullptr;
        }
      }
      if (boolean)
        for (int k = 0; k < n; ++k)
          if (texts[k]) {
            // The server writes "t" or "f". The literals outlive the block, so pointing at them
            // needs no copy.
            texts[k] = texts[k][0] == 't' ? "1" : "0";
            lengths[k] = 1;
          }
      // Must come before the append. The cut texts stay in `local` until the next zoned column
      // reuses it.
      if (zoned) CutZones(texts, lengths, static_cast<size_t>(n), local);
      cells.AppendColumn(cache, type, texts, lengths, static_cast<size_t>(n));
      // The first block, up to 256 rows, serves as a sample: its real lengths and the total row
      // count are passed on to reserve for the rest.
      if (first == 0)
        ZTextCells::ReserveAfterFirstBlock(cache, type, lengths, static_cast<size_t>(n), static_cast<size_t>(rows));
    }
  }
  // Set only now, when the cells of every row are in the caches.
  mRecordCount = static_cast<uint32_t>(rows);
  for (ZColumnCache& cache : mColumnCache) cache.ShrinkToFit();
}

}  // namespace zsql
}  // namespace hkr
