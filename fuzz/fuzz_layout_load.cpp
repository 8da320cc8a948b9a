// A whole layout load: the input is the layout file of a report over a tiny
// SQLite table; the report builds its pages and records them.
#include <sqlite3.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "data/ZDataSourceFactories.h"
#include "host/shared/hkrDiskLocation.h"
#include "host/shared/hkrException.h"
#include "interfaces/I_ZReportEx.h"

namespace {

// Two temporary files are made once at start-up: a SQLite database, filled there and then, and a
// layout file. Each run overwrites the layout with its input, then builds a report from that file
// and a cursor over the table's rows. An exit handler removes both files.
std::string gDb;
std::string gLayout;

// mkstemp writes the chosen name over the X's, so the template must be a writable array; the file
// stays behind, empty, for callers to reopen by path.
std::string TempFile() {
  char name[] = "/tmp/zr-fuzz-XXXXXX";
  int fd = mkstemp(name);
  if (fd < 0) std::abort();
  close(fd);
  return name;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  gDb = TempFile();
  gLayout = TempFile();
  sqlite3* db = nullptr;
  // The last row's NULL qty gives layouts a missing value to meet beside 1.5 and 2.
  if (sqlite3_open(gDb.c_str(), &db) != SQLITE_OK ||
      sqlite3_exec(db,
                   "CREATE TABLE items(id INTEGER, cat TEXT, name TEXT, qty REAL);"
                   "INSERT INTO items VALUES (1,'a','nut',1.5),(2,'a','bolt',2),(3,'b','axle',NULL);",
                   nullptr, nullptr, nullptr) != SQLITE_OK)
    std::abort();
  sqlite3_close(db);
  std::atexit([] {
    std::remove(gDb.c_str());
    std::remove(gLayout.c_str());
  });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size) {
  // Mode "wb" truncates, so nothing of a longer earlier input remains.
  FILE* f = std::fopen(gLayout.c_str(), "wb");
  if (!f) std::abort();
  std::fwrite(data, 1, size, f);
  std::fclose(f);

  using namespace hkr;
  try {
    smart_ptr<zsql::I_DataSource> source = zsql::Create_DataSource_SQLite(String(gDb.c_str()));
    smart_ptr<zsql::I_DataSourceCursor> cursor =
        source->SqlSelect(String("SELECT * FROM items"), zsql::kClientSide, zsql::kReadOnly, zsql::kRandom,
                          smart_ptr<zsql::BindList>());
    smart_ptr<zsql::I_ZReportEx> report(zsql::CreateZReport(nullptr, cursor, CreateDiskLocation(gLayout.c_str())));
    report->get_PageCount();
    (void)report->get_Logs();
  } catch (xException const&) {
    // a refused layout is a sound answer
  }
  return 0;
}
