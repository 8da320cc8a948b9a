// Whole-file reads bounded to regular files of limited size, and the bitmap
// loads that go through them.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <string>

#include "LT/LBitmap.h"
#include "LT/LFileRead.h"
#include "common/TestSupport.h"

namespace {

LT::LString W(std::string const& utf8) {
  LT::LString s;
  s.fromUtf8(utf8.data(), utf8.size());
  return s;
}

// Runs read on a thread; when it has not come back in time the FIFO gets a
// writer so the thread ends and the test can fail instead of hanging.
bool ReturnsPromptly(std::string const& fifo, std::function<bool()> read, bool& result) {
  auto done = std::async(std::launch::async, read);
  if (done.wait_for(std::chrono::seconds(5)) == std::future_status::ready) {
    result = done.get();
    return true;
  }
  int const fd = open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
  if (fd >= 0) close(fd);
  result = done.get();
  return false;
}

TEST(ReadWholeFile, RegularFilesUpToTheBound) {
  std::string const dir = zrtest::TempDir();
  zrtest::WriteFile(dir + "/rwf-ten.bin", std::string("01234\0""6789", 10));
  zrtest::WriteFile(dir + "/rwf-empty.bin", "");
  ASSERT_EQ(zrtest::Run("ln -sf " + dir + "/rwf-ten.bin " + dir + "/rwf-link.bin").status, 0);

  struct Case {
    std::string name;
    std::size_t bound;
    bool ok;
    std::size_t size;
  } const cases[] = {
      {"rwf-ten.bin", LT::kMaxWholeFileBytes, true, 10},
      {"rwf-ten.bin", 10, true, 10},   // exactly the bound
      {"rwf-ten.bin", 9, false, 0},    // one byte over
      {"rwf-empty.bin", 0, true, 0},
      {"rwf-link.bin", 100, true, 10}, // a link to a regular file is that file
      {"", 100, false, 0},             // the folder itself
      {"rwf-missing.bin", 100, false, 0},
  };
  for (Case const& c : cases) {
    std::vector<char> out{'x'};
    EXPECT_EQ(LT::ReadWholeFile(W(dir + "/" + c.name), out, c.bound), c.ok) << c.name << " " << c.bound;
    EXPECT_EQ(out.size(), c.size) << c.name << " " << c.bound;
  }
  std::vector<char> out;
  ASSERT_TRUE(LT::ReadWholeFile(W(dir + "/rwf-ten.bin"), out));
  EXPECT_EQ(std::string(out.begin(), out.end()), std::string("01234\0""6789", 10));
  EXPECT_FALSE(LT::ReadWholeFile(LT::LString(), out));
}

TEST(ReadWholeFile, FifoDeviceAndHugeFileFailLikeUnreadableOnes) {
  ZR_REQUIRE_TOOL("truncate");
  ZR_REQUIRE_TOOL("mkfifo");
  std::string const dir = zrtest::TempDir();
  std::string const fifo = dir + "/rwf-fifo";
  std::string const sparse = dir + "/rwf-sparse.bin";
  ASSERT_EQ(zrtest::Run("rm -f " + fifo + " && mkfifo " + fifo).status, 0);
  ASSERT_EQ(zrtest::Run("truncate -s 100M " + sparse).status, 0);

  for (std::string const& name : {fifo, std::string("/dev/zero"), sparse}) {
    std::vector<char> out;
    bool result = true;
    EXPECT_TRUE(ReturnsPromptly(fifo, [&] { return LT::ReadWholeFile(W(name), out); }, result)) << name;
    EXPECT_FALSE(result) << name;
    EXPECT_TRUE(out.empty()) << name;

    LT::LBitmap bitmap;
    EXPECT_TRUE(ReturnsPromptly(fifo, [&] { return bitmap.LoadFile(W(name)); }, result)) << name;
    EXPECT_FALSE(result) << name;
    EXPECT_TRUE(bitmap.IsEmpty()) << name;
  }
  // Just under the bound still reads (a sparse file reads as zeros).
  ASSERT_EQ(zrtest::Run("truncate -s 64M " + sparse).status, 0);
  std::vector<char> out;
  EXPECT_TRUE(LT::ReadWholeFile(W(sparse), out));
  EXPECT_EQ(out.size(), LT::kMaxWholeFileBytes);
  std::remove(sparse.c_str());
}

TEST(ReadWholeFile, BitmapsLoadFromRegularFiles) {
  ZR_REQUIRE_TOOL("convert");
  std::string const path = zrtest::TempDir() + "/rwf-picture.png";
  ASSERT_EQ(zrtest::Run("convert -size 7x5 xc:'#00ff00' " + path).status, 0);
  LT::LBitmap bitmap;
  ASSERT_TRUE(bitmap.LoadFile(W(path)));
  EXPECT_EQ(bitmap.get_Width(), 7u);
  EXPECT_EQ(bitmap.get_Height(), 5u);
  EXPECT_EQ(bitmap.get_Color(3, 2).get_Green(), 255);
}

}  // namespace
