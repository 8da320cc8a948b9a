// The project's report list and its reports: a layout from the [Project]
// table, a query from the caller or from the layout's query document, and a
// data cursor over a host database, a host cursor or a connection string.
#include "data/project/ZReportFactory.h"

#include <string>

#include "LT/LContainer.h"
#include "data/ZCON_DataSource_Zelkor.h"
#include "data/ZCON_DataSource_ZelkorCursor.h"
#include "data/ZConnectionString.h"
#include "data/ZDataErrors.h"
#include "data/ZDeferredCursor.h"
#include "data/project/ZProjectSql.h"
#include "data/project/ZProjectZDB.h"
#include "data/project/ZReportFactory_p.h"
#include "host/kernel/zkKernel.h"
#include "host/shared/hkrException.h"
#include "report/ZRP_QueryDocument.h"
#include "report/ZReport.h"

namespace hkr {
namespace zsql {

namespace {

constexpr unsigned int kErrNoReportOfName = 0x95501;
constexpr unsigned int kErrReportList = 0x95510;
constexpr unsigned int kErrReportNumber = 0x95511;
constexpr unsigned int kErrEmptyLayout = 0x95512;
constexpr unsigned int kErrNoQuery = 0x95513;

// The data cursor over a host database and (possibly no) host cursor.
smart_ptr<I_DataSourceCursor> KernelCursor(smart_ptr<I_SqlDatabase> const& database,
                                           smart_ptr<I_Cursor> const& cursor, ECursorDirection direction,
                                           ECursorLocation location, ELockType lockType) {
  smart_ptr<ZCON_DataSource_Zelkor> source(new ZCON_DataSource_Zelkor(database));
  return smart_ptr<I_DataSourceCursor>(new ZCON_DataSource_ZelkorCursor(source, cursor, direction, location, lockType));
}

}  // namespace

namespace {

// The report reads the rows of this query only when it does not query
// again around it: till then the query is only described.
smart_ptr<I_DataSourceCursor> ConnectionCursor(bool serverMode, String const& connection, String const& query,
                                               smart_ptr<BindList> const& binds) {
  return SelectWhenRead(CreateDataSourceForConnection(connection, serverMode), query, ECursorLocation(1),
                        ELockType(1), ECursorDirection(2), binds);
}

}  // namespace

smart_ptr<I_ZReportEx> MakeReport(I_ZProjectEx* project, bool serverMode, String const& connection,
                                  String const& query, smart_ptr<BindList> const& binds,
                                  LT::LString const& layout) {
  return smart_ptr<I_ZReportEx>(
      new ZReport(project, ConnectionCursor(serverMode, connection, query, binds), layout, nullptr));
}

smart_ptr<I_ZReportEx> MakeReport(I_ZProjectEx* project, bool serverMode, String const& connection,
                                  String const& query, smart_ptr<BindList> const& binds, LT::LContainer& layout) {
  return smart_ptr<I_ZReportEx>(new ZReport(project, ConnectionCursor(serverMode, connection, query, binds), layout));
}

smart_ptr<I_ZProjectEx> CreateZProject(smart_ptr<I_Disk_Location> location) {
  return smart_ptr<I_ZProjectEx>(new ZProjectZDB(std::move(location)));
}

smart_ptr<I_ZProjectEx> CreateZProject() { return smart_ptr<I_ZProjectEx>(new ZProjectZDB()); }

// Each call runs the list query again; nothing is cached here. A project that is not open or has
// no SQL database throws before the query. After it the result is never null, which lets callers
// use it unchecked.
smart_ptr<I_Cursor> ZProjectZDB::GetCursorWithReports() {
  if (!get_IsOpen() || !mSqlDatabase) throw xOSFileError(kErrNotOpen, get_Name());
  smart_ptr<I_Cursor> cursor;
  try {
    cursor = mSqlDatabase->SqlSelect(String(kReportListQuery), kClientSide, kReadOnly, kForwardOnly);
  } catch (xException const& e) {
    throw xReportError(kErrReportList, e.get_ErrorString());
  } catch (...) {
    // With no error text to pass on, the failure becomes a null cursor, so it ends in the same
    // "unknown" error as a select that returned nothing.
    cursor = nullptr;
  }
  if (!cursor) throw xReportError(kErrReportList, String("unknown"));
  return cursor;
}

unsigned int ZProjectZDB::get_ReportCount() {
  StEnableKernel kernel;
  if (!mOpen) throw xOSFileError(kErrNotOpen, get_Name());
  return static_cast<unsigned int>(GetCursorWithReports()->get_RecordCount());
}

// Relies on put_Position to refuse a number outside the list: a refused number gives an empty
// name, where PrepareReportAndQuery throws for it.
String ZProjectZDB::ReportName(unsigned int number) {
  StEnableKernel kernel;
  if (!mOpen) throw xOSFileError(kErrNotOpen, get_Name());
  smart_ptr<I_Cursor> cursor = GetCursorWithReports();
  if (!cursor->put_Position(number)) return String();
  return FieldText(cursor->get_Field(String("Name")));
}

// Returns the position of the first row whose name matches; 0 means not found, which is free
// because report numbers start at 1. With rows Sales, Stock, Sales the name Stock gives 2 and
// Sales gives 1, so a later duplicate cannot be reached by name. Callers open the list before the
// call, so a failure to open it still reaches them and is not swallowed by the catch here.
unsigned int ZProjectZDB::LocateReportWithName(smart_ptr<I_Cursor> const& cursor, String const& name) {
  try {
    // The field is fetched once and read again on each row, so it must follow the cursor as it
    // moves.
    smart_ptr<I_Field> field = cursor ? cursor->get_Field(String("Name")) : smart_ptr<I_Field>();
    if (!field) return 0;
    for (bool more = cursor->FirstRecord(); more; more = cursor->NextRecord())
      if (FieldText(field).compare(name) == 0) return static_cast<unsigned int>(cursor->get_Position());
  } catch (...) {
    // A list that cannot be read holds no such report.
  }
  return 0;
}

// The cursor must already stand on the wanted report. No cursor, no Data field or no blob behind a
// BLOB field all leave the layout empty, and callers test for just that: PrepareReportAndQuery
// throws, the overload for an open cursor returns null.
void ZProjectZDB::LoadReportToString(smart_ptr<I_Cursor> const& cursor, LT::LString& layout) {
  layout.clear();
  if (!cursor) return;
  smart_ptr<I_Field> field = cursor->get_Field(String("Data"));
  if (!field) return;
  if (field->get_Type() == kTypeBLOB) {
    if (smart_ptr<I_FldBlob> blob = BlobOf(field)) layout = BlobFieldText(*blob).toWString();
    return;
  }
  layout = FieldText(field).toWString();
}

// Checks the number, loads the layout and settles the query, in that order, because the query's id
// is stored in the layout. The caller's query wins; failing that, the query document the layout
// names is used; with neither, queryOut comes back empty and that is no error.
void ZProjectZDB::PrepareReportAndQuery(unsigned int number, String const& query, String& queryOut,
                                        LT::LContainer& layout) {
  StEnableKernel kernel;
  if (!mOpen || !mDatabase || !mDatabase->get_IsOpen()) throw xOSFileError(kErrNotOpen, get_Name());
  smart_ptr<I_Cursor> reports = GetCursorWithReports();
  unsigned long const count = reports->get_RecordCount();
  // Numbers run from 1 to count: with 3 reports, 1 to 3 pass while 0 and 4 throw.
  if (number == 0 || number > count)
    throw xReportError(kErrReportNumber, String(std::to_string(number).c_str()), get_Name());
  reports->put_Position(number);
  LT::LString xml;
  LoadReportToString(reports, xml);
  if (xml.empty()) throw xReportError(kErrEmptyLayout);
  layout.LoadFromXML(xml);

  queryOut = query;
  if (!query.isEmpty()) return;
  std::wstring const queryId = layout.Read(L"/queryID", L"");
  if (queryId.empty()) return;

  LT::LString datasource, text, params;
  // Only the text and its default parameters are taken from the document; the database or
  // connection the caller named decides where the query runs.
  UnPackQuery(LT::LString(get_Data(String(queryId)).toWString()), datasource, text, params, nullptr);
  if (text.empty()) throw xReportError(kErrNoQuery);
  queryOut = String(QueryApplyDefaultParameters(text, params));
}

smart_ptr<I_ZReportEx> ZProjectZDB::MakeNewReport(unsigned int number, smart_ptr<I_SqlDatabase> database,
                                                  String const& query, ECursorLocation location, ELockType lockType,
                                                  ECursorDirection direction, smart_ptr<BindList> binds) {
  String queryOut;
  LT::LContainer layout;
  PrepareReportAndQuery(number, query, queryOut, layout);
  smart_ptr<I_Cursor> hostCursor;
  // Without a database or a query nothing is selected, and the report is still built, on a data
  // cursor that has no host cursor.
  if (database && !queryOut.isEmpty()) hostCursor = database->SqlSelect(queryOut, location, lockType, direction, binds);
  // KernelCursor takes the direction first, while SqlSelect above takes it after location and lock
  // type; keep to each order when changing a mode.
  smart_ptr<I_DataSourceCursor> cursor = KernelCursor(database, hostCursor, direction, location, lockType);
  return smart_ptr<I_ZReportEx>(new ZReport(this, cursor, layout));
}

smart_ptr<I_ZReportEx> ZProjectZDB::MakeNewReport(String const& name, smart_ptr<I_SqlDatabase> database,
                                                  String const& query, ECursorLocation location, ELockType lockType,
                                                  ECursorDirection direction, smart_ptr<BindList> binds) {
  unsigned int number = 0;
  {
    // The block ends this guard before the overload by number runs, which sets up its own in
    // PrepareReportAndQuery and opens the list again.
    StEnableKernel kernel;
    number = LocateReportWithName(GetCursorWithReports(), name);
  }
  if (number == 0) throw xReportError(kErrNoReportOfName, name, get_Name());
  return MakeNewReport(number, std::move(database), query, location, lockType, direction, std::move(binds));
}

smart_ptr<I_ZReportEx> ZProjectZDB::MakeNewReport(unsigned int number, String const& connection, String const& query,
                                                  smart_ptr<BindList> binds) {
  String queryOut;
  LT::LContainer layout;
  PrepareReportAndQuery(number, query, queryOut, layout);
  // Nothing is selected here: the settled query goes to the connection's data source together with
  // the project's server-mode flag.
  return MakeReport(this, mServerMode, connection, queryOut, binds, layout);
}

smart_ptr<I_ZReportEx> ZProjectZDB::MakeNewReport(String const& name, String const& connection, String const& query,
                                                  smart_ptr<BindList> binds) {
  unsigned int number = 0;
  {
    StEnableKernel kernel;
    number = LocateReportWithName(GetCursorWithReports(), name);
  }
  if (number == 0) throw xReportError(kErrNoReportOfName, name, get_Name());
  return MakeNewReport(number, connection, query, std::move(binds));
}

// Unlike the other overloads, this one answers a missing cursor, an unknown name or an empty
// layout with null rather than an exception; a project that is not open still throws. The layout's
// query document is not consulted, since the rows come from the cursor given.
smart_ptr<I_ZReportEx> ZProjectZDB::MakeNewReport(String const& name, smart_ptr<I_Cursor> cursor) {
  if (!mOpen) throw xOSFileError(kErrNotOpen, get_Name());
  if (!cursor) return nullptr;
  smart_ptr<I_Cursor> reports = GetCursorWithReports();
  unsigned int const number = LocateReportWithName(reports, name);
  if (number == 0 || number > reports->get_RecordCount()) return nullptr;
  reports->put_Position(number);
  LT::LString layout;
  LoadReportToString(reports, layout);
  if (layout.empty()) return nullptr;

  // The data source is built over the database the caller's cursor belongs to, not the one that
  // holds the report list.
  smart_ptr<I_Database> database = cursor->get_Database();
  smart_ptr<I_SqlDatabase> sql = QueryInterfacePtr<I_SqlDatabase>(database, kIID_SqlDatabase);
  smart_ptr<I_DataSourceCursor> data = KernelCursor(sql, cursor, kRandom, kClientSide, kNoLocks);
  return smart_ptr<I_ZReportEx>(new ZReport(this, data, layout, nullptr));
}

}  // namespace zsql
}  // namespace hkr
