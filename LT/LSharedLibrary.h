#pragma once

// A shared library opened when it is first needed. A client library and
// everything it pulls in (TLS, Kerberos, LDAP, ...) cost every process that
// maps them at start-up; opened on demand, they cost only the processes that
// reach a server, and a machine without one of them can still run the rest.
#include <stdexcept>
#include <string>

namespace LT {

// The library or one of its functions cannot be had: what() says which and
// why, in the loader's words.
class LSharedLibraryError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class LSharedLibrary {
 public:
  // Opens the library by its SONAME. The handle is never closed: the
  // functions taken from it stay valid for the life of the process.
  explicit LSharedLibrary(char const* soname);

  // Sets function to the library's symbol name, whose type the library's
  // own header gives (decltype of the declared function).
  template <class Function>
  void Resolve(Function& function, char const* name) const {
    function = reinterpret_cast<Function>(Symbol(name));
  }

 private:
  void* Symbol(char const* name) const;

  std::string mName;
  void* mHandle = nullptr;
};

}  // namespace LT

// A table of the functions a caller takes from one library: FUNCTIONS(X)
// lists them as X(name); each becomes a pointer member of the declared type.
#define LT_SHARED_LIBRARY_POINTER(name) decltype(&::name) name = nullptr;
#define LT_SHARED_LIBRARY_RESOLVE(name) library.Resolve(table.name, #name);
