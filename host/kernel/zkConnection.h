#pragma once

// Internal: one SQLite handle with the kernel's SQL functions, prepared
// statements and the cells they read and bind.

#include <cstdint>
#include <string>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace hkr::zk {

// One SQLite value, kept apart from the handle that produced it.
struct Cell {
  enum Kind : std::uint8_t { kNull, kInteger, kReal, kText, kBlob };
  Kind kind = kNull;
  std::int64_t integer = 0;
  double real = 0;
  std::string bytes;  // UTF-8 text or blob bytes

  static Cell Integer(std::int64_t v) {
    Cell c;
    c.kind = kInteger;
    c.integer = v;
    return c;
  }
  static Cell Real(double v) {
    Cell c;
    c.kind = kReal;
    c.real = v;
    return c;
  }
  static Cell Text(std::string v) {
    Cell c;
    c.kind = kText;
    c.bytes = std::move(v);
    return c;
  }
  static Cell Blob(std::string v) {
    Cell c;
    c.kind = kBlob;
    c.bytes = std::move(v);
    return c;
  }
};

class Connection {
 public:
  // sqlite3_open_v2 with the flags (a full-mutex handle); throws the
  // kernel's error when it fails.
  Connection(std::string const& path, int flags, int busyTimeoutMs, unsigned long cacheBytes);
  ~Connection();
  Connection(Connection const&) = delete;
  Connection& operator=(Connection const&) = delete;

  sqlite3* get() const { return mDb; }
  bool IsReadOnly() const;
  [[noreturn]] void Fail(int rc) const;
  // One SQLite statement without binds or rows.
  void Exec(std::string const& sql);
  std::int64_t Changes() const;

 private:
  sqlite3* mDb = nullptr;
};

class Statement {
 public:
  Statement(Connection& connection, std::string const& sql);
  ~Statement();
  Statement(Statement const&) = delete;
  Statement& operator=(Statement const&) = delete;

  sqlite3_stmt* get() const { return mStmt; }
  // binds[i] goes to ?(i+1). A parameter past the list is an error, not a
  // silent NULL; extra values are ignored.
  void Bind(std::vector<Cell> const& binds);
  // True when a row is ready; throws on failure.
  bool Step();
  void Reset();
  int ColumnCount() const;
  Cell Column(int index) const;
  std::string ColumnName(int index) const;
  std::string ColumnDeclaredType(int index) const;
  // Where a result column comes from (empty for an expression).
  std::string ColumnTable(int index) const;
  std::string ColumnOrigin(int index) const;
  std::string ColumnSchema(int index) const;
  std::string Sql() const;

 private:
  Connection& mConnection;
  sqlite3_stmt* mStmt = nullptr;
};

}  // namespace hkr::zk
