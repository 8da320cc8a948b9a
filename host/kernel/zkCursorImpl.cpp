/*
 * Moves a 1-based position over query rows held in memory. The cursor and its fields share one
 * ResultSet, so moving the cursor changes the record that the fields read. Puts gather there as
 * pending cells and write slots until UpdateRecord passes the chosen row indexes to the database's
 * WriteBack under its mutex. Moving to another record or calling FinishWrite discards them.
 */
#include "host/kernel/zkCursorImpl.h"

#include "host/kernel/zkErrors.h"
#include "host/kernel/zkSqlDatabaseImpl.h"
#include "host/kernel/zkValues.h"

namespace hkr::zk {

Cell const& ResultSet::Get(std::size_t column) const {
  // Get returns a reference, so the null for "no current record" needs static storage.
  static Cell const kNull;
  // Pending cells are keyed by column alone and hide the row's own cell, so they must be dropped
  // before the position changes.
  auto it = pending.find(column);
  if (it != pending.end()) return it->second;
  if (position == 0 || position > rows.size()) return kNull;
  return rows[position - 1][column];
}

void ResultSet::Put(std::size_t column, Cell cell) {
  if (!updatable)
    ThrowKernelError(kKernelErrorNotUpdatable, "The cursor cannot write its rows (field " + columns[column].name + ")");
  // FieldImpl reads a write slot before this cell, so a slot left here would hide the new content.
  writeSlots.erase(column);
  pending[column] = std::move(cell);
}

void ResultSet::DropPending() {
  pending.clear();
  writeSlots.clear();
}

CursorImpl::CursorImpl(smart_ptr<SqlDatabaseImpl> database, std::shared_ptr<ResultSet> rows, String query)
    : mDatabase(std::move(database)), mRows(std::move(rows)), mQuery(std::move(query)) {
  mRows->position = mRows->rows.empty() ? 0 : 1;
  mFields.reserve(mRows->columns.size());
  for (std::size_t i = 0; i < mRows->columns.size(); ++i) mFields.emplace_back(new FieldImpl(mRows, i));
}

CursorImpl::~CursorImpl() = default;

void* CursorImpl::QueryInterface(unsigned int id) const { return QuerySingleInterface(kIID_Cursor, id); }

unsigned short CursorImpl::get_FieldCount() const { return static_cast<unsigned short>(mFields.size()); }

smart_ptr<I_Field> CursorImpl::get_Field(unsigned short number) const {
  if (number == 0 || number > mFields.size()) return nullptr;
  return mFields[number - 1u];
}

smart_ptr<I_Field> CursorImpl::get_Field(String const& name) const {
  std::string const n = Utf8(name);
  // When two columns share a name, the first one wins.
  for (std::size_t i = 0; i < mRows->columns.size(); ++i)
    if (EqualsNoCase(mRows->columns[i].name, n)) return mFields[i];
  return nullptr;
}

unsigned long CursorImpl::get_RecordCount() const { return static_cast<unsigned long>(mRows->rows.size()); }
unsigned long CursorImpl::get_Position() const { return mRows->position; }

bool CursorImpl::MoveTo(unsigned long position) {
  if (position == 0 || position > mRows->rows.size()) return false;
  // Moving to the record already current keeps its unwritten puts.
  if (position != mRows->position) mRows->DropPending();
  mRows->position = position;
  return true;
}

bool CursorImpl::put_Position(unsigned long position) { return MoveTo(position); }
bool CursorImpl::FirstRecord() { return MoveTo(1); }
// On record 3 of 3 this asks for 4, gets false and stays on 3.
bool CursorImpl::NextRecord() { return MoveTo(mRows->position + 1); }
bool CursorImpl::PrevRecord() { return mRows->position > 1 && MoveTo(mRows->position - 1); }
bool CursorImpl::LastRecord() { return MoveTo(static_cast<unsigned long>(mRows->rows.size())); }

bool CursorImpl::get_IsUpdatable() const { return mRows->updatable; }

void CursorImpl::UpdateRecord(bool allRecords) {
  if (!mRows->updatable) ThrowKernelError(kKernelErrorNotUpdatable, "The cursor cannot write its rows");
  std::vector<std::size_t> indexes;
  if (allRecords) {
    for (std::size_t i = 0; i < mRows->rows.size(); ++i) indexes.push_back(i);
  } else {
    // Only the single-record form needs a current record; allRecords on an empty cursor passes an
    // empty index list.
    if (mRows->position == 0) ThrowKernelError(kKernelErrorBadArgument, "The cursor has no current record");
    indexes.push_back(mRows->position - 1);
  }
  std::lock_guard<std::recursive_mutex> lock(mDatabase->Mutex());
  mDatabase->WriteBack(*mRows, indexes);
}

void CursorImpl::FinishWrite() {
  mRows->DropPending();
  // The flag lives in the shared ResultSet, so puts through the fields throw from here on too.
  mRows->updatable = false;
}

String CursorImpl::get_Query() const { return mQuery; }

smart_ptr<I_Database> CursorImpl::get_Database() const { return mDatabase->get_Database(); }

}  // namespace hkr::zk
