/*
 * Opens a database of the SQLite-based engine, from a local path or through a server connection,
 * and runs each query as a prepared statement. SqlSelect takes a statement from the database,
 * binds and executes it, and wraps the engine's cursor in one that copies the rows. That wrapper
 * then hands the engine's cursor and statement back when it is destroyed; if there is no result,
 * or an xException comes, SqlSelect hands back what it holds. mConnection stays null for a local
 * file.
 */
#include "data/ZCON_DataSource_ZSQLite.h"

#include <string>

#include "data/ZCON_DataSource_ZSQLiteCursor.h"
#include "data/ZDataErrors.h"
#include "data/ZKernelQueryError.h"
#include "host/shared/hkrDiskLocation.h"
#include "host/shared/hkrException.h"

namespace hkr {
namespace zsql {

namespace {

ZCON_DataSource::Dialect const kDialect = {L":", L'"', false};

}  // namespace

ZCON_DataSource_zSQLite::ZCON_DataSource_zSQLite(String const& path) : ZCON_DataSource(kDialect) {
  smart_ptr<I_Disk_Location> const location = CreateDiskLocation(path.toUTF8().c_str());
  // A source that silently has no data would print an empty report; the
  // caller learns instead that the file is not there.
  if (!location || !location->get_Exists())
    throw xReportError(kErrConnector, String("The database file \"") + path + String("\" does not exist"));
  mDatabase = CreateSqliteDatabase(location, 10, 50);
  if (!mDatabase) throw xReportError(kErrConnector, String("The database \"") + path + String("\" cannot be made"));
  mDatabase->Open();
}

ZCON_DataSource_zSQLite::ZCON_DataSource_zSQLite(String const& host, String const& user, String const& password,
                                                 String const& path, uint16_t port, uint16_t timeout,
                                                 char const* options, bool useSSL)
    : ZCON_DataSource(kDialect) {
  zclient::ZelkorInitC(0xA00000);
  mConnection = zclient::CreateConnection(host, user, password, String("UTF-16"), port, timeout, options);
  if (!mConnection)
    throw xReportError(kErrConnector, String("No connection to the server ") + host + String(":") +
                                          String(std::to_string(port).c_str()));
  // The destructor does not run when a constructor throws, so each handler below closes the
  // connection itself before the error leaves.
  try {
    // Set before Open, so that the connection is already opened with SSL.
    if (useSSL) mConnection->put_UseSSL(true);
    mConnection->Open();
    // The path is the server's: a name or path in its own folders, not one
    // of this process's.
    mDatabase = zclient::CreateSqliteDatabase(mConnection, smart_ptr<I_Disk_Location>(new Location(path)), 10, 50);
    if (!mDatabase)
      throw xReportError(kErrConnector, String("The server has no database \"") + path + String("\""));
    mDatabase->Open();
  } catch (xReportError const&) {
    // Such an error already has the connector code and its own text, so it passes on as it is. If
    // the server gave no database, only the connection is closed here.
    CloseQuietly();
    throw;
  } catch (xException const& error) {
    // A source without its server would silently have no data.
    CloseQuietly();
    // Engine and client errors get the connector code here, so callers can handle a failed
    // connection and a missing database alike.
    throw xReportError(kErrConnector, KernelErrorText(error));
  } catch (...) {
    CloseQuietly();
    throw;
  }
}

ZCON_DataSource_zSQLite::~ZCON_DataSource_zSQLite() { CloseQuietly(); }

// The database closes before the connection it works through. Each has its own try block, so a
// failing database close still lets the connection close, and nothing is thrown out of the
// destructor.
void ZCON_DataSource_zSQLite::CloseQuietly() {
  if (mDatabase) {
    try {
      mDatabase->Close();
    } catch (...) {
    }
  }
  if (mConnection) {
    try {
      mConnection->Close(true);
    } catch (...) {
    }
  }
}

LT::LString ZCON_DataSource_zSQLite::ReadDatabaseName() const {
  return mDatabase ? LT::LString(mDatabase->get_Name().toWString()) : LT::LString();
}

smart_ptr<I_DataSourceCursor> ZCON_DataSource_zSQLite::SqlSelect(String const& query, ECursorLocation location,
                                                                 ELockType, ECursorDirection,
                                                                 smart_ptr<BindList> binds) {
  if (!mDatabase) return smart_ptr<I_DataSourceCursor>();
  // Both are declared outside the try block so that the handler can see how far the query came and
  // release just that much.
  smart_ptr<I_SqliteStatement> statement;
  smart_ptr<I_SqliteCursor> engineCursor;
  try {
    statement = mDatabase->PrepareStatement(query);
    // A statement handed back earlier may be reused, so it is reset before it gets this query's
    // binds.
    statement->Reset();
    statement->put_Binds(binds);
    engineCursor = statement->Execute(location);
    if (!engineCursor) {
      // Nothing keeps the statement: hand it back for reuse.
      mDatabase->ReleaseStatement(statement);
      return smart_ptr<I_DataSourceCursor>();
    }
    // If the wrapper's constructor throws an xException while copying rows, its destructor does
    // not run; engineCursor still holds the cursor here, and the handler releases it.
    return smart_ptr<I_DataSourceCursor>(new ZCON_DataSource_zSQLiteCursor(this, engineCursor));
  } catch (xException const& error) {
    if (statement) {
      try {
        // The cursor goes back before the statement it came from. A failure in this cleanup is
        // swallowed so that the query's own error is the one reported.
        if (engineCursor) statement->ReleaseCursor(engineCursor);
        mDatabase->ReleaseStatement(statement);
      } catch (...) {
      }
    }
    return FailKernelQuery(query, binds, error);
  } catch (...) {
    return FailUnknown();
  }
}

}  // namespace zsql
}  // namespace hkr
