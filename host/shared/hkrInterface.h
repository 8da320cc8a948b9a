#pragma once

// Reference-counted interfaces and their lookup by numeric interface id.

#include "host/shared/hkrExport.h"

namespace hkr {

// Interface ids. The base library's own interfaces are numbered here; the
// ids of the kernel, data-source and report interfaces are listed too, so
// every number is taken once.
inline constexpr unsigned int kIID_Value = 301;
inline constexpr unsigned int kIID_ValueBinary = 302;
inline constexpr unsigned int kIID_ValueFormater = 303;
inline constexpr unsigned int kIID_Localizable = 304;
inline constexpr unsigned int kIID_ArrayOfSmartPtrs = 305;
inline constexpr unsigned int kIID_DiskLocation = 306;
inline constexpr unsigned int kIID_Database = 401;
inline constexpr unsigned int kIID_DataSource = 404;
inline constexpr unsigned int kIID_DataSourceCursor = 405;
inline constexpr unsigned int kIID_FldBlob = 603;
inline constexpr unsigned int kIID_ForeignPlugin = 608;
inline constexpr unsigned int kIID_ZProjectEx = 1655;
inline constexpr unsigned int kIID_ZReport = 2207;
inline constexpr unsigned int kIID_ZProject = 2208;
inline constexpr unsigned int kIID_DataSourceCursorText = 2209;

// Base of every interface: two destructors, then AddRef, Release and
// QueryInterface. AddRef and Release return the new count.
class HKR_EXPORT I_Unknown {
 public:
  virtual ~I_Unknown();
  virtual long AddRef() const = 0;
  virtual long Release() const = 0;
  // The interface with that id, one reference added, or null.
  virtual void* QueryInterface(unsigned int id) const = 0;
};

// One row of an interface table: the id and where that interface sits in
// the object (bytes from the object's address). A table ends with {0, 0}.
struct INTERFACE_ITEM {
  unsigned int id;
  long offset;
};

// Looks the id up in the table; on a match returns self + offset with one
// reference added through the interface found there, which must derive
// from I_Unknown. Id 0, a null object and a null table give null.
HKR_EXPORT void* InterfaceTableQueryInterface(void const* self, INTERFACE_ITEM const* table,
                                              unsigned int id);

// Offset of an interface base inside an object, for interface tables.
template <class Interface, class Object>
long InterfaceOffset(Object const* self) {
  return static_cast<long>(reinterpret_cast<char const*>(static_cast<Interface const*>(self)) -
                           reinterpret_cast<char const*>(self));
}

}  // namespace hkr
