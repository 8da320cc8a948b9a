/*
 * Adds computed columns after those of a wrapped report cursor. Creation builds the SELECT text
 * and a kernel table with one field per wrapped column. Each move goes to the wrapped cursor first
 * and then to EvaluateExpressions, which refills the table, runs the SELECT and caches the
 * result's fields for the column getters. Column numbers below WrappedCount belong to the wrapped
 * cursor; later ones index mAliases and mResultFields. PrepareInternalTable has to succeed before
 * the first move, since without a table nothing is evaluated.
 */
#include "report/ZCON_DataSource_ExpressionEngineCursor.h"

#include <algorithm>
#include <charconv>
#include <set>

#include "LT/ELLogFlags.h"
#include "interfaces/ELFieldType.h"
#include "data/ZQueryBinds.h"
#include "host/kernel/zkKernel.h"
#include "host/shared/hkrException.h"
#include "host/shared/hkrValue.h"
#include "interfaces/I_ZReportEx.h"

namespace hkr {
namespace zsql {

namespace {

char16_t const kTableName[] = u"#tmp_expression_table";
unsigned int const kErrExpressionsFailed = 0x95514;
wchar_t const kFailedText[] = L"Evaluation of expressions on Zelkor Reports engine has failed";
// The kernel's text type, for columns that bring no type of their own.
unsigned int const kUntypedColumn = 19;

String Upper(String text) {
  text.toUpper();
  return text;
}

// The table's field names: the report's column names, except that an
// empty name or one repeating an earlier one (in any letter case) gets a
// made-up name no column has, so a join's second "id" still finds a place
// and expressions see the first.
std::vector<String> TableFieldNames(I_DataSourceCursor const& cursor) {
  // The first pass gathers every real name before one is made up, so a made-up name cannot take
  // one that a later column brings.
  unsigned int const count = cursor.get_ColumnCount();
  std::vector<String> names(count);
  std::set<std::u16string> given, taken;
  for (unsigned int c = 0; c < count; ++c) {
    names[c] = cursor.get_ColumnName(c);
    if (!names[c].isEmpty()) given.insert(Upper(names[c]).c_str());
  }
  // With columns "id", "Name", "ID" and "", the first two keep their names; the third finds "ID"
  // already in taken and becomes "zr_column_3", and the empty one becomes "zr_column_4". Were
  // there a real column "ZR_Column_3", the inner loop would add "_" and give "zr_column_3_".
  for (unsigned int c = 0; c < count; ++c) {
    std::u16string key = Upper(names[c]).c_str();
    if (!names[c].isEmpty() && taken.insert(key).second) continue;
    std::string made = "zr_column_" + std::to_string(c + 1);
    while (given.count(Upper(String(made.c_str())).c_str()) || taken.count(Upper(String(made.c_str())).c_str()))
      made += "_";
    names[c] = String(made.c_str());
    taken.insert(Upper(names[c]).c_str());
  }
  return names;
}

std::wstring Hex(unsigned int code) {
  char digits[16];
  auto const end = std::to_chars(digits, digits + sizeof digits, code, 16).ptr;
  return std::wstring(digits, end);
}

}  // namespace

ZCON_DataSource_ExpressionEngineCursor::ZCON_DataSource_ExpressionEngineCursor(
    smart_ptr<I_DataSourceCursor> cursor, std::map<std::wstring, std::wstring> const& expressions)
    : mCursor(std::move(cursor)), mQuery(BuildExpressionQuery(expressions)) {
  if (mCursor) mDataSource = mCursor->get_DataSource();
  mAliases.reserve(expressions.size());
  // The map is walked in the same order as in BuildExpressionQuery, so alias k names column k of
  // the SELECT. Capitals let get_ColumnIndex compare without regard to case.
  for (auto const& entry : expressions) mAliases.push_back(Upper(String(entry.first)));
}

ZCON_DataSource_ExpressionEngineCursor::~ZCON_DataSource_ExpressionEngineCursor() {
  StEnableKernel kernel;
  // The cached fields and the result are let go before the table they were selected from is
  // dropped.
  mResultFields.clear();
  mResult = nullptr;
  // By the table object, not by name: another live cursor's table of the
  // same name stays.
  if (mDatabase && mTable) {
    try {
      if (smart_ptr<I_Database> database = mDatabase->get_Database()) database->DropTable(mTable);
    } catch (...) {
      // The table goes with its object in any case.
    }
  }
  mTable = nullptr;
}

String ZCON_DataSource_ExpressionEngineCursor::BuildExpressionQuery(
    std::map<std::wstring, std::wstring> const& expressions) {
  // For the pairs a: "x + 1" and b: "y" this gives "SELECT x + 1 AS a, y AS b FROM
  // #tmp_expression_table". An empty map gives a SELECT without columns, which EvaluateExpressions
  // does not run because mAliases is empty too.
  std::wstring query = L"SELECT ";
  bool first = true;
  for (auto const& [alias, expression] : expressions) {
    if (!first) query += L", ";
    first = false;
    query += expression + L" AS " + alias;
  }
  query += L" FROM ";
  query += String(kTableName).toWString();
  return String(query);
}

void* ZCON_DataSource_ExpressionEngineCursor::QueryInterface(unsigned int id) const {
  return QuerySingleInterface(kIID_DataSourceCursor, id);
}

unsigned int ZCON_DataSource_ExpressionEngineCursor::WrappedCount() const {
  return mCursor ? mCursor->get_ColumnCount() : 0;
}

// Fields are created in column order, which FillTable relies on to pair them by number. A failure
// part way can leave mDatabase and mTable set; the destructor tests both and drops a table already
// made.
bool ZCON_DataSource_ExpressionEngineCursor::PrepareInternalTable(smart_ptr<I_ZProjectEx> const& project) {
  if (!mCursor || !project) return false;
  StEnableKernel kernel;
  try {
    mDatabase = project->get_SqlDatabase();
    if (!mDatabase) return false;
    smart_ptr<I_Database> database = mDatabase->get_Database();
    if (!database) return false;
    mTable = database->CreateTable(String(kTableName), kStorageRAM);
    if (!mTable) return false;
    std::vector<String> const names = TableFieldNames(*mCursor);
    for (unsigned int c = 0; c < names.size(); ++c) {
      unsigned int type = mCursor->get_ColumnType(c);
      if (type == 0) type = kUntypedColumn;
      mTable->CreateField(names[c], static_cast<EValueType>(type), 0);
    }
    return true;
  } catch (...) {
    return false;
  }
}

bool ZCON_DataSource_ExpressionEngineCursor::FillTable() {
  if (!mCursor || !mTable) return false;
  // Nothing of the previous record may answer for this one.
  mResultFields.clear();
  mResult = nullptr;
  try {
    mTable->Truncate();
    // This comes before the values, so a field passed over below, or whose column has no value,
    // keeps what SetBlank gave it.
    mTable->SetBlank(kBlankDefault);
    unsigned short const count = mTable->get_FieldCount();
    std::vector<char> bytes;
    for (unsigned short k = 1; k <= count; ++k) {
      smart_ptr<I_Field> field = mTable->get_Field(k);
      if (!field) continue;
      // Table fields count from 1 and cursor columns from 0: field 1 takes column 0.
      unsigned int const c = k - 1u;
      if (mCursor->get_ColumnType(c) == LT::eFieldType_BLOB) {
        smart_ptr<I_FldBlob> blob = QueryInterfacePtr<I_FldBlob>(field, kIID_FldBlob);
        if (!blob) continue;
        unsigned int const size = mCursor->get_ColumnDataSize(c);
        unsigned int read = 0;
        if (size > 0) {
          bytes.resize(size);
          // Held to size, so a cursor that reports more bytes than it had room for cannot make
          // WriteData read past the buffer.
          read = std::min(mCursor->ReadColumnData(c, bytes.data(), size), size);
        }
        if (read > 0)
          blob->WriteData(bytes.data(), read);
        else
          field->put_IsNull(true);
        continue;
      }
      if (smart_ptr<I_Value> value = mCursor->get_ColumnValue(c)) field->put_Value(value);
    }
    mTable->AddRecord();
    return true;
  } catch (...) {
    return false;
  }
}

// Runs after a failed evaluation too: FillTable has reset mResult by then, so the list ends up
// empty and no alias column answers with the previous record's value.
void ZCON_DataSource_ExpressionEngineCursor::CacheFields() {
  mResultFields.clear();
  if (!mResult) return;
  try {
    if (!mResult->FirstRecord()) return;
    unsigned short const count = mResult->get_FieldCount();
    for (unsigned short k = 1; k <= count; ++k)
      if (smart_ptr<I_Field> field = mResult->get_Field(k)) mResultFields.push_back(field);
  } catch (...) {
    // What was taken so far stays.
  }
}

// True means there is a report to log to, even when this text was held back; EvaluateExpressions
// throws on false. mErrorReported is not cleared again, so a cursor logs one failure in its life,
// not one per record.
bool ZCON_DataSource_ExpressionEngineCursor::ReportOnce(I_ZReportEx* report, std::wstring const& text) {
  if (!report) return false;
  if (!mErrorReported) {
    mErrorReported = true;
    report->Log(LT::eLogFlag_Error, text);
  }
  return true;
}

void ZCON_DataSource_ExpressionEngineCursor::EvaluateExpressions() {
  // A set mTable implies a set mDatabase, as PrepareInternalTable makes the one from the other, so
  // mDatabase is used unchecked below.
  if (!mCursor || !mTable || mAliases.empty()) return;
  StEnableKernel kernel;
  bool const copied = FillTable();
  I_ZReportEx* const report = mDataSource ? mDataSource->GetParentReport() : nullptr;
  // A record that could not be copied is not evaluated: the table may
  // still hold the previous one.
  if (copied) {
    try {
      mResult = mDatabase->SqlSelect(mQuery, kClientSide, kReadOnly, kForwardOnly, smart_ptr<BindList>());
    } catch (xException const& e) {
      // Without a report the kernel's own exception reaches the caller with its code and text. The
      // general one at the end covers a failed copy or a result without fields.
      if (!report) throw;
      if (!mErrorReported) {
        // Also keeps ReportOnce at the end from adding the general text to this detailed one.
        mErrorReported = true;
        LogQueryInfo(report, LT::LString(mQuery.toWString()), smart_ptr<BindList>());
        report->Log(LT::eLogFlag_Error, L"Expression evaluation error: 0x" + Hex(e.get_ErrorCode()) + L". " +
                                            e.get_ErrorString().toWString());
      }
    } catch (...) {
      if (!report) throw;
      ReportOnce(report, L"Unknown expression evaluation error");
    }
  }
  CacheFields();
  if (!mResultFields.empty()) return;
  if (!ReportOnce(report, kFailedText)) throw xReportError(kErrExpressionsFailed, String(std::wstring(kFailedText)));
}

unsigned int ZCON_DataSource_ExpressionEngineCursor::get_ColumnCount() const {
  // Counts aliases, not result fields, so the number of columns holds when an evaluation fails: 3
  // wrapped columns and 2 aliases give 5, the aliases being columns 3 and 4.
  return mCursor ? WrappedCount() + static_cast<unsigned int>(mAliases.size()) : 0;
}

unsigned int ZCON_DataSource_ExpressionEngineCursor::get_ColumnDataSize(unsigned int column) const {
  if (!mCursor || column >= WrappedCount()) return 0;
  return mCursor->get_ColumnDataSize(column);
}

int ZCON_DataSource_ExpressionEngineCursor::get_ColumnIndex(String const& name) const {
  if (!mCursor) return -1;
  int const index = mCursor->get_ColumnIndex(name);
  if (index >= 0) return index;
  // With 3 wrapped columns and aliases "SUM" and "TOTAL", "total" gives 3 + 1 = 4. An alias whose
  // name the wrapped cursor also finds can be reached only by number.
  String const upper = Upper(name);
  for (std::size_t k = 0; k < mAliases.size(); ++k)
    if (mAliases[k].compare(upper) == 0) return static_cast<int>(WrappedCount() + k);
  return index;
}

String ZCON_DataSource_ExpressionEngineCursor::get_ColumnName(unsigned int column) const {
  if (!mCursor) return String();
  unsigned int const n = WrappedCount();
  if (column < n) return mCursor->get_ColumnName(column);
  // The column is at least n here, so the subtraction cannot wrap round. The alias comes back in
  // capitals, as the constructor stored it.
  if (column - n < mAliases.size()) return mAliases[column - n];
  return String();
}

unsigned int ZCON_DataSource_ExpressionEngineCursor::get_ColumnType(unsigned int column) const {
  if (!mCursor) return 0;
  unsigned int const n = WrappedCount();
  if (column < n) return mCursor->get_ColumnType(column);
  // The type comes from a result, so an alias column answers 0 before the first evaluation and
  // after a failed one.
  if (column - n >= mResultFields.size()) return 0;
  StEnableKernel kernel;
  try {
    return static_cast<unsigned int>(mResultFields[column - n]->get_Type());
  } catch (...) {
    return 0;
  }
}

smart_ptr<I_Value> ZCON_DataSource_ExpressionEngineCursor::get_ColumnValue(unsigned int column) const {
  if (!mCursor) return smart_ptr<I_Value>();
  unsigned int const n = WrappedCount();
  smart_ptr<I_Value> value;
  if (column < n) {
    value = mCursor->get_ColumnValue(column);
  } else if (column - n < mResultFields.size()) {
    StEnableKernel kernel;
    // A kernel failure becomes a missing value, while an exception from the wrapped cursor above
    // goes on to the caller.
    try {
      value = mResultFields[column - n]->get_Value();
    } catch (...) {
      value = nullptr;
    }
  }
  if (!value) value = smart_ptr<I_Value>(new Value_string(16));
  return value;
}

ECursorDirection ZCON_DataSource_ExpressionEngineCursor::get_CursorDirection() const {
  return mCursor ? mCursor->get_CursorDirection() : kRandom;
}

ECursorLocation ZCON_DataSource_ExpressionEngineCursor::get_CursorLocation() const {
  return mCursor ? mCursor->get_CursorLocation() : kClientSide;
}

ELockType ZCON_DataSource_ExpressionEngineCursor::get_CursorLockType() const {
  return mCursor ? mCursor->get_CursorLockType() : kReadOnly;
}

smart_ptr<I_DataSource> ZCON_DataSource_ExpressionEngineCursor::get_DataSource() const { return mDataSource; }

unsigned int ZCON_DataSource_ExpressionEngineCursor::get_Position() const {
  return mCursor ? mCursor->get_Position() : 0;
}

void ZCON_DataSource_ExpressionEngineCursor::put_Position(unsigned int position) {
  if (!mCursor) return;
  mCursor->put_Position(position);
  // Until this has run, the alias fields still belong to the record before the move.
  EvaluateExpressions();
}

String ZCON_DataSource_ExpressionEngineCursor::get_Query() const { return mCursor ? mCursor->get_Query() : String(); }

unsigned int ZCON_DataSource_ExpressionEngineCursor::get_RecordCount() const {
  return mCursor ? mCursor->get_RecordCount() : 0;
}

bool ZCON_DataSource_ExpressionEngineCursor::FirstRecord() {
  if (!mCursor || !mCursor->FirstRecord()) return false;
  EvaluateExpressions();
  return true;
}

bool ZCON_DataSource_ExpressionEngineCursor::NextRecord() {
  // Past the last record nothing is evaluated, so the alias columns keep the results of the last
  // record reached.
  if (!mCursor || !mCursor->NextRecord()) return false;
  EvaluateExpressions();
  return true;
}

unsigned int ZCON_DataSource_ExpressionEngineCursor::ReadColumnData(unsigned int column, char* buffer,
                                                                    unsigned int size) {
  if (!mCursor || column >= WrappedCount()) return 0;
  return mCursor->ReadColumnData(column, buffer, size);
}

smart_ptr<I_DataSourceCursor> CreateExpressionsCursor(smart_ptr<I_ZProjectEx> project,
                                                      smart_ptr<I_DataSourceCursor> cursor,
                                                      std::map<std::wstring, std::wstring> const& expressions) {
  smart_ptr<ZCON_DataSource_ExpressionEngineCursor> made(
      new ZCON_DataSource_ExpressionEngineCursor(std::move(cursor), expressions));
  // The table takes its names and types from the wrapped cursor, so the object has to exist first.
  // On failure it is let go with made.
  if (!made->PrepareInternalTable(project)) return smart_ptr<I_DataSourceCursor>();
  return smart_ptr<I_DataSourceCursor>(made.get());
}

}  // namespace zsql
}  // namespace hkr
