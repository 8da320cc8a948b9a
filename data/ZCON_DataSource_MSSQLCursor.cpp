/*
 * Copies the result set db-lib is at into column caches while the cursor is constructed. CacheData
 * declares the columns, then CacheRecords steps through the rows. Most cells take two stages:
 * db-lib's bytes become text according to the db-lib type, and that text becomes a value according
 * to the field type code. Images and date-times skip the text stage. SqlSelect has to call
 * dbresults first and look for recorded errors afterwards, since a failed row read ends the loop
 * here without throwing.
 */
#include "data/ZCON_DataSource_MSSQLCursor.h"

#include <charconv>
#include <cstring>
#include <string>

#include "data/ZClientTDS.h"
#include "data/ZTextCells.h"
#include "host/shared/hkrDateTime.h"
#include "host/shared/hkrValueDate.h"
#include "interfaces/ELFieldType.h"

namespace hkr {
namespace zsql {

namespace {

// db-lib has no name of its own for the unique-identifier type.
int const kTypeUnique = 36;

// A number's shortest text that reads back as the same number.
template <class T>
std::string NumberText(T value) {
  char buffer[64];
  // The buffer holds the longest integer or shortest-form double, so the error code is not looked
  // at. No closing NUL is written, hence the end pointer.
  auto const result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

// A conversion to character text through db-lib, when it takes the pair.
std::string Converted(DBPROCESS* connection, int type, BYTE const* data, DBINT length, DBTYPEINFO* info = nullptr) {
  ZLibTDS const& tds = LibTDS();
  // An unsupported pair gives empty text, as a failed conversion does below; neither throws.
  if (!tds.dbwillconvert(type, SYBCHAR)) return std::string();
  char buffer[256];
  DBINT const written =
      info ? tds.dbconvert_ps(connection, type, data, length, SYBCHAR, reinterpret_cast<BYTE*>(buffer), sizeof buffer,
                              info)
           : tds.dbconvert(connection, type, data, length, SYBCHAR, reinterpret_cast<BYTE*>(buffer), sizeof buffer);
  if (written <= 0) return std::string();
  // The length is capped so that the copy stays inside the buffer. Given a positive destination
  // length, db-lib may pad with blanks, which the loop then removes.
  std::string text(buffer, static_cast<size_t>(written) < sizeof buffer ? static_cast<size_t>(written) : sizeof buffer);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\0')) text.pop_back();
  return text;
}

// A date and time read from db-lib's own form (days since 1900-01-01 and
// three-hundredths of a second since midnight), not from a text whose form
// depends on db-lib's settings.
smart_ptr<I_Value> Moment(DBPROCESS* connection, int type, BYTE const* data, DBINT length) {
  DBDATETIME full = {};
  // Made first, so that a failed conversion can return it as it stands.
  smart_ptr<I_Value> value(new Value_datetime());
  if (type == SYBDATETIME && length == static_cast<DBINT>(sizeof full))
    std::memcpy(&full, data, sizeof full);
  else if (LibTDS().dbconvert(connection, type, data, length, SYBDATETIME, reinterpret_cast<BYTE*>(&full),
                              sizeof full) <= 0)
    return value;
  // 70 years of 365 days plus 17 leap days. Day 25568 with 1080150 ticks gives 86400 + 3600 =
  // 90000 seconds, and the 150 ticks left over give 500 milliseconds. The constant is 64-bit,
  // which keeps the product with 86400 from overflowing.
  int64_t const kDaysFrom1900To1970 = 25567;
  int64_t const ticks = full.dttime;
  int64_t const seconds = (full.dtdays - kDaysFrom1900To1970) * 86400 + ticks / 300;
  // Multiplied before it is divided, as 10 / 3 alone would be cut to 3. The largest remainder,
  // 299, gives 996, so this stays below a full second.
  uint64_t const milliseconds = static_cast<uint64_t>((ticks % 300) * 10 / 3);
  *static_cast<uint64_t*>(value->get_RawData()) = PackUnixTime(seconds) | milliseconds;
  return value;
}

// Cells whose bytes are text: up to their length and their first NUL.
std::string BytesText(BYTE const* data, DBINT length) {
  std::string text(reinterpret_cast<char const*>(data), static_cast<size_t>(length));
  size_t const nul = text.find('\0');
  if (nul != std::string::npos) text.resize(nul);
  return text;
}

template <class T>
T Read(BYTE const* data) {
  T value;
  // Copied rather than cast, because a cell need not be aligned for T. The caller picks a T that
  // the cell's type or length allows.
  std::memcpy(&value, data, sizeof value);
  return value;
}

}  // namespace

// The code returned here also steers the second switch in CacheRecords, so a changed mapping can
// change the kind of value stored as well as the declared type.
uint32_t MSSQLFieldType(int dbType) {
  switch (dbType) {
    case SYBBIT: return LT::eFieldType_Boolean;
    case SYBINT1: return LT::eFieldType_Byte;
    case SYBINT2: return LT::eFieldType_Short;
    // The nullable integer type does not tell its width, so the column is declared Long and
    // CacheRecords goes by the length of the cell.
    case SYBINTN:
    case SYBINT4: return LT::eFieldType_Long;
    case SYBINT8: return LT::eFieldType_LLong;
    case SYBREAL: return LT::eFieldType_Float;
    case SYBFLT8:
    case SYBNUMERIC:
    case SYBDECIMAL: return LT::eFieldType_Double;
    case SYBDATETIME4:
    case SYBDATETIME: return LT::eFieldType_DateTime;
    case SYBIMAGE: return LT::eFieldType_Image;
    case SYBMONEY:
    case SYBMONEY4: return LT::eFieldType_Money;
    case kTypeUnique: return LT::eFieldType_UniqueId;
    case SYBTEXT: return LT::eFieldType_Text;
    case SYBVARCHAR: return LT::eFieldType_VarChar;
    case SYBBINARY: return LT::eFieldType_Binary;
    default: return LT::eFieldType_String;
  }
}

ZCON_DataSource_MSSQLCursor::ZCON_DataSource_MSSQLCursor(smart_ptr<I_DataSource> dataSource, DBPROCESS* connection,
                                                         String const& query)
    : ZCON_DataSource_Cursor(std::move(dataSource), query), mConnection(connection) {
  // The rows must be read now: SqlSelect calls dbresults again once the cursor is made, and that
  // moves the connection past this result set.
  CacheData();
}

ZCON_DataSource_MSSQLCursor::~ZCON_DataSource_MSSQLCursor() = default;

void ZCON_DataSource_MSSQLCursor::CacheData() {
  ZLibTDS const& tds = LibTDS();
  mRecordCount = 0;
  if (!mConnection) return;
  int const count = tds.dbnumcols(mConnection);
  if (count <= 0) return;
  // CacheRecords takes its column count from this size and reads mColumnTypes at the same indexes,
  // so caches and declared columns must agree in number and order.
  mColumnCache.resize(static_cast<size_t>(count));
  // db-lib counts columns from 1, the caches from 0.
  for (int c = 1; c <= count; ++c) {
    char const* name = tds.dbcolname(mConnection, c);
    AddColumn(String(name ? name : ""), MSSQLFieldType(tds.dbcoltype(mConnection, c)));
  }
  CacheRecords();
}

void ZCON_DataSource_MSSQLCursor::CacheRecords() {
  ZLibTDS const& tds = LibTDS();
  ZTextCells const cells;
  int const count = static_cast<int>(mColumnCache.size());
  std::vector<int> types(static_cast<size_t>(count));
  for (int c = 1; c <= count; ++c) types[static_cast<size_t>(c - 1)] = tds.dbcoltype(mConnection, c);

  for (;;) {
    STATUS const status = tds.dbnextrow(mConnection);
    // A failure keeps the rows read so far; SqlSelect drops the cursor when the handlers have
    // recorded an error.
    if (status == NO_MORE_ROWS || status == FAIL || status == BUF_FULL) break;
    ++mRecordCount;
    for (int c = 1; c <= count; ++c) {
      size_t const j = static_cast<size_t>(c - 1);
      ZColumnCache& cache = mColumnCache[j];
      int const type = types[j];
      BYTE const* data = tds.dbdata(mConnection, c);
      DBINT const length = tds.dbdatlen(mConnection, c);
      // Tested before the null check: image cells go to the raw store, a null one with length 0,
      // and add nothing to mValues.
      if (type == SYBIMAGE) {
        cache.AppendRaw(reinterpret_cast<char const*>(data), length > 0 ? static_cast<std::size_t>(length) : 0);
        continue;
      }
      // A null pointer is an SQL NULL. It still takes a place in the column, or later rows would
      // move up.
      if (!data) {
        cache.mValues.push_back(cells.Null());
        continue;
      }
      uint32_t const code = mColumnTypes[j];
      std::string text;
      switch (type) {
        case SYBBIT:
        case SYBINT1: text = NumberText(static_cast<unsigned>(*data)); break;
        case SYBINT2: text = NumberText(Read<int16_t>(data)); break;
        case SYBINT4: text = NumberText(Read<int32_t>(data)); break;
        case SYBINT8: text = NumberText(Read<int64_t>(data)); break;
        case SYBINTN:
          text = length == 1   ? NumberText(static_cast<unsigned>(*data))
                 : length == 2 ? NumberText(Read<int16_t>(data))
                 : length == 8 ? NumberText(Read<int64_t>(data))
                               : NumberText(Read<int32_t>(data));
          break;
        // Floating cells keep every digit: written with six decimals a
        // small or large number would read back as another.
        case SYBREAL: text = NumberText(static_cast<double>(Read<float>(data))); break;
        case SYBFLT8: text = NumberText(Read<double>(data)); break;
        case SYBNUMERIC:
        case SYBDECIMAL:
          // The type info carries the column's precision and scale, without which the digits could
          // not be placed.
          text = Converted(mConnection, type, data, length, tds.dbcoltypeinfo(mConnection, c));
          break;
        case SYBDATETIME4:
        case SYBDATETIME: cache.mValues.push_back(Moment(mConnection, type, data, length)); continue;
        case SYBMONEY:
        // The cell's length tells the 8-byte money form from the 4-byte one.
        case SYBMONEY4: text = Converted(mConnection, length == 8 ? SYBMONEY : SYBMONEY4, data, length); break;
        case kTypeUnique: text = Converted(mConnection, type, data, length); break;
        default: text = BytesText(data, length);
      }
      smart_ptr<I_Value> value;
      switch (code) {
        case LT::eFieldType_Boolean: value = CreateValueBoolean(text == "1"); break;
        // stoi cannot fail here: Byte and Short columns come from SYBINT1 and SYBINT2, whose text
        // NumberText has just written.
        case LT::eFieldType_Byte: value = CreateValueByte(static_cast<uint8_t>(std::stoi(text))); break;
        case LT::eFieldType_Short: value = CreateValueShort(static_cast<int16_t>(std::stoi(text))); break;
        case LT::eFieldType_Long:
        case LT::eFieldType_LLong:
        case LT::eFieldType_Float:
          // A Float cell was widened before it became text, so it is made as a double too.
          value = cells.Make(code == LT::eFieldType_Float ? LT::eFieldType_Double : code, text.c_str(), text.size());
          break;
        case LT::eFieldType_Double:
          if (type == SYBFLT8) {
            value = cells.Make(code, text.c_str(), text.size());
            break;
          }
          // Decimal and numeric cells stay text in a column declared Double, which keeps digits a
          // double would round away.
          [[fallthrough]];
        default: value = cells.Make(LT::eFieldType_String, text.c_str(), text.size());
      }
      cache.mValues.push_back(std::move(value));
    }
  }
}

}  // namespace zsql
}  // namespace hkr
