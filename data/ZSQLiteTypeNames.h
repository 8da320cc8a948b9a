#pragma once

// Field type codes from the declared column types of SQLite tables, shared
// by the SQLite cursors.
#include <cstdint>
#include <map>
#include <vector>

#include "LT/LString.h"

namespace hkr {
namespace zsql {

// The nine type names, lower-cased and as spelled in gFieldTypes, index
// for index.
extern LT::LString const gConvertLower[9];
extern LT::LString const gConvertNormal[9];
// Type name to field type code: BLOB 23, Boolean 2, Date 16, DateTime 18,
// Double 13, Integer 8, Numeric 24, Real 13, Text 24.
extern std::map<LT::LString, uint32_t> const gFieldTypes;
extern LT::LString const gStrBlob;
extern LT::LString const gStrInt;
extern LT::LString const gStrNumeric;
extern LT::LString const gStrReal;
extern LT::LString const gStrText;

// The field type code of a declared column type: one of the nine names
// (any case), else by SQLite's affinity words ("int"; "char", "clob",
// "text"; "blob" or nothing; "real", "floa", "doub"; anything else Numeric).
uint32_t GetTypeByName(LT::LString const& declared);

}  // namespace zsql
}  // namespace hkr
