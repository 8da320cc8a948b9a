/*
 * Gives reports access to the kernel's SQL database, which is either handed in by the host, opened
 * from a file or opened through a server connection. The constructors differ in what they own:
 * mOpened records that this object opened the database, and only then does CloseQuietly close
 * anything. Opening, closing, location and name go through the I_Database interface, queries
 * through I_SqlDatabase. SqlSelect passes its arguments to the kernel and wraps the kernel's
 * cursor without copying rows.
 */
#include "data/ZCON_DataSource_Zelkor.h"

#include <string>

#include "data/ZCON_DataSource_ZelkorCursor.h"
#include "data/ZDataErrors.h"
#include "host/kernel/zkKernel.h"
#include "host/shared/hkrDiskLocation.h"
#include "host/shared/hkrException.h"

namespace hkr {
namespace zsql {

namespace {

ZCON_DataSource::Dialect const kDialect = {L":", L'"', true};
unsigned int const kErrFileMissing = 0x59502;
unsigned int const kErrServer = 0x8250D;

// Gives null when the object does not offer the base interface, so callers test the result before
// using it.
smart_ptr<I_Database> BaseDatabase(smart_ptr<I_SqlDatabase> const& database) {
  return QueryInterfacePtr<I_Database>(database, kIID_Database);
}

}  // namespace

ZCON_DataSource_Zelkor::ZCON_DataSource_Zelkor(smart_ptr<I_SqlDatabase> database)
    : ZCON_DataSource(kDialect), mDatabase(std::move(database)) {
  // Lives until the constructor ends, so it spans the interface query as well as the Open call.
  StEnableKernel scope;
  smart_ptr<I_Database> const base = BaseDatabase(mDatabase);
  if (!base) throw xReportError(kErrConnector, String("Invalid input database"));
  if (!base->get_IsOpen()) {
    base->Open();
    // Set only when Open was called here and succeeded. A database that the host had already
    // opened leaves it false and so stays open when this source goes.
    mOpened = true;
  }
}

ZCON_DataSource_Zelkor::ZCON_DataSource_Zelkor(String const& path) : ZCON_DataSource(kDialect) {
  smart_ptr<I_Disk_Location> const location = CreateDiskLocation(path.toUTF8().c_str());
  if (!location || !location->get_Exists()) throw xOSFileError(kErrFileMissing, path);
  smart_ptr<I_SqlDatabase> const database = CreateLocalSQLDatabase(kStorageTypeDisk, false);
  smart_ptr<I_Database> const base = BaseDatabase(database);
  if (!base) return;
  // The database learns its file before Open, which takes no path of its own.
  base->put_Location(location);
  base->Open();
  mOpened = true;
  mDatabase = database;
}

ZCON_DataSource_Zelkor::ZCON_DataSource_Zelkor(String const& host, String const& user, String const& password,
                                               String const& name, uint16_t port, uint16_t timeout,
                                               char const* options, bool useSSL)
    : ZCON_DataSource(kDialect) {
  zclient::ZelkorInitC(0xA00000);
  // Checked before a connection is created, so an empty name costs no contact with the server.
  if (name.isEmpty()) throw xException(kErrNoDatabaseName, String());
  smart_ptr<I_Connection> const connection =
      zclient::CreateConnection(host, user, password, String("UTF-16"), port, timeout, options);
  if (!connection) throw xException(kErrServer, String("Unknown error"));
  // Until everything is open, the connection is held only by the local variable. The destructor
  // does not run after a throw here, so the handler has to close it.
  try {
    if (useSSL) connection->put_UseSSL(true);
    connection->Open();
    smart_ptr<I_SqlDatabase> const database = zclient::CreateSqlDatabase(connection);
    smart_ptr<I_Database> const base = BaseDatabase(database);
    if (!base) throw xException(kErrServer, String("Unknown error"));
    base->put_Location(smart_ptr<I_Disk_Location>(new Location(name)));
    base->Open();
    mOpened = true;
    mDatabase = database;
    mConnection = connection;
  } catch (...) {
    // The inner try keeps a failing Close from replacing the first error, which the bare throw
    // below then passes on unchanged.
    try {
      connection->Close(true);
    } catch (...) {
    }
    throw;
  }
}

ZCON_DataSource_Zelkor::~ZCON_DataSource_Zelkor() { CloseQuietly(); }

void ZCON_DataSource_Zelkor::CloseQuietly() {
  // Leaving early skips no connection: mConnection is set only in the server constructor, after
  // mOpened has become true.
  if (!mOpened) return;
  try {
    // The database is closed first because a server database still needs its connection for that;
    // a failure here does not stop the connection from being closed.
    if (smart_ptr<I_Database> const base = BaseDatabase(mDatabase)) base->Close();
  } catch (...) {
  }
  if (mConnection) {
    try {
      mConnection->Close(true);
    } catch (...) {
    }
  }
}

LT::LString ZCON_DataSource_Zelkor::ReadDatabaseName() const {
  smart_ptr<I_Database> const base = BaseDatabase(mDatabase);
  return base ? LT::LString(base->get_Name().toWString()) : LT::LString();
}

smart_ptr<I_DataSourceCursor> ZCON_DataSource_Zelkor::SqlSelect(String const& query, ECursorLocation location,
                                                                ELockType lockType, ECursorDirection direction,
                                                                smart_ptr<BindList> binds) {
  if (!mDatabase) return smart_ptr<I_DataSourceCursor>();
  try {
    smart_ptr<I_Cursor> const cursor = mDatabase->SqlSelect(query, location, lockType, direction, binds);
    // No cursor is not an error: the query ran without a failure but has no rows to read.
    if (!cursor) return smart_ptr<I_DataSourceCursor>();
    return smart_ptr<I_DataSourceCursor>(new ZCON_DataSource_ZelkorCursor(this, cursor, direction, location, lockType));
  } catch (xException const& error) {
    // The query and binds go along, so that the failure can be reported together with the
    // statement that caused it.
    return FailKernelQuery(query, binds, error);
  } catch (...) {
    return FailUnknown();
  }
}

}  // namespace zsql
}  // namespace hkr
