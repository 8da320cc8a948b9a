#pragma once

// Field type codes: the column types that cursors report and that the value
// formatting helpers take. The host kernel's own field types share the
// numbers 2 to 14 and 16 to 30.
#include <cstdint>

namespace LT {

enum ELFieldType : uint32_t {
  eFieldType_None = 0,
  eFieldType_Boolean = 2,
  eFieldType_Byte = 3,
  eFieldType_Short = 4,
  eFieldType_Long = 8,
  eFieldType_LLong = 10,
  eFieldType_Float = 12,
  eFieldType_Double = 13,
  eFieldType_Numeric = 15,
  eFieldType_Date = 16,
  eFieldType_Time = 17,
  eFieldType_DateTime = 18,
  eFieldType_String = 19,
  eFieldType_VarChar = 20,
  eFieldType_Binary = 21,
  eFieldType_VarBinary = 22,
  eFieldType_BLOB = 23,
  eFieldType_Text = 24,
  eFieldType_Image = 25,
  eFieldType_GUID = 35,
  eFieldType_Money = 41,
  eFieldType_UniqueId = 42,
};

}  // namespace LT
