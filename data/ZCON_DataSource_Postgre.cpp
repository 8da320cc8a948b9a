#include "data/ZCON_DataSource_Postgre.h"

#include <string>
#include <vector>

#include "data/ZCON_DataSource_PostgreCursor.h"
#include "data/ZClientPostgre.h"
#include "data/ZDataErrors.h"
#include "data/ZQueryBinds.h"
#include "host/shared/hkrException.h"

namespace hkr {
namespace zsql {

ZR_CLIENT_LIBRARY(ZLibPQ, LibPQ, ZR_LIBPQ_FUNCTIONS, LT::sonames::kLibPQ)

namespace {

ZCON_DataSource::Dialect const kDialect = {L"$", L'"', false};

// libpq prints notices (RAISE NOTICE, implicit index messages ...) on the
// host's standard error by default.
void DropNotice(void*, char const*) {}

std::string TrimmedMessage(char const* text) {
  std::string message = text ? text : "";
  while (!message.empty() && (message.back() == '\n' || message.back() == ' ')) message.pop_back();
  return message;
}

// The parameters of one query in the form PQexecParams takes them. Texts
// and bytes live in `storage`, so the pointers stay valid until the call.
struct Parameters {
  explicit Parameters(BindList const& binds) {
    size_t const n = binds.get_Count();
    storage.resize(n);
    values.assign(n, nullptr);
    lengths.assign(n, 0);
    formats.assign(n, 0);
    for (size_t k = 0; k < n; ++k) {
      smart_ptr<I_Value> const value = binds.get_Item(static_cast<unsigned long>(k));
      if (!value) continue;  // NULL
      if (value->get_IsNull()) {
        formats[k] = 1;
        continue;
      }
      if (value->get_Category() == kCategoryBinary) {
        formats[k] = 1;
        smart_ptr<I_ValueBinary> const binary = QueryInterfacePtr<I_ValueBinary>(value, kIID_ValueBinary);
        if (!binary) continue;
        std::string& bytes = storage[k];
        bytes.resize(binary->get_BinarySize());
        size_t const copied = bytes.empty() ? 0 : binary->CopyBytes(bytes.data(), bytes.size());
        bytes.resize(copied);
        values[k] = bytes.data();  // non-null even when empty: an empty bytea, not NULL
        lengths[k] = static_cast<int>(copied);
        continue;
      }
      storage[k] = String(BindValueText(value)).toUTF8();
      values[k] = storage[k].c_str();
      lengths[k] = static_cast<int>(storage[k].size());
    }
  }

  std::vector<std::string> storage;
  std::vector<char const*> values;
  std::vector<int> lengths;
  std::vector<int> formats;
};

// Ends a COPY that the query started: this source has no data to give or
// take. The results that follow are read and dropped.
void EndCopy(PGconn* connection, ExecStatusType status) {
  ZLibPQ const& pq = LibPQ();
  if (status == PGRES_COPY_OUT) {
    char* buffer = nullptr;
    while (pq.PQgetCopyData(connection, &buffer, 0) > 0) pq.PQfreemem(buffer);
  } else {
    pq.PQputCopyEnd(connection, "COPY is not supported by this data source");
  }
  while (PGresult* rest = pq.PQgetResult(connection)) pq.PQclear(rest);
}

}  // namespace

ZCON_DataSource_Postgre::ZCON_DataSource_Postgre(ZConnectionParams const& params) : ZCON_DataSource(kDialect) {
  ZLibPQ const& pq = LibPQ();
  // Keywords and values go to libpq as arrays: nothing needs escaping, and
  // no value is read as a connection string of its own.
  std::vector<std::string> keys, values;
  bool haveEncoding = false, haveTimeout = false;
  for (auto const& [key, value] : params) {
    LT::LString lower(key);
    lower = lower.toLower();
    if (lower == L"dbname") {
      if (value.isEmpty()) throw xException(kErrNoDatabaseName, String());
      SetDatabaseName(LT::LString(value.toWString()));
    }
    haveEncoding = haveEncoding || lower == L"client_encoding";
    haveTimeout = haveTimeout || lower == L"connect_timeout";
    keys.push_back(String(key).toUTF8());
    values.push_back(value.toUTF8());
  }
  if (!haveEncoding) keys.push_back("client_encoding"), values.push_back("UTF8");
  if (!haveTimeout) keys.push_back("connect_timeout"), values.push_back("60");

  std::vector<char const*> keyPointers, valuePointers;
  for (size_t i = 0; i < keys.size(); ++i) {
    keyPointers.push_back(keys[i].c_str());
    valuePointers.push_back(values[i].c_str());
  }
  keyPointers.push_back(nullptr);
  valuePointers.push_back(nullptr);

  mConnection = pq.PQconnectdbParams(keyPointers.data(), valuePointers.data(), 0);
  if (!mConnection || pq.PQstatus(mConnection) != CONNECTION_OK) {
    std::string message = mConnection ? TrimmedMessage(pq.PQerrorMessage(mConnection)) : std::string();
    pq.PQfinish(mConnection);
    mConnection = nullptr;
    if (message.empty()) message = "Connection failed";
    throw xReportError(kErrConnector, String(message.c_str()));
  }
  pq.PQsetNoticeProcessor(mConnection, &DropNotice, nullptr);
  pq.PQclear(pq.PQexec(mConnection, "SET DATESTYLE TO ISO;"));
}

ZCON_DataSource_Postgre::~ZCON_DataSource_Postgre() { LibPQ().PQfinish(mConnection); }

smart_ptr<I_DataSourceCursor> ZCON_DataSource_Postgre::SqlSelect(String const& query, ECursorLocation, ELockType,
                                                                 ECursorDirection, smart_ptr<BindList> binds) {
  ZLibPQ const& pq = LibPQ();
  if (!mConnection) return smart_ptr<I_DataSourceCursor>();
  std::string const text = query.toUTF8();
  PGresult* result = nullptr;
  if (!binds || binds->get_Count() == 0) {
    result = pq.PQexec(mConnection, text.c_str());
  } else {
    Parameters const parameters(*binds);
    result = pq.PQexecParams(mConnection, text.c_str(), static_cast<int>(parameters.values.size()), nullptr,
                             parameters.values.data(), parameters.lengths.data(), parameters.formats.data(), 0);
  }

  // A null result (no memory, or no connection any more) is a failure too.
  ExecStatusType const status = result ? pq.PQresultStatus(result) : PGRES_FATAL_ERROR;
  if (status == PGRES_TUPLES_OK)
    return smart_ptr<I_DataSourceCursor>(new ZCON_DataSource_PostgreCursor(this, result, query));
  if (status == PGRES_COMMAND_OK || status == PGRES_EMPTY_QUERY) {
    pq.PQclear(result);
    return smart_ptr<I_DataSourceCursor>();
  }

  std::string message;
  if (status == PGRES_COPY_IN || status == PGRES_COPY_OUT || status == PGRES_COPY_BOTH) {
    pq.PQclear(result);
    EndCopy(mConnection, status);
    message = "COPY is not supported by this data source";
  } else {
    message = result ? TrimmedMessage(pq.PQresultErrorMessage(result)) : std::string();
    pq.PQclear(result);
    if (message.empty()) message = TrimmedMessage(pq.PQerrorMessage(mConnection));
    if (message.empty()) message = "Query failed";
  }
  return FailQuery(query, binds, message);
}

}  // namespace zsql
}  // namespace hkr
