// The project's lifecycle and its [Project] table.
#include <limits>

#include "data/project/ZProjectSql.h"
#include "data/project/ZProjectZDB.h"
#include "host/client/zcClient.h"
#include "host/kernel/zkKernel.h"
#include "host/shared/hkrException.h"
#include "host/shared/hkrExtensions.h"
#include "host/shared/hkrProjectManager.h"
#include "report/ZRP_QueryDocument.h"

namespace hkr {
namespace zsql {

namespace {

constexpr unsigned int kErrNotInited = 0xA000;
constexpr unsigned int kErrSessionRefused = 0x82522;
// The database option the project store sets before it creates its file.
constexpr unsigned long kProjectDatabaseMode = 1;

char const kColumns[] =
    "[Name] VARCHAR(2044) NOT NULL, [Type] VARCHAR(1022) NOT NULL, [Path] VARCHAR(2044) NOT NULL, "
    "[Data] TEXT, [Restore] BOOLEAN, [Locked] BOOLEAN, [Comment] VARCHAR(2044) NOT NULL, "
    "[ID] VARCHAR(1022) NOT NULL";
char const kLockColumns[] = ", [LockInfo] STRING(80) TEMPORARY, [LockTime] DATETIME TEMPORARY";

// Local project files carry ".zsp" while they are made or opened; every
// other database of the process goes back to the defaults afterwards, also
// after a failure.
class StProjectExtensions {
 public:
  StProjectExtensions() { SetExtensions(String("zsp"), String(), String(), String()); }
  ~StProjectExtensions() { SetDefaultExtentions(); }
  StProjectExtensions(StProjectExtensions const&) = delete;
  StProjectExtensions& operator=(StProjectExtensions const&) = delete;
};

smart_ptr<I_Cursor> Query(I_SqlDatabase& database, char const* query) {
  return database.SqlSelect(String(query), kClientSide, kReadOnly, kForwardOnly);
}

}  // namespace

bool ZProjectZDB::get_IsOpen() const { return mOpen && mDatabase && mSqlDatabase; }

bool ZProjectZDB::get_IsReadOnly() const {
  if (get_IsOpen() && mDatabase) return mDatabase->get_IsReadOnly();
  throw xFeatureError(kErrNotInited, String("get_IsReadOnly() for not-inited project"));
}

bool ZProjectZDB::IsWritable() const { return get_IsOpen() && !get_IsReadOnly(); }

void ZProjectZDB::put_Location(smart_ptr<I_Disk_Location> location) { mLocation = std::move(location); }

String const& ZProjectZDB::get_Name() const {
  if (mOpen && mDatabase) return mDatabase->get_Name();
  return String::Empty();
}

String const& ZProjectZDB::get_Path() const {
  if (!mOpen || !mDatabase) return String::Empty();
  smart_ptr<I_Disk_Location> location = mDatabase->get_Location();
  mPathCache = location ? location->get_FullPath() : String();
  return mPathCache;
}

void ZProjectZDB::MakeLocalDatabaseIfNeed() {
  if (mSqlDatabase) return;
  mSqlDatabase = CreateLocalSQLDatabase(kStorageTypeDisk, false);
  mDatabase = mSqlDatabase ? mSqlDatabase->get_Database() : smart_ptr<I_Database>();
}

void ZProjectZDB::Create() { Create(false); }

void ZProjectZDB::Create(bool inMemory) {
  // Held so that no other kernel work sees the project's file extensions.
  StEnableKernel kernel;
  if (mServerMode) {
    if (mDatabase) mOpen = mDatabase->get_IsOpen();
  } else if (mLocation) {
    StProjectExtensions extensions;
    MakeLocalDatabaseIfNeed();
    if (mDatabase) {
      mDatabase->put_Location(mLocation);
      mDatabase->put_Mode(kProjectDatabaseMode);
      mDatabase->Create();
      mOpen = mDatabase->get_IsOpen();
    }
  }
  if (!mDatabase) return;
  ProjectManager::Register(this);
  CreateProjectTableIfNeed(inMemory);
}

void ZProjectZDB::Open() { Open(false); }

void ZProjectZDB::Open(bool inMemory) {
  StEnableKernel kernel;
  if (mDatabase && mDatabase->get_IsOpen()) {
    mOpen = true;
  } else if (mServerMode) {
    smart_ptr<I_ClientContext> context = GetClientContext();
    smart_ptr<I_Connection> connection = context ? context->get_Connection() : smart_ptr<I_Connection>();
    if (connection && !connection->AcceptDatabase(get_Name())) throw xConnectionError(kErrSessionRefused);
    mOpen = mDatabase ? mDatabase->get_IsOpen() : false;
  } else if (mLocation) {
    try {
      StProjectExtensions extensions;
      MakeLocalDatabaseIfNeed();
      if (mDatabase) {
        mDatabase->put_Location(mLocation);
        mDatabase->Open();
        mOpen = mDatabase->get_IsOpen();
      }
    } catch (...) {
      mOpen = false;
      throw;
    }
  }
  ProjectManager::Register(this);
  CreateProjectTableIfNeed(inMemory);
  RaiseIdCounterPastStored();
}

void ZProjectZDB::RaiseIdCounterPastStored() {
  if (!mSqlDatabase || !get_IsOpen()) return;
  try {
    // IDs are decimal texts: their order as numbers, not as texts, gives the
    // largest one ("9" sorts after "10" as text).
    smart_ptr<I_Cursor> cursor = Query(*mSqlDatabase, "SELECT max(CAST([ID] AS INTEGER)) FROM [Project]");
    if (!cursor || !cursor->FirstRecord()) return;
    smart_ptr<I_Field> field = cursor->get_Field(static_cast<unsigned short>(1));
    smart_ptr<I_Value> value = field ? field->get_Value() : smart_ptr<I_Value>();
    if (!value || value->get_IsNull()) return;
    std::int64_t const largest = value->get_LLong();
    if (largest >= mIdCounter && largest < std::numeric_limits<std::int64_t>::max()) mIdCounter = largest + 1;
  } catch (...) {
    // The counter keeps its value; CreateDocument still refuses an ID in use.
  }
}

void ZProjectZDB::Flush() {
  StEnableKernel kernel;
  if (mDatabase) mDatabase->Flush();
}

void ZProjectZDB::Close() {
  StEnableKernel kernel;
  ProjectManager::Unregister(this);
  // A server-mode database belongs to the host's session and stays open.
  if (!mDatabase || mServerMode) return;
  try {
    mDatabase->Close();
    mOpen = false;
  } catch (...) {
    // The open flag keeps its value: the database may still be open.
  }
}

void ZProjectZDB::CreateProjectTableIfNeed(bool inMemory) {
  if (!get_IsOpen() || !mSqlDatabase) return;
  smart_ptr<I_Cursor> tables;
  try {
    tables = Query(*mSqlDatabase, "SHOW TABLES WHERE fld_Name = 'Project'");
  } catch (...) {
    tables = nullptr;
  }
  if (tables && tables->get_RecordCount() > 0) {
    if (mServerMode) {
      try {
        smart_ptr<I_Cursor> columns =
            Query(*mSqlDatabase, "SHOW COLUMNS FROM [Project] WHERE fld_Name = 'LockInfo'");
        if (!columns || columns->get_RecordCount() == 0)
          mSqlDatabase->SqlExecute(
              String("ALTER TABLE [Project] ADD [LockInfo] STRING(80) TEMPORARY, ADD [LockTime] DATETIME TEMPORARY"));
      } catch (...) {
        // Without the lock columns the lock operations find nothing.
      }
    }
    smart_ptr<I_Cursor> reports = GetCursorWithReports();
    smart_ptr<I_Field> data = reports->get_Field(String("Data"));
    mBinaryData = data && BlobOf(data) && data->get_Type() != kTypeText;
    return;
  }
  std::string statement = std::string("CREATE ") + (inMemory ? "RAM" : "SYSTEM") + " TABLE [Project](" + kColumns;
  if (mServerMode) statement += kLockColumns;
  statement += ")";
  try {
    mSqlDatabase->SqlExecute(String(statement.c_str()));
  } catch (...) {
    // Opening still succeeds; the document operations then find no table.
  }
  CreateDocument(String("/"), String(ItemTypeToString(eZProjectItem_System)), String("Global"));
}

}  // namespace zsql
}  // namespace hkr
