/*
 * Presents a kernel cursor through the I_DataSourceCursor interface. The constructor takes a
 * snapshot of the fields, their upper-cased names and the record count; values, BLOB data,
 * position and moves go to the kernel at each call. Columns count from 0 and index the list of
 * kept fields, and the name map holds indexes into that same list, so the two must be filled
 * together. Kernel exceptions while values are read or the cursor is moved end here as empty, zero
 * or false results.
 */
#include "data/ZCON_DataSource_ZelkorCursor.h"

namespace hkr {
namespace zsql {

ZCON_DataSource_ZelkorCursor::ZCON_DataSource_ZelkorCursor(smart_ptr<I_DataSource> dataSource,
                                                           smart_ptr<I_Cursor> kernelCursor,
                                                           ECursorDirection direction, ECursorLocation location,
                                                           ELockType lockType)
    : mCursor(std::move(kernelCursor)),
      mDataSource(std::move(dataSource)),
      mDirection(direction),
      mLocation(location),
      mLockType(lockType) {
  if (!mCursor) return;
  try {
    unsigned short const count = mCursor->get_FieldCount();
    for (unsigned int i = 0; i < count; ++i) {
      // The kernel counts fields from 1, this class from 0. The cast loses nothing: count is at
      // most 65535, and so is i + 1.
      smart_ptr<I_Field> field = mCursor->get_Field(static_cast<unsigned short>(i + 1));
      if (!field) continue;
      String name = field->get_Name();
      // get_ColumnIndex upper-cases its argument the same way, so names match in either case. When
      // two columns share a name, the later one takes the map entry and the earlier is reached by
      // index only.
      name.toUpper();
      // The index into the fields kept, so that a field the kernel did not
      // give shifts no later column onto its neighbour.
      mNameMap[name] = static_cast<int>(mFields.size());
      mFields.push_back(std::move(field));
    }
    // Read last: when a field read throws before this line, the count stays 0 although some
    // columns were kept.
    mRecordCount = static_cast<uint32_t>(mCursor->get_RecordCount());
  } catch (...) {
    // What was read stays; the cursor answers for those columns.
  }
}

ZCON_DataSource_ZelkorCursor::~ZCON_DataSource_ZelkorCursor() = default;

void* ZCON_DataSource_ZelkorCursor::QueryInterface(unsigned int id) const {
  return QuerySingleInterface(kIID_DataSourceCursor, id);
}

// The one bounds check for the column methods: an index past the kept fields gives null, which
// they turn into their own empty answer.
smart_ptr<I_Field> ZCON_DataSource_ZelkorCursor::Field(unsigned int column) const {
  return column < mFields.size() ? mFields[column] : smart_ptr<I_Field>();
}

unsigned int ZCON_DataSource_ZelkorCursor::get_ColumnCount() const {
  return static_cast<unsigned int>(mFields.size());
}

unsigned int ZCON_DataSource_ZelkorCursor::get_ColumnDataSize(unsigned int column) const {
  try {
    smart_ptr<I_FldBlob> const blob = QueryInterfacePtr<I_FldBlob>(Field(column), kIID_FldBlob);
    return blob ? static_cast<unsigned int>(blob->get_DataSize()) : 0;
  } catch (...) {
    return 0;
  }
}

int ZCON_DataSource_ZelkorCursor::get_ColumnIndex(String const& name) const {
  String upper(name);
  upper.toUpper();
  auto const it = mNameMap.find(upper);
  return it == mNameMap.end() ? -1 : it->second;
}

String ZCON_DataSource_ZelkorCursor::get_ColumnName(unsigned int column) const {
  smart_ptr<I_Field> const field = Field(column);
  return field ? field->get_Name() : String();
}

unsigned int ZCON_DataSource_ZelkorCursor::get_ColumnType(unsigned int column) const {
  smart_ptr<I_Field> const field = Field(column);
  return field ? static_cast<unsigned int>(field->get_Type()) : 0;
}

// A missing field, a null value and a kernel exception all end at the empty text value, so the
// caller cannot tell them apart.
smart_ptr<I_Value> ZCON_DataSource_ZelkorCursor::get_ColumnValue(unsigned int column) const {
  try {
    if (smart_ptr<I_Field> const field = Field(column)) {
      if (smart_ptr<I_Value> value = field->get_Value()) return value;
    }
  } catch (...) {
  }
  return smart_ptr<I_Value>(new Value_string());
}

ECursorDirection ZCON_DataSource_ZelkorCursor::get_CursorDirection() const { return mDirection; }
ECursorLocation ZCON_DataSource_ZelkorCursor::get_CursorLocation() const { return mLocation; }
ELockType ZCON_DataSource_ZelkorCursor::get_CursorLockType() const { return mLockType; }

smart_ptr<I_DataSource> ZCON_DataSource_ZelkorCursor::get_DataSource() const { return mDataSource; }

unsigned int ZCON_DataSource_ZelkorCursor::get_Position() const {
  return mCursor ? static_cast<unsigned int>(mCursor->get_Position()) : 0;
}

// A failed move is not reported; get_Position shows where the kernel's cursor stands.
void ZCON_DataSource_ZelkorCursor::put_Position(unsigned int position) {
  if (!mCursor) return;
  try {
    mCursor->put_Position(position);
  } catch (...) {
  }
}

String ZCON_DataSource_ZelkorCursor::get_Query() const { return mCursor ? mCursor->get_Query() : String(); }

unsigned int ZCON_DataSource_ZelkorCursor::get_RecordCount() const { return mRecordCount; }

bool ZCON_DataSource_ZelkorCursor::FirstRecord() {
  if (!mCursor) return false;
  try {
    return mCursor->FirstRecord();
  } catch (...) {
    return false;
  }
}

bool ZCON_DataSource_ZelkorCursor::NextRecord() {
  if (!mCursor) return false;
  try {
    return mCursor->NextRecord();
  } catch (...) {
    return false;
  }
}

// Returns the count ReadData gives. 0 also stands for a null buffer, a zero size, a field without
// BLOB access and a kernel failure.
unsigned int ZCON_DataSource_ZelkorCursor::ReadColumnData(unsigned int column, char* buffer, unsigned int size) {
  if (!buffer || size == 0) return 0;
  try {
    smart_ptr<I_FldBlob> const blob = QueryInterfacePtr<I_FldBlob>(Field(column), kIID_FldBlob);
    return blob ? static_cast<unsigned int>(blob->ReadData(buffer, size)) : 0;
  } catch (...) {
    return 0;
  }
}

}  // namespace zsql
}  // namespace hkr
