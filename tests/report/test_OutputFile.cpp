// What a file print does to the name it is given: links are followed to
// the file they name, devices and FIFOs take the bytes in place, and a
// write that fails is the host's error.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <thread>

#include "PageFixture.h"
#include "ReportFixture.h"
#include "common/TestSupport.h"
#include "host/shared/hkrDiskLocation.h"
#include "host/shared/hkrException.h"
#include "report/ZReport.h"

namespace {

using zrtest::Item;
using zrtest::Layout;
using zrtest::Prop;
using zrtest::ReportItem;

class OutputFile : public zrtest::SqliteReportTest {
 protected:
  void SetUp() override {
    zrtest::SqliteReportTest::SetUp();
    mReport = MakeReport(Layout(ReportItem(100) + Item(L"reportbody", L"Body", 10, 20) +
                                Item(L"field", L"Name", 12, 16, Prop(L"field", L"name"))));
  }

  std::string Path(std::string const& name) const { return mDir + "/" + name; }

  void Print(int type, std::string const& path) {
    mReport->PrintToDisk(hkr::CreateDiskLocation(path.c_str()), static_cast<hkr::ReportPrintType>(type), 1, 0);
  }

  // The names in the test's folder, one a line, sorted.
  std::string Listing(std::string const& dir = "") {
    return zrtest::Run("ls -A '" + (dir.empty() ? mDir : dir) + "' | sort").output;
  }

  static std::string Kind(std::string const& path) {
    struct stat st;
    if (lstat(path.c_str(), &st) != 0) return "missing";
    if (S_ISLNK(st.st_mode)) return "link";
    if (S_ISREG(st.st_mode)) return "file";
    if (S_ISFIFO(st.st_mode)) return "fifo";
    if (S_ISCHR(st.st_mode)) return "device";
    if (S_ISSOCK(st.st_mode)) return "socket";
    return "other";
  }

  hkr::smart_ptr<ZReport> mReport;
};

TEST_F(OutputFile, ALinkIsFollowedToTheFileItNames) {
  ASSERT_EQ(mkdir(Path("real").c_str(), 0755), 0);
  struct Case {
    char const* link;    // made in the test's folder
    char const* target;  // what it holds
    char const* file;    // the file it ends in, from the test's folder
    bool exists;
  } const cases[] = {
      {"relative.png", "real/a.png", "real/a.png", true},
      {"absolute.png", nullptr, "real/b.png", true},  // target: the absolute path of file
      {"dangling.png", "real/c.png", "real/c.png", false},
      {"chain.png", "relative.png", "real/a.png", true},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.link);
    std::string const file = Path(c.file);
    if (c.exists) zrtest::WriteFile(file, "old\n");
    std::string const target = c.target ? c.target : file;
    ASSERT_EQ(symlink(target.c_str(), Path(c.link).c_str()), 0);
    std::string const before = Listing(Path("real"));

    Print(hkr::kPrintPNG, Path(c.link));
    EXPECT_EQ(Kind(Path(c.link)), "link");
    char held[4096] = {};
    ASSERT_GT(readlink(Path(c.link).c_str(), held, sizeof held - 1), 0);
    EXPECT_EQ(std::string(held), target);
    EXPECT_EQ(Kind(file), "file");
    EXPECT_EQ(zrtest::ReadFile(file).substr(0, 4), "\x89PNG");
    // Nothing left beside the file but the file.
    if (c.exists) {
      EXPECT_EQ(Listing(Path("real")), before);
    }
  }
  EXPECT_EQ(Listing(), "absolute.png\nchain.png\ndangling.png\nitems.db\nitems.db.sql\nreal\nrelative.png\n");

  // A loop of links names no file.
  ASSERT_EQ(symlink("loop-b", Path("loop-a").c_str()), 0);
  ASSERT_EQ(symlink("loop-a", Path("loop-b").c_str()), 0);
  EXPECT_THROW(Print(hkr::kPrintPNG, Path("loop-a")), hkr::xOSFileError);
  EXPECT_EQ(Kind(Path("loop-a")), "link");
}

// As root the devices are nodes of their own in the test's folder, so a
// print that replaced them would not touch the system's.
std::string Device(std::string const& dir, char const* name, unsigned minor) {
  if (geteuid() != 0) return std::string("/dev/") + name;
  std::string const path = dir + "/" + name;
  return mknod(path.c_str(), S_IFCHR | 0666, makedev(1, minor)) == 0 ? path : std::string();
}

TEST_F(OutputFile, DevicesAreWrittenInPlace) {
  std::string const null = Device(mDir, "null", 3), full = Device(mDir, "full", 7);
  ASSERT_FALSE(null.empty() || full.empty());
  for (int type : {int(hkr::kPrintPDF), int(hkr::kPrintPNG), int(hkr::kPrintHTML)}) {
    SCOPED_TRACE(type);
    Print(type, null);
    EXPECT_EQ(Kind(null), "device");
    // A full device refuses the bytes: the print fails and says where.
    try {
      Print(type, full);
      ADD_FAILURE() << "no error";
    } catch (hkr::xOSFileError const& error) {
      EXPECT_EQ(error.get_ErrorCode(), kErrOutputFile);
      EXPECT_EQ(error.get_ErrorText(0).toUTF8(), full);
    }
    EXPECT_EQ(Kind(full), "device");
  }
  EXPECT_NE(mReport->get_Logs().toUTF8().find("!Unable to write output file: " + full), std::string::npos);

  // A socket cannot be opened as a file: an error, and it stays a socket.
  std::string const socketPath = Path("sock");
  int const sock = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, socketPath.c_str(), sizeof address.sun_path - 1);
  ASSERT_EQ(bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  EXPECT_THROW(Print(hkr::kPrintPDF, socketPath), hkr::xOSFileError);
  EXPECT_EQ(Kind(socketPath), "socket");
  close(sock);
  // The nodes made here leave with the test.
  for (std::string const& made : {null, full, socketPath})
    if (made.rfind(mDir, 0) == 0) unlink(made.c_str());
}

TEST_F(OutputFile, AFifoGivesItsReaderTheDocument) {
  ZR_REQUIRE_TOOL("qpdf");
  std::string const fifo = Path("fifo");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  for (int type : {int(hkr::kPrintPDF), int(hkr::kPrintPNG)}) {
    SCOPED_TRACE(type);
    std::string got;
    std::thread reader([&] { got = zrtest::ReadFile(fifo); });
    Print(type, fifo);
    reader.join();
    EXPECT_EQ(Kind(fifo), "fifo");
    if (type == hkr::kPrintPDF) {
      zrtest::WriteFile(Path("read.pdf"), got);
      EXPECT_EQ(zrtest::Run("qpdf --check '" + Path("read.pdf") + "' >/dev/null 2>&1").status, 0);
    } else {
      EXPECT_EQ(got.substr(0, 4), "\x89PNG");
    }
  }

  // A reader that leaves early fails the print; the host's process lives
  // on (no broken-pipe signal ends it).
  std::thread reader([&] {
    int const fd = open(fifo.c_str(), O_RDONLY);
    char head[16];
    (void)!read(fd, head, sizeof head);
    close(fd);
  });
  // A 400 x 400 page as BMP is far more than a pipe holds.
  mReport->set_PreviewZoom(400);
  EXPECT_THROW(Print(hkr::kPrintBMP, fifo), hkr::xOSFileError);
  reader.join();
  EXPECT_EQ(Kind(fifo), "fifo");
  unlink(fifo.c_str());
}

// A file in a folder the user may not write keeps its bytes: the temporary
// file cannot be made beside it. Root may write anywhere, so as root the
// print runs in a child that has become an ordinary user.
TEST_F(OutputFile, AFolderThatCannotBeWrittenIsAnError) {
  std::string const folder = Path("locked");
  ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
  std::string const file = folder + "/kept.pdf";
  zrtest::WriteFile(file, "old\n");
  ASSERT_EQ(chmod(file.c_str(), 0666), 0);
  ASSERT_EQ(chmod(folder.c_str(), 0555), 0);
  ASSERT_EQ(chmod(mDir.c_str(), 0755), 0);
  (void)mReport->get_PageCount();
  pid_t const child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(3);
    try {
      Print(hkr::kPrintPDF, file);
    } catch (hkr::xOSFileError const& error) {
      _exit(error.get_ErrorCode() == kErrOutputFile ? 0 : 2);
    } catch (...) {
      _exit(2);
    }
    _exit(1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "1: printed, 2: another error, 3: could not drop root";
  EXPECT_EQ(zrtest::ReadFile(file), "old\n");
  EXPECT_EQ(Listing(folder), "kept.pdf\n");
  chmod(folder.c_str(), 0755);
}

}  // namespace
