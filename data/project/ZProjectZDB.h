#pragma once

// A report project: its documents are the rows of the [Project] table of a
// host-kernel SQL database, a local project file (".zsp") or, in server
// mode, a database of the host's server session handed in with
// put_SqlDatabase. One project object is used by one thread at a time.
//
// The members are defined by seam: the object itself here, the lifecycle and
// the table in ZProjectTable.cpp, the documents in ZProjectDocuments.cpp, the
// report list and MakeNewReport in ZReportFactory.cpp.
#include <cstdint>

#include "LT/LString.h"
#include "host/kernel/zkDatabase.h"
#include "host/shared/hkrForeignPlugin.h"
#include "host/shared/hkrRefCounted.h"
#include "interfaces/I_ZProjectEx.h"

namespace LT {
class LContainer;
}  // namespace LT

namespace hkr {
namespace zsql {

class ZProjectZDB final : public RefCounted32<I_ZProjectEx, ForeignPlugin_imp> {
 public:
  // A project on a file: server-mode flag clear.
  explicit ZProjectZDB(smart_ptr<I_Disk_Location> location);
  // A project of the host's server session: server-mode flag set.
  ZProjectZDB();
  ZProjectZDB(ZProjectZDB const&) = delete;
  ZProjectZDB& operator=(ZProjectZDB const&) = delete;

  // Both parts answer for the same object, with one count: {2208, 1655}
  // the project, 608 the plug-in hook.
  void* QueryInterface(unsigned int id) const override;

  bool get_IsOpen() const override;
  bool get_IsRemote() const override;
  bool get_IsReadOnly() const override;
  void put_Location(smart_ptr<I_Disk_Location> location) override;
  String const& get_Name() const override;
  String const& get_Path() const override;
  void Create() override;
  void Create(bool inMemory) override;
  void Open() override;
  void Open(bool inMemory) override;
  void Flush() override;
  void Close() override;

  String CreateDocument(String const& path, String const& type, String const& name) override;
  unsigned int GetDocumentCount() const override;
  void GetDocument(unsigned int index, String& id, String& name, String& path, String& type, String& comment,
                   bool& flag) override;
  bool put_Comment(String const& id, String const& comment) override;
  String get_Data(String const& id) override;
  bool put_Data(String const& id, String const& data) override;
  bool put_IsRestore(String const& id, bool restore) override;
  bool get_IsLocked(String const& id) override;
  String get_LockInfo(String const& id) override;
  bool put_LockInfo(String const& id, String const& info) override;
  String get_Type(String const& id) override;
  bool Rename(String const& id, String const& name) override;
  bool Move(String const& id, String const& path) override;
  bool Delete(String const& id) override;

  unsigned int get_ReportCount() override;
  String ReportName(unsigned int number) override;
  smart_ptr<I_ZReportEx> MakeNewReport(unsigned int number, smart_ptr<I_SqlDatabase> database, String const& query,
                                       ECursorLocation location, ELockType lockType, ECursorDirection direction,
                                       smart_ptr<BindList> binds) override;
  smart_ptr<I_ZReportEx> MakeNewReport(String const& name, smart_ptr<I_SqlDatabase> database, String const& query,
                                       ECursorLocation location, ELockType lockType, ECursorDirection direction,
                                       smart_ptr<BindList> binds) override;
  smart_ptr<I_ZReportEx> MakeNewReport(unsigned int number, String const& connection, String const& query,
                                       smart_ptr<BindList> binds) override;
  smart_ptr<I_ZReportEx> MakeNewReport(String const& name, String const& connection, String const& query,
                                       smart_ptr<BindList> binds) override;
  smart_ptr<I_ZReportEx> MakeNewReport(String const& name, smart_ptr<I_Cursor> cursor) override;

  std::vector<char> get_DataEx(String const& type, String const& path, String const& name) override;

  smart_ptr<I_SqlDatabase> get_SqlDatabase() const override;
  void put_SqlDatabase(smart_ptr<I_SqlDatabase> database) override;
  bool get_ServerMode() const override;
  void put_ServerMode(bool serverMode) override;

  // For tests and the host's tools: the last number used for a document ID,
  // and whether the table's Data column holds binary large objects.
  std::int64_t get_IdCounter() const { return mIdCounter; }
  bool get_BinaryData() const { return mBinaryData; }

 private:
  ~ZProjectZDB() override;

  // Lifecycle and table.
  void CreateProjectTableIfNeed(bool inMemory);
  void MakeLocalDatabaseIfNeed();
  void RaiseIdCounterPastStored();
  bool IsWritable() const;

  // Documents.
  std::int64_t NextId();
  bool InsertDocument(String const& path, String const& type, String const& name, String const& id);
  // The first record's field of an ID's row, or null.
  smart_ptr<I_Field> FieldOfDocument(smart_ptr<I_Cursor>& cursor, String const& column, String const& id,
                                     bool updatable);
  bool WriteFieldOfDocument(String const& id, String const& column, String const& text);
  unsigned long ExecuteAndFlush(String const& statement, smart_ptr<BindList> const& binds);

  // Reports.
  smart_ptr<I_Cursor> GetCursorWithReports();
  unsigned int LocateReportWithName(smart_ptr<I_Cursor> const& cursor, String const& name);
  void LoadReportToString(smart_ptr<I_Cursor> const& cursor, LT::LString& layout);
  // The layout of the report, read into the tree once, and its query.
  void PrepareReportAndQuery(unsigned int number, String const& query, String& queryOut, LT::LContainer& layout);

  smart_ptr<I_Disk_Location> mLocation;
  smart_ptr<I_SqlDatabase> mSqlDatabase;
  smart_ptr<I_Database> mDatabase;
  bool mOpen = false;
  bool mBinaryData = false;
  bool mServerMode = false;
  std::int64_t mIdCounter = 0;
  // get_Path hands out a reference; the location gives its path by value.
  mutable String mPathCache;
};

}  // namespace zsql
}  // namespace hkr
