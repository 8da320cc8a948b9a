#pragma once

// Error codes of the kernel. Every failure is thrown as hkr::xException with
// one of these codes and the message as its first text.

#include <string>

#include "host/shared/hkrExport.h"

namespace hkr {

// An SQLite failure: this base plus SQLite's extended result code; the text
// is SQLite's own message (sqlite3_errmsg).
inline constexpr unsigned int kKernelErrorSql = 0x70000;
// The kernel's own checks.
inline constexpr unsigned int kKernelErrorNotOpen = 0x7F001;       // database not open
inline constexpr unsigned int kKernelErrorNotUpdatable = 0x7F002;  // cursor cannot write its rows
inline constexpr unsigned int kKernelErrorMissingBind = 0x7F003;   // a :n with no value
inline constexpr unsigned int kKernelErrorFileExists = 0x7F004;    // Create over an existing file
inline constexpr unsigned int kKernelErrorBadArgument = 0x7F005;   // unknown type, bad name, ...
inline constexpr unsigned int kKernelErrorOneStatement = 0x7F006;  // a query text holds several
inline constexpr unsigned int kKernelErrorNoLocation = 0x7F007;    // Create/Open without a location
inline constexpr unsigned int kKernelErrorTableGone = 0x7F008;     // the table was dropped

namespace zk {
[[noreturn]] void ThrowKernelError(unsigned int code, std::string const& text);
}

}  // namespace hkr
