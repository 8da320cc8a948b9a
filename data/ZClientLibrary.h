#pragma once

// A server connector's client library, opened at the connector's first
// use (LT::LSharedLibrary): its function table, or the connector's error.
#include "LT/LSharedLibrary.h"
#include "LT/LSonames.h"
#include "data/ZDataErrors.h"
#include "host/shared/hkrException.h"

namespace hkr {
namespace zsql {

// Table from the library soname, each function found by Resolve(library,
// table); a library or function that cannot be had throws xReportError
// kErrConnector with the loader's reason.
template <class Table, class Resolve>
Table LoadClientLibrary(char const* soname, Resolve const& resolve) {
  try {
    LT::LSharedLibrary const library(soname);
    Table table;
    resolve(library, table);
    return table;
  } catch (LT::LSharedLibraryError const& error) {
    throw xReportError(kErrConnector, String(error.what()));
  }
}

}  // namespace zsql
}  // namespace hkr

// Defines Getter(): the Table of FUNCTIONS, loaded from soname once, at the
// first call that succeeds.
#define ZR_CLIENT_LIBRARY(Table, Getter, FUNCTIONS, soname)                                                    \
  Table const& Getter() {                                                                                      \
    static Table const loaded = LoadClientLibrary<Table>(                                                      \
        soname, [](LT::LSharedLibrary const& library, Table& table) { FUNCTIONS(LT_SHARED_LIBRARY_RESOLVE) }); \
    return loaded;                                                                                             \
  }
