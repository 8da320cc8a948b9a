#include "data/ZCON_DataSource_Zelkor.h"

#include <string>

#include "data/ZCON_DataSource_ZelkorCursor.h"
#include "data/ZKernelQueryError.h"
#include "host/kernel/zkKernel.h"
#include "host/shared/hkrDiskLocation.h"
#include "host/shared/hkrException.h"
#include "host/shared/hkrRefCount.h"
#include "report/I_ZReportEx.h"

namespace hkr {
namespace zsql {

namespace {

unsigned int const kErrConnector = 0x95514;
unsigned int const kErrFileMissing = 0x59502;
unsigned int const kErrNoDatabaseName = 0x82504;
unsigned int const kErrServer = 0x8250D;

smart_ptr<I_Database> BaseDatabase(smart_ptr<I_SqlDatabase> const& database) {
  return QueryInterfacePtr<I_Database>(database, kIID_Database);
}

}  // namespace

ZCON_DataSource_Zelkor::ZCON_DataSource_Zelkor(smart_ptr<I_SqlDatabase> database) : mDatabase(std::move(database)) {
  StEnableKernel scope;
  smart_ptr<I_Database> const base = BaseDatabase(mDatabase);
  if (!base) throw xReportError(kErrConnector, String("Invalid input database"));
  if (!base->get_IsOpen()) {
    base->Open();
    mOpened = true;
  }
}

ZCON_DataSource_Zelkor::ZCON_DataSource_Zelkor(String const& path) {
  smart_ptr<I_Disk_Location> const location = CreateDiskLocation(path.toUTF8().c_str());
  if (!location || !location->get_Exists()) throw xOSFileError(kErrFileMissing, path);
  smart_ptr<I_SqlDatabase> const database = CreateLocalSQLDatabase(kStorageTypeDisk, false);
  smart_ptr<I_Database> const base = BaseDatabase(database);
  if (!base) return;
  base->put_Location(location);
  base->Open();
  mOpened = true;
  mDatabase = database;
}

ZCON_DataSource_Zelkor::ZCON_DataSource_Zelkor(String const& host, String const& user, String const& password,
                                               String const& name, uint16_t port, uint16_t timeout,
                                               char const* options, bool useSSL) {
  zclient::ZelkorInitC(0xA00000);
  if (name.isEmpty()) throw xException(kErrNoDatabaseName, String());
  smart_ptr<I_Connection> const connection =
      zclient::CreateConnection(host, user, password, String("UTF-16"), port, timeout, options);
  if (!connection) throw xException(kErrServer, String("Unknown error"));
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
    try {
      connection->Close(true);
    } catch (...) {
    }
    throw;
  }
}

ZCON_DataSource_Zelkor::~ZCON_DataSource_Zelkor() { CloseQuietly(); }

void ZCON_DataSource_Zelkor::CloseQuietly() {
  if (!mOpened) return;
  try {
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

long ZCON_DataSource_Zelkor::AddRef() const {
  return threadsafe_increment(const_cast<int32_t volatile*>(&mRefCount));
}

long ZCON_DataSource_Zelkor::Release() const {
  int32_t const n = threadsafe_decrement(const_cast<int32_t volatile*>(&mRefCount));
  if (n == 0) delete this;
  return n;
}

void* ZCON_DataSource_Zelkor::QueryInterface(unsigned int id) const {
  static INTERFACE_ITEM const table[] = {{kIID_DataSource, 0}, {0, 0}};
  return InterfaceTableQueryInterface(static_cast<I_DataSource const*>(this), table, id);
}

LT::LString const& ZCON_DataSource_Zelkor::get_DatabaseName() const {
  if (mDatabaseName.empty() && mDatabase) {
    if (smart_ptr<I_Database> const base = BaseDatabase(mDatabase)) mDatabaseName = base->get_Name().toWString();
  }
  return mDatabaseName;
}

wchar_t ZCON_DataSource_Zelkor::get_QuoteChar() const { return L'"'; }

bool ZCON_DataSource_Zelkor::get_ExpressionEngineZelkor() const { return true; }

LT::LString ZCON_DataSource_Zelkor::GetBindName(unsigned long index) const {
  return LT::LString(L":") + std::to_wstring(index + 1);
}

I_ZReportEx* ZCON_DataSource_Zelkor::GetParentReport() const { return mParentReport; }

void ZCON_DataSource_Zelkor::SetParentReport(I_ZReportEx* report) { mParentReport = report; }

smart_ptr<I_DataSourceCursor> ZCON_DataSource_Zelkor::SqlSelect(String const& query, ECursorLocation location,
                                                                ELockType lockType, ECursorDirection direction,
                                                                smart_ptr<BindList> binds) {
  if (!mDatabase) return smart_ptr<I_DataSourceCursor>();
  try {
    smart_ptr<I_Cursor> const cursor = mDatabase->SqlSelect(query, location, lockType, direction, binds);
    if (!cursor) return smart_ptr<I_DataSourceCursor>();
    return smart_ptr<I_DataSourceCursor>(new ZCON_DataSource_ZelkorCursor(this, cursor, direction, location, lockType));
  } catch (xException const& error) {
    LogKernelQueryError(query, error);
    if (!mParentReport) throw;
    LogKernelQueryErrorToReport(mParentReport, query, binds, error);
    return smart_ptr<I_DataSourceCursor>();
  } catch (...) {
    if (mParentReport) mParentReport->Log(LT::eLogFlag_Error, L"Unknown error");
    return smart_ptr<I_DataSourceCursor>();
  }
}

}  // namespace zsql
}  // namespace hkr
