/*
 * Presents one column of a host as a field and keeps no content of its own. Reads go through
 * Effective, which prefers a value taken for writing to the host's cell, while direct writes go to
 * the host's Put. Fields over the same host and column therefore see each other's changes.
 */
#include "host/kernel/zkFieldImpl.h"

#include <cstring>

#include "host/kernel/zkValues.h"

namespace hkr::zk {

FieldImpl::FieldImpl(std::shared_ptr<FieldHost> host, std::size_t column) : mHost(std::move(host)), mColumn(column) {}
FieldImpl::~FieldImpl() = default;

void* FieldImpl::QueryInterface(unsigned int id) const {
  // The class implements I_FldBlob for every column, so the type has to be checked here before the
  // interface is handed out.
  if (id == kIID_FldBlob && !IsBlobType(get_Type())) return nullptr;
  INTERFACE_ITEM const table[] = {{kIID_Field, 0}, {kIID_FldBlob, InterfaceOffset<I_FldBlob>(this)}, {0, 0}};
  return InterfaceTableQueryInterface(this, table, id);
}

bool FieldImpl::IsBlobType(EValueType type) {
  return type == kTypeFixedBinary || type == kTypeVarBinary || type == kTypeBLOB || type == kTypePicture ||
         type == kTypeText;
}

String FieldImpl::get_Name() const { return FromUtf8(mHost->FieldName(mColumn)); }
EValueType FieldImpl::get_Type() const { return mHost->FieldType(mColumn); }

Cell FieldImpl::Effective() const {
  smart_ptr<I_Value>& slot = mHost->WriteSlot(mColumn);
  // ColumnFieldHost creates an empty slot when asked for one, so the test is on the pointer, not
  // on whether an entry exists.
  if (slot) return CellOfValue(slot.get());
  return mHost->Get(mColumn);
}

smart_ptr<I_Value> FieldImpl::get_Value(bool forWriting) const {
  if (forWriting) {
    // The slot is a reference into the host, so assigning it stores the value there and later
    // calls return the same object.
    smart_ptr<I_Value>& slot = mHost->WriteSlot(mColumn);
    if (!slot) slot = ValueOfCell(mHost->Get(mColumn), get_Type());
    return slot;
  }
  return ValueOfCell(Effective(), get_Type());
}

void FieldImpl::put_Value(smart_ptr<I_Value> const& value) { mHost->Put(mColumn, CellOfValue(value.get())); }

bool FieldImpl::get_IsNull() const { return Effective().kind == Cell::kNull; }

// False on a field that already has content changes nothing.
void FieldImpl::put_IsNull(bool isNull) {
  if (isNull) {
    mHost->Put(mColumn, Cell());
  } else if (get_IsNull()) {
    // Not null any more: the kind's empty content.
    mHost->Put(mColumn, IsBlobType(get_Type()) && get_Type() != kTypeText
                            ? Cell::Blob(std::string())
                            : CellOfValue(NewValueOfType(get_Type()).get()));
  }
}

unsigned long FieldImpl::get_DataSize() const {
  Cell const c = Effective();
  if (c.kind == Cell::kText || c.kind == Cell::kBlob) return static_cast<unsigned long>(c.bytes.size());
  if (c.kind == Cell::kNull) return 0;
  // Other kinds are measured as the UTF-8 of their text form, the same bytes that ReadData copies.
  return static_cast<unsigned long>(Utf8(ValueOfCell(c, get_Type())->get_String()).size());
}

unsigned long FieldImpl::ReadData(char* buffer, unsigned long size) const {
  if (!buffer || size == 0) return 0;
  Cell const c = Effective();
  std::string const bytes = c.kind == Cell::kText || c.kind == Cell::kBlob ? c.bytes
                            : c.kind == Cell::kNull                        ? std::string()
                                                    : Utf8(ValueOfCell(c, get_Type())->get_String());
  // Each call starts at the first byte: with 10 bytes of content and a size of 4, every call
  // copies bytes 0 to 3 and returns 4. No terminator is added.
  unsigned long const n = std::min<unsigned long>(size, static_cast<unsigned long>(bytes.size()));
  if (n) std::memcpy(buffer, bytes.data(), n);
  return n;
}

void FieldImpl::WriteData(char const* data, unsigned long size) {
  // Null data or a zero size stores empty content, not null.
  std::string bytes = data && size ? std::string(data, size) : std::string();
  mHost->Put(mColumn, get_Type() == kTypeText ? Cell::Text(std::move(bytes)) : Cell::Blob(std::move(bytes)));
}

}  // namespace hkr::zk
