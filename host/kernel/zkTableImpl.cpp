/*
 * Prepares one record in memory and inserts it into the table's SQLite counterpart. Field objects
 * and the table share one state, so what a field stores there is what AddRecord later writes. The
 * SQLite table may not exist yet: writing methods materialize it first, while counting records
 * does not. Methods that reach the database take its mutex and then refuse a table that is gone.
 */
#include "host/kernel/zkTableImpl.h"

#include "host/kernel/zkErrors.h"
#include "host/kernel/zkSqlDatabaseImpl.h"
#include "host/kernel/zkSqlTranslator.h"
#include "host/kernel/zkValues.h"

namespace hkr::zk {

// A column without an entry reads as null here, although an insert would give it its default.
Cell const& TableState::Get(std::size_t column) const {
  static Cell const kNull;
  auto it = record.find(column);
  return it == record.end() ? kNull : it->second;
}

void TableState::Put(std::size_t column, Cell cell) {
  // A pending slot would overwrite this cell in AddRecord, so the latest write removes it.
  writeSlots.erase(column);
  record[column] = std::move(cell);
}

std::string TableState::QualifiedName() const { return QuoteSqlName(schema) + "." + QuoteSqlName(physical); }

TableImpl::TableImpl(smart_ptr<SqlDatabaseImpl> database, std::shared_ptr<TableState> state, bool owner)
    : mDatabase(std::move(database)), mState(std::move(state)), mOwner(owner) {}

TableImpl::~TableImpl() {
  if (mOwner && mDatabase) {
    try {
      mDatabase->ReleasePrivate(*mState);
    } catch (...) {
      // The table goes with its database's handle in any case.
    }
  }
}

void* TableImpl::QueryInterface(unsigned int id) const { return QuerySingleInterface(kIID_Table, id); }

void TableImpl::RequireLive() const {
  if (mState->gone) ThrowKernelError(kKernelErrorTableGone, "The table " + mState->name + " no longer exists");
}

String TableImpl::get_Name() const { return FromUtf8(mState->name); }

unsigned short TableImpl::get_FieldCount() const { return static_cast<unsigned short>(mState->columns.size()); }

// Creates field objects on first use and keeps them, so asking for a column twice gives the same
// object. The list grows after CreateField has added columns. The index must be below the column
// count.
smart_ptr<I_Field> TableImpl::FieldAt(std::size_t index) const {
  if (mFields.size() < mState->columns.size()) mFields.resize(mState->columns.size());
  if (!mFields[index]) mFields[index] = new FieldImpl(mState, index);
  return mFields[index];
}

smart_ptr<I_Field> TableImpl::get_Field(unsigned short number) const {
  // Field numbers start at 1: number 1 is index 0, and 0 gives null.
  if (number == 0 || number > mState->columns.size()) return nullptr;
  return FieldAt(number - 1u);
}

smart_ptr<I_Field> TableImpl::get_Field(String const& name) const {
  std::string const n = Utf8(name);
  for (std::size_t i = 0; i < mState->columns.size(); ++i)
    if (EqualsNoCase(mState->columns[i].name, n)) return FieldAt(i);
  return nullptr;
}

smart_ptr<I_Field> TableImpl::CreateField(String const& name, EValueType type, unsigned long maxLength) {
  std::lock_guard<std::recursive_mutex> lock(mDatabase->Mutex());
  RequireLive();
  mDatabase->AddColumn(*mState, Utf8(name), type, maxLength);
  // Relies on AddColumn placing the new column last.
  return FieldAt(mState->columns.size() - 1);
}

unsigned long TableImpl::get_RecordCount() const {
  std::lock_guard<std::recursive_mutex> lock(mDatabase->Mutex());
  RequireLive();
  Connection& c = mDatabase->RequireOpen();
  // A table not yet made in SQLite holds no rows, and selecting from it would fail.
  if (!mState->materialized) return 0;
  Statement st(c, "SELECT count(*) FROM " + mState->QualifiedName());
  return st.Step() ? static_cast<unsigned long>(st.Column(0).integer) : 0;
}

void TableImpl::Truncate() {
  std::lock_guard<std::recursive_mutex> lock(mDatabase->Mutex());
  RequireLive();
  mDatabase->Materialize(*mState);
  mDatabase->Run("DELETE FROM " + mState->QualifiedName(), {});
  mDatabase->Touch(*mState);
}

void TableImpl::SetBlank(EBlankMode mode) {
  mState->record.clear();
  mState->writeSlots.clear();
  // Explicit null cells are named in the INSERT and so override the column defaults. In the other
  // mode the record stays empty and the defaults apply.
  if (mode == kBlankNull)
    for (std::size_t i = 0; i < mState->columns.size(); ++i) mState->record[i] = Cell();
}

std::int64_t TableImpl::AddRecord() {
  std::lock_guard<std::recursive_mutex> lock(mDatabase->Mutex());
  RequireLive();
  mDatabase->Materialize(*mState);
  // Slots are values handed out for writing, read only now so that they count with their latest
  // content. They replace a cell already stored for the column.
  for (auto& [column, slot] : mState->writeSlots)
    if (slot) mState->record[column] = CellOfValue(slot.get());
  mState->writeSlots.clear();

  std::string names, marks;
  std::vector<Cell> binds;
  for (auto const& [column, cell] : mState->record) {
    if (column >= mState->columns.size()) continue;
    if (!names.empty()) {
      names += ", ";
      marks += ", ";
    }
    names += QuoteSqlName(mState->columns[column].name);
    binds.push_back(cell);
    // Marks follow the binds, not the column index: cells for columns 0 and 2 become ?1 and ?2,
    // and column 1 is left out to take its default.
    marks += "?" + std::to_string(binds.size());
  }
  // SQLite does not accept an empty column list, so a record without cells needs this form.
  std::string const sql = binds.empty()
                              ? "INSERT INTO " + mState->QualifiedName() + " DEFAULT VALUES"
                              : "INSERT INTO " + mState->QualifiedName() + " (" + names + ") VALUES (" + marks + ")";
  mDatabase->Run(sql, binds);
  mDatabase->Touch(*mState);
  // Read while the mutex is still held, so that the id belongs to this insert. The prepared record
  // is not cleared here; another AddRecord repeats it unless SetBlank comes first.
  return mDatabase->LastInsertRowId();
}

}  // namespace hkr::zk
