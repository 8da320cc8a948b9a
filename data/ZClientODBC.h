#pragma once

// The ODBC driver manager's functions the connector calls.
#include <sql.h>
#include <sqlext.h>

#include "data/ZClientLibrary.h"

namespace hkr {
namespace zsql {

#define ZR_LIBODBC_FUNCTIONS(X) \
  X(SQLAllocHandle)             \
  X(SQLConnect)                 \
  X(SQLDescribeCol)             \
  X(SQLDisconnect)              \
  X(SQLExecDirect)              \
  X(SQLFetch)                   \
  X(SQLFreeHandle)              \
  X(SQLGetData)                 \
  X(SQLGetDiagRec)              \
  X(SQLNumResultCols)           \
  X(SQLSetEnvAttr)

struct ZLibODBC {
  ZR_LIBODBC_FUNCTIONS(LT_SHARED_LIBRARY_POINTER)
};

// Opened at the first call; a library that cannot be had throws
// xReportError kErrConnector saying so, at this and every later call.
ZLibODBC const& LibODBC();

}  // namespace zsql
}  // namespace hkr
