#pragma once

// The kernel's SQL functions, added to every connection:
//   NOW()                      the kernel clock's local time,
//                              'YYYY-MM-DD HH:MM:SS'
//   datediff(unit, from, to)   whole units from `from` to `to` (negative
//                              when `to` is earlier), truncated toward zero.
//                              Units: year (yy, yyyy), quarter (qq, q),
//                              month (mm, m), week (wk, ww), day (dd, d),
//                              hour (hh), minute (mi, n), second (ss, s).
//                              Moments are 'YYYY-MM-DD[ HH:MM[:SS[.fff]]]'
//                              (or 'T' between), 'HH:MM[:SS]', or a number
//                              of seconds since 1970; NULL or an unreadable
//                              moment gives NULL.
//   zk_field_type(declared)    the field type code of a declared type

#include <string>

struct sqlite3;

namespace hkr::zk {

void RegisterKernelFunctions(sqlite3* db);

// The kernel clock as 'YYYY-MM-DD HH:MM:SS' local time.
std::string KernelNowText();

}  // namespace hkr::zk
