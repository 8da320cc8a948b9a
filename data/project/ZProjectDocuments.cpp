// The documents of a project: the rows of its [Project] table, addressed by
// their ID text.
#include <limits>
#include <string>

#include "LT/LBase64.h"
#include "data/project/ZProjectSql.h"
#include "data/project/ZProjectZDB.h"

namespace hkr {
namespace zsql {

namespace {

// How long an editing lock of a server project counts, in minutes.
constexpr char kLockLapse[] = "5";

// Callers that change a record through the cursor pass true for updatable; plain reads take the
// client-side, read-only form.
smart_ptr<I_Cursor> Select(I_SqlDatabase& database, std::string const& query, smart_ptr<BindList> const& binds,
                           bool updatable) {
  if (updatable) return database.SqlSelect(String(query.c_str()), kServerSide, kReadWrite, kForwardOnly, binds);
  return database.SqlSelect(String(query.c_str()), kClientSide, kReadOnly, kForwardOnly, binds);
}

}  // namespace

// Steps first and returns the new value: a counter at 100 gives 101.
std::int64_t ZProjectZDB::NextId() {
  // Wraps instead of overflowing; an ID in use is refused by the insert.
  if (mIdCounter == std::numeric_limits<std::int64_t>::max())
    mIdCounter = std::numeric_limits<std::int64_t>::min();
  else
    ++mIdCounter;
  return mIdCounter;
}

// The binds follow the statement's column list (name, type, path, ID), not the order of the
// parameters. The ID stands twice in the statement as :4 but is bound once. False means the ID was
// taken; an exception passes through to CreateDocument, which catches it.
bool ZProjectZDB::InsertDocument(String const& path, String const& type, String const& name, String const& id) {
  // Two rows with one ID would make every later operation on that ID touch
  // both: the row goes in only while the ID is free.
  unsigned long const inserted = mSqlDatabase->SqlExecute(
      String("INSERT INTO [Project]([Name], [Type], [Path], [ID]) SELECT :1, :2, :3, :4 "
             "WHERE NOT EXISTS (SELECT 1 FROM [Project] WHERE [ID] = :4)"),
      TextBinds({name, type, path, id}));
  return inserted > 0;
}

// Returns the new document's ID, or the empty text when nothing was created: the project is not
// writable, a document with the same name, path and type exists, the ID is taken, or a call
// failed. The name "42\tSales" asks for ID "42" and is stored as "Sales"; a name without a TAB
// gets its ID from the counter.
String ZProjectZDB::CreateDocument(String const& path, String const& type, String const& name) {
  try {
    if (!IsWritable()) return String();
    // "id\tname": the text before the first TAB is the document's ID.
    std::u16string const units = name.toU16String();
    std::size_t const tab = units.find(u'\t');
    bool const givenId = tab != std::u16string::npos;
    String const docName = givenId ? String(units.substr(tab + 1)) : name;

    // The name as stored is the one compared, also for the "id\tname" form.
    smart_ptr<I_Cursor> existing;
    // A lookup that fails counts as no match, so creation goes on; if the insert fails as well,
    // the outer catch gives the empty text.
    try {
      existing = Select(*mSqlDatabase, "SELECT [ID] FROM [Project] WHERE [Name] = :1 AND [Path] = :2 AND [Type] = :3",
                        TextBinds({docName, path, type}), false);
    } catch (...) {
      existing = nullptr;
    }
    if (existing && existing->get_RecordCount() > 0) return String();

    std::int64_t const number = NextId();
    String id = givenId ? String(units.substr(0, tab)) : String(std::to_string(number).c_str());
    if (!InsertDocument(path, type, docName, id)) {
      // An ID the caller asked for is not swapped for another one; only a counted ID gets a second
      // try.
      if (givenId) return String();
      // The counter ran into an ID stored meanwhile (another project object
      // on the same database): move past the largest and try once more.
      RaiseIdCounterPastStored();
      // If 41 is the largest stored number and the counter was not past it, the counter now stands
      // at 42 and this ID becomes "43".
      id = String(std::to_string(NextId()).c_str());
      if (!InsertDocument(path, type, docName, id)) return String();
    }
    mDatabase->Flush();
    return id;
  } catch (...) {
    return String();
  }
}

// Asks the table object for its record count instead of running a query; a closed project or an
// absent table counts as 0.
unsigned int ZProjectZDB::GetDocumentCount() const {
  if (!get_IsOpen()) return 0;
  smart_ptr<I_Table> table = mDatabase->get_Table(String("Project"));
  return table ? static_cast<unsigned int>(table->get_RecordCount()) : 0;
}

// The flag tells whether the other outputs were filled. It is cleared first and set last, and each
// early return comes before the first text is assigned, so on failure the caller's texts stay as
// they were. The query names no order, so an index is no lasting address for a document; the ID
// is.
void ZProjectZDB::GetDocument(unsigned int index, String& id, String& name, String& path, String& type,
                              String& comment, bool& flag) {
  flag = false;
  if (!get_IsOpen()) return;
  smart_ptr<I_Cursor> cursor = Select(*mSqlDatabase, "SELECT * FROM [Project]", nullptr, false);
  if (!cursor || cursor->get_RecordCount() == 0) return;
  try {
    // The index counts from 0 and cursor positions from 1: index 0 is position 1. A position past
    // the last row ends here, by a false result or by an exception.
    if (!cursor->put_Position(static_cast<unsigned long>(index) + 1)) return;
  } catch (...) {
    return;
  }
  smart_ptr<I_Field> const fComment = cursor->get_Field(String("Comment"));
  smart_ptr<I_Field> const fId = cursor->get_Field(String("ID"));
  smart_ptr<I_Field> const fName = cursor->get_Field(String("Name"));
  smart_ptr<I_Field> const fPath = cursor->get_Field(String("Path"));
  smart_ptr<I_Field> const fType = cursor->get_Field(String("Type"));
  if (!fComment || !fId || !fName || !fPath || !fType) return;
  name = FieldText(fName);
  path = FieldText(fPath);
  type = FieldText(fType);
  comment = FieldText(fComment);
  id = FieldText(fId);
  flag = true;
}

// Finds one column of the row with this ID; null when there is no such row or column. The cursor
// is handed back through the reference because writers still need it to store the record after
// changing the field. The column name becomes part of the statement, as a bind can carry only a
// value, so pass fixed names here and never text from a user.
smart_ptr<I_Field> ZProjectZDB::FieldOfDocument(smart_ptr<I_Cursor>& cursor, String const& column, String const& id,
                                                bool updatable) {
  cursor = Select(*mSqlDatabase, "SELECT [" + column.toUTF8() + "] FROM [Project] WHERE [ID] = :1", TextBinds({id}),
                  updatable);
  if (!cursor || cursor->get_RecordCount() == 0) return nullptr;
  smart_ptr<I_Field> field = cursor->get_Field(column);
  if (field) cursor->FirstRecord();
  return field;
}

// The new text goes into the field's value first, UpdateRecord then stores the record, and
// FinishWrite ends the writing. Without the last two calls the change would stay in the cursor. An
// ID without a row gives false before anything is written.
bool ZProjectZDB::WriteFieldOfDocument(String const& id, String const& column, String const& text) {
  if (!IsWritable()) return false;
  smart_ptr<I_Cursor> cursor;
  smart_ptr<I_Field> field = FieldOfDocument(cursor, column, id, true);
  if (!field) return false;
  field->get_Value(true)->put_String(text);
  cursor->UpdateRecord(false);
  cursor->FinishWrite();
  return true;
}

// Returns the number of rows changed, which Rename, Move and Delete turn into their result. An ID
// that matches no row gives 0 and spares the flush.
unsigned long ZProjectZDB::ExecuteAndFlush(String const& statement, smart_ptr<BindList> const& binds) {
  unsigned long const changed = mSqlDatabase->SqlExecute(statement, binds);
  if (changed > 0) Flush();
  return changed;
}

bool ZProjectZDB::put_Comment(String const& id, String const& comment) {
  return WriteFieldOfDocument(id, String("Comment"), comment);
}

bool ZProjectZDB::put_IsRestore(String const& id, bool restore) {
  return WriteFieldOfDocument(id, String("Restore"), String(restore ? "1" : "0"));
}

String ZProjectZDB::get_Data(String const& id) {
  if (!get_IsOpen()) return String();
  try {
    smart_ptr<I_Cursor> cursor;
    smart_ptr<I_Field> field = FieldOfDocument(cursor, String("data"), id, false);
    if (!field) return String();
    // A field counts as binary only when it has the BLOB interface and its type is not text; a
    // text field that also offers the interface is read through its value. put_Data and get_DataEx
    // decide the same way, and the three must agree or data would be read in another form than it
    // was written.
    smart_ptr<I_FldBlob> blob = BlobOf(field);
    if (blob && field->get_Type() != kTypeText) return BlobFieldText(*blob);
    return FieldText(field);
  } catch (...) {
    return String();
  }
}

bool ZProjectZDB::put_Data(String const& id, String const& data) {
  if (!IsWritable()) return false;
  // The flag was set from the type of the Data column when the table was found. A text column
  // takes a plain UPDATE; a binary one needs an updatable cursor, so that the bytes can be written
  // through the BLOB interface.
  if (!mBinaryData) {
    unsigned long const changed =
        mSqlDatabase->SqlExecute(String("UPDATE [Project] SET [Data] = :1 WHERE [ID] = :2"), TextBinds({data, id}));
    Flush();
    return changed > 0;
  }
  smart_ptr<I_Cursor> cursor;
  smart_ptr<I_Field> field = FieldOfDocument(cursor, String("Data"), id, true);
  if (!field) return false;
  smart_ptr<I_FldBlob> blob = BlobOf(field);
  if (blob && field->get_Type() != kTypeText) {
    // The UTF-8 bytes with their terminating zero, as readers of the column expect.
    std::vector<char> bytes;
    data.toUTF8(bytes);
    blob->WriteData(bytes.data(), static_cast<unsigned long>(bytes.size()));
  } else {
    field->get_Value(true)->put_String(data);
  }
  // The record is stored and the cursor finished before the flush, so that the flush covers the
  // new data.
  cursor->UpdateRecord(false);
  cursor->FinishWrite();
  Flush();
  return true;
}

bool ZProjectZDB::get_IsLocked(String const& id) {
  if (!get_IsOpen()) return false;
  smart_ptr<I_Cursor> cursor;
  String const text = FieldText(FieldOfDocument(cursor, String("Locked"), id, false));
  // A missing row, a null field and "0" all mean unlocked; any other text means locked. This reads
  // the Locked column and is independent of the timed lock in LockInfo.
  return !text.isEmpty() && text != String("0");
}

String ZProjectZDB::get_LockInfo(String const& id) {
  if (!get_IsOpen() || !mServerMode) return String();
  try {
    // The age is measured with the database's clock, which also stamped LockTime in put_LockInfo,
    // so clients with differing clocks agree. A difference of 4 minutes still counts, one of 5
    // does not: an old lock stays in the row but is no longer reported.
    smart_ptr<I_Cursor> cursor =
        Select(*mSqlDatabase,
               std::string("SELECT [LockInfo] FROM [Project] WHERE [ID] = :1 AND datediff(minute, [LockTime], NOW()) < ") +
                   kLockLapse,
               TextBinds({id}), false);
    if (!cursor || !cursor->FirstRecord()) return String();
    return FieldText(cursor->get_Field(String("LockInfo")));
  } catch (...) {
    return String();
  }
}

// An empty info releases the lock by clearing both columns; any other text sets it and restarts
// its time, so a holder keeps the lock alive by calling this again within the lapse.
bool ZProjectZDB::put_LockInfo(String const& id, String const& info) {
  if (!get_IsOpen() || !mServerMode) return false;
  try {
    if (info.isEmpty())
      mSqlDatabase->SqlExecute(String("UPDATE [Project] SET [LockInfo] = NULL, [LockTime] = NULL WHERE [ID] = :1"),
                               TextBinds({id}));
    else
      mSqlDatabase->SqlExecute(String("UPDATE [Project] SET [LockInfo] = :1, [LockTime] = NOW() WHERE [ID] = :2"),
                               TextBinds({info, id}));
    // True says that the statement ran, not that a row had this ID.
    return true;
  } catch (...) {
    return false;
  }
}

String ZProjectZDB::get_Type(String const& id) {
  if (!get_IsOpen()) return String();
  smart_ptr<I_Cursor> cursor;
  return FieldText(FieldOfDocument(cursor, String("type"), id, false));
}

bool ZProjectZDB::Rename(String const& id, String const& name) {
  if (!IsWritable()) return false;
  return ExecuteAndFlush(String("UPDATE [Project] SET [Name] = :1 WHERE [ID] = :2"), TextBinds({name, id})) > 0;
}

bool ZProjectZDB::Move(String const& id, String const& path) {
  if (!IsWritable()) return false;
  return ExecuteAndFlush(String("UPDATE [Project] SET [Path] = :1 WHERE [ID] = :2"), TextBinds({path, id})) > 0;
}

bool ZProjectZDB::Delete(String const& id) {
  if (!IsWritable()) return false;
  return ExecuteAndFlush(String("DELETE FROM [Project] WHERE [ID] = :1"), TextBinds({id})) > 0;
}

// Finds the document by type, path and name instead of by ID and decodes its Data text from base64
// to bytes. An empty result stands for a closed project, no match, a failure or empty data alike.
std::vector<char> ZProjectZDB::get_DataEx(String const& type, String const& path, String const& name) {
  if (!get_IsOpen()) return {};
  try {
    smart_ptr<I_Cursor> cursor =
        Select(*mSqlDatabase, "SELECT [Data] FROM [Project] WHERE [Type] = :1 AND [Name] = :2 AND [Path] = :3",
               TextBinds({type, name, path}), false);
    if (!cursor || !cursor->FirstRecord()) return {};
    smart_ptr<I_Field> field = cursor->get_Field(String("data"));
    if (!field) return {};
    smart_ptr<I_FldBlob> blob = BlobOf(field);
    String const text = blob && field->get_Type() != kTypeText ? BlobFieldText(*blob) : FieldText(field);
    return LT::base64decode(text.toWString());
  } catch (...) {
    return {};
  }
}

}  // namespace zsql
}  // namespace hkr
