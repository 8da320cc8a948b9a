// A client library opened on demand: what a connector gets when the library
// or one of its functions is not there, and that the functions taken from a
// library that is there are its own.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "data/ZClientLibrary.h"
#include "data/ZDataErrors.h"
#include "host/shared/hkrException.h"

namespace {

#define TEST_LIBM_FUNCTIONS(X) \
  X(cos)                       \
  X(hypot)

struct LibM {
  TEST_LIBM_FUNCTIONS(LT_SHARED_LIBRARY_POINTER)
};

TEST(ClientLibrary, ResolvesTheLibrarysOwnFunctions) {
  LibM const m = hkr::zsql::LoadClientLibrary<LibM>("libm.so.6", [](LT::LSharedLibrary const& library, LibM& table) {
    TEST_LIBM_FUNCTIONS(LT_SHARED_LIBRARY_RESOLVE)
  });
  EXPECT_EQ(m.cos(0.0), 1.0);
  EXPECT_EQ(m.hypot(3.0, 4.0), 5.0);
}

// The error a connector raises names what is missing.
std::string ConnectorError(char const* soname, char const* symbol) {
  struct One {
    void (*function)() = nullptr;
  };
  try {
    hkr::zsql::LoadClientLibrary<One>(
        soname, [symbol](LT::LSharedLibrary const& library, One& table) { library.Resolve(table.function, symbol); });
  } catch (hkr::xReportError const& error) {
    EXPECT_EQ(error.get_ErrorCode(), hkr::zsql::kErrConnector);
    return error.get_ErrorText(0).toUTF8();
  }
  ADD_FAILURE() << "no error for " << soname << " " << symbol;
  return std::string();
}

TEST(ClientLibrary, WhatIsMissingIsTheConnectorsError) {
  std::string const library = ConnectorError("libzr-no-such-client.so.9", "anything");
  EXPECT_NE(library.find("libzr-no-such-client.so.9 cannot be loaded"), std::string::npos) << library;
  std::string const function = ConnectorError("libm.so.6", "zr_no_such_function");
  EXPECT_NE(function.find("libm.so.6 has no zr_no_such_function"), std::string::npos) << function;
}

}  // namespace
