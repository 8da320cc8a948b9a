#pragma once

// Helpers shared by the kernel's tests.

#include <initializer_list>
#include <string>

#include "common/TestSupport.h"
#include "host/kernel/zkDatabase.h"
#include "host/shared/hkrException.h"

namespace zktest {

using hkr::smart_ptr;
namespace zsql = hkr::zsql;

inline hkr::String U(char const* text) { return hkr::String(text); }
inline std::string S(hkr::String const& text) { return text.toUTF8(); }

// A database object on a file of the folder, created (or opened).
inline smart_ptr<zsql::I_SqlDatabase> MakeDatabase(std::string const& path, bool create = true) {
  smart_ptr<zsql::I_SqlDatabase> sql = zsql::CreateLocalSQLDatabase();
  smart_ptr<hkr::I_Database> db = sql->get_Database();
  db->put_Location(hkr::CreateDiskLocation(path.c_str()));
  if (create)
    db->Create();
  else
    db->Open();
  return sql;
}

// Text binds, :1 first.
inline smart_ptr<zsql::BindList> Binds(std::initializer_list<char const*> texts) {
  smart_ptr<zsql::BindList> list(new zsql::BindList);
  for (char const* t : texts) list->AddItem(hkr::CreateValueString(hkr::String(t)));
  return list;
}

inline std::string FieldText(smart_ptr<zsql::I_Cursor> const& cursor, char const* name) {
  smart_ptr<hkr::I_Field> f = cursor->get_Field(hkr::String(name));
  return f ? S(f->get_Value()->get_String()) : std::string("<no field>");
}

inline std::string FieldText(smart_ptr<zsql::I_Cursor> const& cursor, unsigned short number) {
  smart_ptr<hkr::I_Field> f = cursor->get_Field(number);
  return f ? S(f->get_Value()->get_String()) : std::string("<no field>");
}

// What the sqlite3 program reads from the file: rows joined by '\n',
// columns by '|'.
inline std::string Cli(std::string const& path, std::string const& query) {
  std::string cmd = "sqlite3 -batch -noheader -separator '|' '" + path + "' \"" + query + "\" 2>&1";
  std::string out = zrtest::Run(cmd).output;
  while (!out.empty() && out.back() == '\n') out.pop_back();
  return out;
}

// The kernel's message of a failing call, or "" when it did not throw.
template <class F>
std::string ErrorOf(F&& call, unsigned int* code = nullptr) {
  try {
    call();
  } catch (hkr::xException const& e) {
    if (code) *code = e.get_ErrorCode();
    return S(e.get_ErrorText(0));
  }
  return std::string();
}

}  // namespace zktest
