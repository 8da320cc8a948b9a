#pragma once

// The db-lib functions the SQL Server connector calls (the header's dbopen is tdsdbopen).
#include <sybdb.h>

#include "data/ZClientLibrary.h"

namespace hkr {
namespace zsql {

#define ZR_LIBTDS_FUNCTIONS(X) \
  X(dbcancel)                  \
  X(dbcanquery)                \
  X(dbclose)                   \
  X(dbcmd)                     \
  X(dbcolname)                 \
  X(dbcoltype)                 \
  X(dbcoltypeinfo)             \
  X(dbconvert)                 \
  X(dbconvert_ps)              \
  X(dbdata)                    \
  X(dbdatlen)                  \
  X(dberrhandle)               \
  X(dbgetuserdata)             \
  X(dbinit)                    \
  X(dblogin)                   \
  X(dbloginfree)               \
  X(dbmsghandle)               \
  X(dbnextrow)                 \
  X(dbnumcols)                 \
  X(dbresults)                 \
  X(dbsetifile)                \
  X(dbsetlname)                \
  X(dbsetuserdata)             \
  X(dbsqlexec)                 \
  X(dbuse)                     \
  X(dbwillconvert)             \
  X(tdsdbopen)

struct ZLibTDS {
  ZR_LIBTDS_FUNCTIONS(LT_SHARED_LIBRARY_POINTER)
};

// Opened at the first call; a library that cannot be had throws
// xReportError kErrConnector saying so, at this and every later call.
ZLibTDS const& LibTDS();

}  // namespace zsql
}  // namespace hkr
