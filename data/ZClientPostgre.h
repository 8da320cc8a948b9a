#pragma once

// The PostgreSQL client library's functions the connector calls.
#include <libpq-fe.h>

#include "data/ZClientLibrary.h"

namespace hkr {
namespace zsql {

#define ZR_LIBPQ_FUNCTIONS(X) \
  X(PQclear)                  \
  X(PQconnectdbParams)        \
  X(PQerrorMessage)           \
  X(PQexec)                   \
  X(PQexecParams)             \
  X(PQfformat)                \
  X(PQfinish)                 \
  X(PQfname)                  \
  X(PQfreemem)                \
  X(PQftype)                  \
  X(PQgetCopyData)            \
  X(PQgetResult)              \
  X(PQgetisnull)              \
  X(PQgetlength)              \
  X(PQgetvalue)               \
  X(PQnfields)                \
  X(PQntuples)                \
  X(PQputCopyEnd)             \
  X(PQresultErrorMessage)     \
  X(PQresultStatus)           \
  X(PQsetNoticeProcessor)     \
  X(PQstatus)                 \
  X(PQunescapeBytea)

struct ZLibPQ {
  ZR_LIBPQ_FUNCTIONS(LT_SHARED_LIBRARY_POINTER)
};

// Opened at the first call; a library that cannot be had throws
// xReportError kErrConnector saying so, at this and every later call.
ZLibPQ const& LibPQ();

}  // namespace zsql
}  // namespace hkr
