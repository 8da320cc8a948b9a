#pragma once

// Pictures for the picture tests: PNG and JPEG files that ImageMagick makes,
// an SQLite database whose BLOB column the sqlite3 tool fills from them
// (readfile), and python's plain HTTP server handing the same files out on a
// free 127.0.0.1 port, with its request log.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "common/HttpFolderServer.h"
#include "common/TestSupport.h"
#include "data/SqliteFixture.h"
#include "data/ZDataSourceFactories.h"
#include "report/ReportFixture.h"
#include "report/ZReport.h"

extern char** environ;

namespace zrtest {

// A TCP port on 127.0.0.1 that nothing listens on (taken and given back).
inline int ClosedPort() {
  CommandResult r = Run(
      "python3 -c 'import socket; s=socket.socket(); s.bind((\"127.0.0.1\",0)); print(s.getsockname()[1]); "
      "s.close()'");
  return r.status == 0 ? std::atoi(r.output.c_str()) : 0;
}

// The red, green and blue bytes of one pixel of an image file.
inline std::array<int, 3> PixelAt(std::string const& path, int x, int y) {
  CommandResult r = Run("convert '" + path + "' -crop 1x1+" + std::to_string(x) + "+" + std::to_string(y) +
                        " +repage -alpha off -depth 8 rgb:- 2>/dev/null");
  if (r.output.size() != 3) return {-1, -1, -1};
  return {static_cast<unsigned char>(r.output[0]), static_cast<unsigned char>(r.output[1]),
          static_cast<unsigned char>(r.output[2])};
}

// Width and height of every image pdfimages lists, in page order.
inline std::vector<std::pair<int, int>> PdfImageSizes(std::string const& path) {
  std::vector<std::pair<int, int>> sizes;
  CommandResult r = Run("pdfimages -list '" + path + "' 2>&1");
  auto rows = SplitRows(r.output, '\n', '\n');
  for (std::size_t i = 2; i < rows.size(); ++i) {
    int page = 0, num = 0, width = 0, height = 0;
    char type[32] = {};
    if (std::sscanf(rows[i][0].c_str(), "%d %d %31s %d %d", &page, &num, type, &width, &height) == 5)
      sizes.emplace_back(width, height);
  }
  return sizes;
}

using RGB = std::array<int, 3>;
inline RGB const kWhite{255, 255, 255};

inline std::wstring Wide(std::string const& s) { return std::wstring(s.begin(), s.end()); }

// A layout whose body band holds the items. The band's bar is 10 pixels
// high at the top of the layout and its section, below the bar, is the
// given height: an item at y = 10 + n prints n pixels below the start of its
// record's section, and records follow each other at that pitch.
inline std::wstring BodyLayout(std::wstring const& items, int section = 60, std::wstring const& report = L"") {
  return L"<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<properties><Controls>"
         L"<a0><Type value=\"ReportBody\"/><Properties><name value=\"body\"/><position value=\"0;0\"/>"
         L"<size value=\"800;10\"/></Properties></a0>" + items +
         L"<zz><Type value=\"report\"/><Properties><name value=\"R\"/><size value=\"800;" +
         std::to_wstring(section + 10) + L"\"/>" + report + L"</Properties></zz></Controls></properties>\n";
}

// No indents, so the image box is the control's box.
inline std::wstring const kNoIndents =
    L"<left value=\"0\"/><top value=\"0\"/><right value=\"0\"/><bottom value=\"0\"/>";

// One control item of the body.
inline std::wstring Item(std::wstring const& tag, std::wstring const& type, std::wstring const& properties) {
  return L"<" + tag + L"><Type value=\"" + type + L"\"/><Properties><name value=\"" + tag + L"\"/>" + properties +
         L"</Properties></" + tag + L">";
}

inline std::wstring Prop(std::wstring const& name, std::wstring const& value) {
  return L"<" + name + L" value=\"" + Nested(value) + L"\"/>";
}

class PictureTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    sDir = TempDir();
    // Solid colours so that any pixel of a picture tells which one it is.
    std::string const make =
        "cd '" + sDir + "' && convert -size 100x50 xc:'#ff0000' wide.png && convert -size 20x10 xc:'#0000ff' "
        "small.png && convert -size 30x60 xc:'#00ff00' tall.png && convert -size 40x30 xc:'#0000ff' -quality 95 "
        "blue.jpg && convert -size 16x16 xc:'#ff00ff' magenta.png && printf 'no picture here' > junk.bin";
    sMade = zrtest::Run(make + " 2>&1");
    sServer = new HttpFolderServer(sDir);
  }
  static void TearDownTestSuite() {
    delete sServer;
    sServer = nullptr;
  }

  void SetUp() override {
    ZR_REQUIRE_TOOL("convert");
    ZR_REQUIRE_TOOL("sqlite3");
    ZR_REQUIRE_TOOL("python3");
    ASSERT_EQ(sMade.status, 0) << sMade.output;
    ASSERT_GT(sServer->get_Port(), 0) << "the HTTP server did not start";
    mDir = TempDir();
  }

  static std::string File(std::string const& name) { return sDir + "/" + name; }

  // A database made by the sqlite3 tool; readfile() takes the fixture files.
  hkr::smart_ptr<hkr::zsql::I_DataSource> Database(std::string const& script) {
    std::string const db = MakeSqliteDb(mDir, "pictures" + std::to_string(++mDatabases) + ".db", script);
    if (db.empty()) return {};
    return hkr::zsql::Create_DataSource_SQLite(hkr::String(db.c_str()));
  }

  hkr::smart_ptr<ZReport> Report(std::wstring const& layout, std::wstring const& query = L"select 1 as id",
                                 std::string const& script = "create table t(x);") {
    mSource = Database(script);
    if (!mSource) return {};
    hkr::smart_ptr<hkr::zsql::I_DataSourceCursor> cursor =
        mSource->SqlSelect(hkr::String(query), hkr::zsql::kClientSide, hkr::zsql::kReadOnly, hkr::zsql::kRandom,
                           hkr::smart_ptr<hkr::zsql::BindList>());
    if (!cursor) return {};
    return hkr::smart_ptr<ZReport>(new ZReport(nullptr, cursor, LT::LString(layout), nullptr));
  }

  std::string Print(ZReport& report, hkr::ReportPrintType type, std::string const& name) {
    std::string const path = mDir + "/" + name;
    report.PrintToDisk(hkr::CreateDiskLocation(path.c_str()), type, 1, 1);
    return path;
  }

  static std::string sDir;
  static CommandResult sMade;
  static HttpFolderServer* sServer;
  std::string mDir;
  int mDatabases = 0;
  hkr::smart_ptr<hkr::zsql::I_DataSource> mSource;
};

inline std::string PictureTest::sDir;
inline CommandResult PictureTest::sMade;
inline HttpFolderServer* PictureTest::sServer = nullptr;

}  // namespace zrtest
