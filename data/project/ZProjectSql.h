#pragma once

// SQL helpers of the project store. Every value that reaches the kernel goes
// as a numbered bind (":1", ":2", ...), never pasted into a statement.
#include <cstddef>
#include <initializer_list>

#include "host/kernel/zkDatabase.h"
#include "host/shared/hkrString.h"

namespace hkr {
namespace zsql {

// The report and label documents, in name order: the report list.
extern char const kReportListQuery[];

// A bind list of text values, in order (the first is ":1").
smart_ptr<BindList> TextBinds(std::initializer_list<String> texts);

// Bytes of a Data column read as text: UTF-8 when they are valid UTF-8,
// else one character per byte. The text ends at the first zero byte.
String TextOfStoredBytes(char const* bytes, std::size_t count);

// The field's current text; the empty text for a null field.
String FieldText(smart_ptr<I_Field> const& field);

// The content of a BLOB field as text (TextOfStoredBytes), or the empty
// text when the field holds no bytes.
String BlobFieldText(I_FldBlob const& blob);

// The field's BLOB interface, or null when it is no BLOB field.
smart_ptr<I_FldBlob> BlobOf(smart_ptr<I_Field> const& field);

}  // namespace zsql
}  // namespace hkr
