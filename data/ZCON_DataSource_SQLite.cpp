#include "data/ZCON_DataSource_SQLite.h"

#include <sqlite3.h>

#include <vector>

#include "LT/LFileName.h"
#include "data/ZCON_DataSource_SQLiteCursor.h"
#include "data/ZDataErrors.h"
#include "host/shared/hkrException.h"

namespace hkr {
namespace zsql {

namespace {

ZCON_DataSource::Dialect const kDialect = {L"?", L'"', false};

bool IsIntegerType(unsigned int type) { return (type >= 2 && type <= 11) || type == 33 || type == 34; }
bool IsRealType(unsigned int type) { return type >= 12 && type <= 15; }

void BindAll(sqlite3_stmt* statement, smart_ptr<BindList> const& binds) {
  if (!binds) return;
  unsigned long const count = binds->get_Count();
  for (unsigned long k = 0; k < count; ++k) {
    int const index = static_cast<int>(k + 1);
    smart_ptr<I_Value> const value = binds->get_Item(k);
    if (!value || value->get_IsNull()) {
      sqlite3_bind_null(statement, index);
      continue;
    }
    if (smart_ptr<I_ValueBinary> binary = QueryInterfacePtr<I_ValueBinary>(value, kIID_ValueBinary)) {
      std::vector<char> bytes(binary->get_BinarySize());
      unsigned long const copied = bytes.empty() ? 0 : binary->CopyBytes(bytes.data(), bytes.size());
      if (copied == 0)
        sqlite3_bind_zeroblob(statement, index, 0);  // an empty blob, not NULL
      else
        sqlite3_bind_blob64(statement, index, bytes.data(), copied, SQLITE_TRANSIENT);
      continue;
    }
    unsigned int const type = value->get_Type();
    if (IsIntegerType(type)) {
      sqlite3_bind_int64(statement, index, value->get_LLong());
    } else if (IsRealType(type)) {
      sqlite3_bind_double(statement, index, value->get_Double());
    } else {
      std::string const text = value->get_String(-1).toUTF8();
      sqlite3_bind_text64(statement, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
    }
  }
}

}  // namespace

ZCON_DataSource_SQLite::ZCON_DataSource_SQLite(String const& path) : ZCON_DataSource(kDialect) {
  LT::LString const wide(path.toWString());
  SetDatabaseName(LT::GetNameOnly(wide));
  std::string const utf8 = path.toUTF8();
  // SQLite reads an empty name as a private temporary database: refused
  // like a missing file, so a lost path never looks like an empty source.
  if (utf8.empty()) throw xReportError(kErrConnector, String("No database file given"));
  // Read-write without create: a missing file is an error, never a new
  // empty database.
  int const rc = sqlite3_open_v2(utf8.c_str(), &mDatabase, SQLITE_OPEN_READWRITE, nullptr);
  if (rc != SQLITE_OK) {
    std::string message;
    if (mDatabase) {
      char const* m = sqlite3_errmsg(mDatabase);
      message = m ? m : "";
    } else {
      message = sqlite3_errstr(rc);
    }
    sqlite3_close(mDatabase);
    mDatabase = nullptr;
    if (!message.empty()) throw xReportError(kErrConnector, String(message.c_str()));
  }
}

ZCON_DataSource_SQLite::~ZCON_DataSource_SQLite() { sqlite3_close(mDatabase); }

smart_ptr<I_DataSourceCursor> ZCON_DataSource_SQLite::SqlSelect(String const& query, ECursorLocation, ELockType,
                                                                ECursorDirection, smart_ptr<BindList> binds) {
  if (!mDatabase) return smart_ptr<I_DataSourceCursor>();
  std::string const utf8 = query.toUTF8();
  size_t start = utf8.find_first_not_of(" \t\n\r");
  if (start == std::string::npos) return smart_ptr<I_DataSourceCursor>();

  // Only the first statement of the text is prepared; the rest is ignored.
  sqlite3_stmt* statement = nullptr;
  char const* tail = nullptr;
  if (sqlite3_prepare_v2(mDatabase, utf8.c_str() + start, -1, &statement, &tail) != SQLITE_OK) {
    char const* m = sqlite3_errmsg(mDatabase);
    std::string const message = m ? m : "";
    sqlite3_finalize(statement);
    if (message.empty()) return smart_ptr<I_DataSourceCursor>();
    return FailQuery(query, binds, message);
  }
  // A text of comments only prepares to no statement.
  if (!statement) return smart_ptr<I_DataSourceCursor>();

  // Bound before anything runs, so that statements without a result (such
  // as an INSERT) get their values too.
  BindAll(statement, binds);

  if (sqlite3_column_count(statement) <= 0) {
    int const rc = sqlite3_step(statement);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
      char const* m = sqlite3_errmsg(mDatabase);
      std::string const message = m && *m ? m : sqlite3_errstr(rc);
      sqlite3_finalize(statement);
      return FailQuery(query, binds, message);
    }
    sqlite3_finalize(statement);
    return smart_ptr<I_DataSourceCursor>();
  }

  smart_ptr<ZCON_DataSource_SQLiteCursor> cursor(new ZCON_DataSource_SQLiteCursor(this, statement, query));
  if (!cursor->get_StepError().empty()) {
    std::string const message = cursor->get_StepError();
    cursor = nullptr;  // finalizes the statement
    return FailQuery(query, binds, message);
  }
  return cursor;
}

}  // namespace zsql
}  // namespace hkr
