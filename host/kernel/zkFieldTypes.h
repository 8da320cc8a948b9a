#pragma once

// The kernel's field types (the shared type codes of EValueType) and how
// they meet SQLite's declared column types.

#include <cstdint>
#include <string>

#include "host/shared/hkrExport.h"
#include "host/shared/hkrValue.h"

namespace hkr {

// The field type of a declared column type ("VARCHAR (2044)", "LONG",
// "DATETIME", ...). Kernel and SQL names are known by their first word;
// other texts follow SQLite's affinity words; anything else is kTypeString.
// An empty declaration (an expression column) gives kTypeNone.
HKR_EXPORT EValueType FieldTypeOfDeclaration(std::string const& declared);

// The declared type a new column of that field type gets: a name that reads
// back as the same field type and carries the SQLite affinity the values
// need. Empty for a number that is no field type.
HKR_EXPORT std::string DeclarationOfFieldType(std::uint32_t type);

// True for the integer and boolean kinds, false for the others.
bool IsIntegerFieldType(std::uint32_t type);
bool IsFloatFieldType(std::uint32_t type);
bool IsBinaryFieldType(std::uint32_t type);

}  // namespace hkr
