#pragma once

// The report project as the host sees it (ids kIID_ZProject and
// kIID_ZProjectEx): a store of documents kept in the [Project] table of a
// host-kernel SQL database, and the factory of its reports. The host calls
// the operations by their place in this declaration: keep the order.
//
// Texts are UTF-16; report numbers count from 1, document indexes from 0.
#include <vector>

#include "LT/LExport.h"
#include "host/kernel/zkDatabase.h"
#include "host/shared/hkrCursorTypes.h"
#include "host/shared/hkrDiskLocation.h"
#include "host/shared/hkrInterface.h"
#include "host/shared/hkrSmartPtr.h"
#include "host/shared/hkrString.h"
#include "interfaces/I_ZReportEx.h"

namespace hkr {
namespace zsql {

class LT_EXPORT I_ZProject : public I_Unknown {};

class LT_EXPORT I_ZProjectEx : public I_ZProject {
 public:
  // ---- lifecycle and state
  // Open flag set and both database objects present.
  virtual bool get_IsOpen() const = 0;
  // The server-mode flag.
  virtual bool get_IsRemote() const = 0;
  // The database's read-only state; throws xFeatureError 0xA000 when the
  // project is not open.
  virtual bool get_IsReadOnly() const = 0;
  // Takes effect at the next Create or Open.
  virtual void put_Location(smart_ptr<I_Disk_Location> location) = 0;
  // The database's name and its file's path while open; empty otherwise.
  virtual String const& get_Name() const = 0;
  virtual String const& get_Path() const = 0;
  // A new project file (or the session's database in server mode) with its
  // table; inMemory asks for a table the kernel keeps in memory.
  virtual void Create() = 0;
  virtual void Create(bool inMemory) = 0;
  virtual void Open() = 0;
  virtual void Open(bool inMemory) = 0;
  virtual void Flush() = 0;
  // Never throws; a server-mode project leaves the session's database open.
  virtual void Close() = 0;

  // ---- documents
  // The new document's ID, or the empty text when the project is not
  // writable, a document of that path, type and name exists, or the insert
  // fails. A name "id\tname" gives the document that ID.
  virtual String CreateDocument(String const& path, String const& type, String const& name) = 0;
  virtual unsigned int GetDocumentCount() const = 0;
  // Fills the five texts from the row at the index; leaves them as they were
  // for an index past the end.
  virtual void GetDocument(unsigned int index, String& id, String& name, String& path, String& type,
                           String& comment, bool& flag) = 0;
  virtual bool put_Comment(String const& id, String const& comment) = 0;
  virtual String get_Data(String const& id) = 0;
  virtual bool put_Data(String const& id, String const& data) = 0;
  virtual bool put_IsRestore(String const& id, bool restore) = 0;
  virtual bool get_IsLocked(String const& id) = 0;
  // Server mode only: the editing lock's text while it is younger than five
  // minutes; put_LockInfo with an empty text clears it.
  virtual String get_LockInfo(String const& id) = 0;
  virtual bool put_LockInfo(String const& id, String const& info) = 0;
  virtual String get_Type(String const& id) = 0;
  virtual bool Rename(String const& id, String const& name) = 0;
  virtual bool Move(String const& id, String const& path) = 0;
  virtual bool Delete(String const& id) = 0;

  // ---- reports and labels, in name order
  virtual unsigned int get_ReportCount() = 0;
  // The empty text for a number outside the list.
  virtual String ReportName(unsigned int number) = 0;
  // Over a host database: the query (or the report's query document) runs
  // on it with these cursor settings.
  virtual smart_ptr<I_ZReportEx> MakeNewReport(unsigned int number, smart_ptr<I_SqlDatabase> database,
                                               String const& query, ECursorLocation location, ELockType lockType,
                                               ECursorDirection direction, smart_ptr<BindList> binds) = 0;
  virtual smart_ptr<I_ZReportEx> MakeNewReport(String const& name, smart_ptr<I_SqlDatabase> database,
                                               String const& query, ECursorLocation location, ELockType lockType,
                                               ECursorDirection direction, smart_ptr<BindList> binds) = 0;
  // Over the connector that the connection string names.
  virtual smart_ptr<I_ZReportEx> MakeNewReport(unsigned int number, String const& connection, String const& query,
                                               smart_ptr<BindList> binds) = 0;
  virtual smart_ptr<I_ZReportEx> MakeNewReport(String const& name, String const& connection, String const& query,
                                               smart_ptr<BindList> binds) = 0;
  // Over the host's cursor as it stands; null when there is no such report.
  virtual smart_ptr<I_ZReportEx> MakeNewReport(String const& name, smart_ptr<I_Cursor> cursor) = 0;

  // The bytes of a document stored as base64 text; empty when there is none.
  virtual std::vector<char> get_DataEx(String const& type, String const& path, String const& name) = 0;

  // The project's SQL database in the host kernel (one reference added),
  // or empty when the project has none.
  virtual smart_ptr<I_SqlDatabase> get_SqlDatabase() const = 0;
  // How the host gives a server-mode project its database.
  virtual void put_SqlDatabase(smart_ptr<I_SqlDatabase> database) = 0;
  virtual bool get_ServerMode() const = 0;
  virtual void put_ServerMode(bool serverMode) = 0;
};

}  // namespace zsql
}  // namespace hkr
