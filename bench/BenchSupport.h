#pragma once

// What the benchmarks share: a scratch SQLite file made from SQL for the
// whole program, the layout items of a report, and a report over a query of
// such a file.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <unistd.h>

#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "data/ZDataSourceFactories.h"
#include "report/ZReport.h"

namespace zrbench {

// Where scratch files go: $TMPDIR, or /tmp.
inline std::string TempRoot() {
  char const* tmp = getenv("TMPDIR");
  return std::string(tmp && *tmp ? tmp : "/tmp");
}

// A file's bytes; empty when it cannot be read.
inline std::string ReadFile(std::string const& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// A scratch PDF of its own for each benchmark ("<prefix>-<name>-<pid>.pdf"),
// removed when the object goes.
struct ScratchFile {
  ScratchFile(char const* prefix, char const* name)
      : mPath(TempRoot() + "/" + prefix + "-" + name + "-" + std::to_string(getpid()) + ".pdf") {}
  ~ScratchFile() { std::remove(mPath.c_str()); }
  ScratchFile(ScratchFile const&) = delete;
  ScratchFile& operator=(ScratchFile const&) = delete;
  std::string const mPath;
  long Size() const {
    struct stat st {};
    return stat(mPath.c_str(), &st) == 0 ? static_cast<long>(st.st_size) : 0;
  }
};

// The start of a statement that counts x from 1 to `rows` in a table c(x).
inline std::string CountTo(int rows) {
  return "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < " + std::to_string(rows) + ")";
}

// A SQLite file made by running `sql`, removed again when the object goes.
// mPath is empty when anything failed.
struct SqliteFile {
  std::string mPath;

  SqliteFile(char const* name, std::string const& sql) {
    std::string tmpl = TempRoot() + "/" + name + "-XXXXXX";
    int fd = mkstemp(tmpl.data());
    if (fd < 0) return;
    close(fd);
    mPath = tmpl;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(mPath.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
      sqlite3_close(db);
      mPath.clear();
      return;
    }
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) mPath.clear();
    sqlite3_close(db);
  }
  ~SqliteFile() {
    if (!mPath.empty()) std::remove(mPath.c_str());
  }
  SqliteFile(SqliteFile const&) = delete;
  SqliteFile& operator=(SqliteFile const&) = delete;
};

// One layout item: its key, type, place and size, and more properties.
inline std::wstring Item(std::wstring const& key, std::wstring const& type, int x, int y, int w, int h,
                         std::wstring const& more = L"") {
  return L"<" + key + L"><Type value=\"" + type + L"\"/><Properties><name value=\"" + key +
         L"\"/><position value=\"" + std::to_wstring(x) + L";" + std::to_wstring(y) + L"\"/><size value=\"" +
         std::to_wstring(w) + L";" + std::to_wstring(h) + L"\"/>" + more + L"</Properties></" + key + L">";
}

// The layout document around the items.
inline std::wstring Layout(std::wstring const& items) {
  return L"<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<properties><Controls>" + items +
         L"</Controls></properties>\n";
}

// The client-side cursor of the query on the SQLite file.
inline hkr::smart_ptr<hkr::zsql::I_DataSourceCursor> Select(std::string const& path, char const* query) {
  hkr::smart_ptr<hkr::zsql::I_DataSource> source = hkr::zsql::Create_DataSource_SQLite(hkr::String(path.c_str()));
  return source->SqlSelect(hkr::String(query), hkr::zsql::kClientSide, hkr::zsql::kReadOnly, hkr::zsql::kRandom,
                           hkr::smart_ptr<hkr::zsql::BindList>());
}

// A report with the layout over the query on the SQLite file.
inline hkr::smart_ptr<ZReport> MakeReport(std::string const& path, char const* query, std::wstring const& layout) {
  return hkr::smart_ptr<ZReport>(new ZReport(nullptr, Select(path, query), LT::LString(layout), nullptr));
}

// Marks the pages out of date, as any setter does: the next ask builds
// them again, as a host's after any change.
inline void Rebuild(ZReport& report) { report.set_TopMargin(report.get_TopMargin()); }

// Prints every page alone to the recorded-drawing text, as a host that
// shows one page at a time does.
inline void RecordEachPage(ZReport& report, unsigned pages) {
  for (unsigned page = 1; page <= pages; ++page) {
    void* buffer = nullptr;
    unsigned int size = 0;
    report.PrintToBuffer(buffer, size, hkr::kPrintMetaFile, page, page);
    benchmark::DoNotOptimize(buffer);
    report.ReleaseBuffer(buffer);
  }
}

// The page count and the pages made per second.
inline void CountPages(benchmark::State& state, unsigned pages) {
  state.counters["pages"] = pages;
  state.counters["pages/s"] = benchmark::Counter(double(pages) * double(state.iterations()), benchmark::Counter::kIsRate);
}

}  // namespace zrbench
