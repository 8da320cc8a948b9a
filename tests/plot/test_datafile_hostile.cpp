// Hostile data sources: an endless line, FIFOs, devices and standard input,
// inline data without a load file. Nothing blocks, nothing reaches
// descriptor 1, and no descriptor outlives a failed run.
#include <gtest/gtest.h>

#include <chrono>
#include <dirent.h>
#include <fcntl.h>
#include <future>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "DataFileSupport.h"

namespace {

using zptest::Read;

int OpenDescriptors() {
  int count = 0;
  DIR* const dir = opendir("/proc/self/fd");
  if (!dir) return -1;
  while (dirent const* e = readdir(dir))
    if (e->d_name[0] != '.') ++count;
  closedir(dir);
  return count;
}

class HostileData : public ::testing::Test {
 protected:
  void SetUp() override { mDir = zrtest::TempDir(); }
  std::string mDir;
};

TEST_F(HostileData, EndlessLineEndsTheCommand) {
  std::string const path = mDir + "/long.dat";
  {
    FILE* const f = std::fopen(path.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fputs("1 2\n", f);
    std::string const chunk(1 << 20, '7');
    for (int i = 0; i < 64; ++i) std::fwrite(chunk.data(), 1, chunk.size(), f);
    std::fputs(" 3\n", f);
    std::fclose(f);
  }
  int const before = OpenDescriptors();
  zptest::Reading const r = Read(path, "using 1");
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.error, "Data line 2 is longer than 16 MiB");
  EXPECT_EQ(r.lines, "1");
  EXPECT_EQ(OpenDescriptors(), before);
}

TEST_F(HostileData, FailedRunLeavesNoDescriptorOpen) {
  std::string const path = mDir + "/bad.dat";
  zrtest::WriteFile(path, "1 2\n3 4\n");
  int const before = OpenDescriptors();
  zptest::Reading const r = Read(path, "using 1:(nofunc($2))");
  EXPECT_EQ(r.error, "undefined function: nofunc");
  EXPECT_EQ(OpenDescriptors(), before);
}

// Standard input is a pipe that nobody writes; descriptor 1 a file that must
// stay empty.
TEST_F(HostileData, NoStreamIsWaitedOn) {
  std::string const fifo = mDir + "/fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  int input[2];
  ASSERT_EQ(pipe(input), 0);
  std::string const out_path = mDir + "/stdout";
  int const out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  ASSERT_GE(out, 0);
  std::fflush(stdout);
  int const saved_in = dup(0), saved_out = dup(1);
  dup2(input[0], 0);
  dup2(out, 1);

  std::vector<std::string> const names = {fifo, "/dev/stdin", "/proc/self/fd/0", "/dev/fd/0", "-", "/dev/null",
                                          "/dev/zero"};
  auto reads = std::async(std::launch::async, [&] {
    std::vector<zptest::Reading> results;
    for (std::string const& name : names) results.push_back(Read(name, "using 1:2"));
    return results;
  });
  bool const finished = reads.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
  if (!finished) {
    // Let a blocked read end so the test can report it.
    close(input[1]);
    int const writer = open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
    if (writer >= 0) close(writer);
  }
  std::vector<zptest::Reading> const results = reads.get();

  std::fflush(stdout);
  dup2(saved_in, 0);
  dup2(saved_out, 1);
  close(saved_in);
  close(saved_out);
  close(out);
  close(input[0]);
  if (finished) close(input[1]);

  ASSERT_TRUE(finished) << "a data source blocked";
  for (std::size_t i = 0; i < names.size(); ++i) {
    zptest::Reading const& r = results[i];
    EXPECT_TRUE(r.ok) << names[i] << ": " << r.error;
    EXPECT_EQ(r.opened, -1) << names[i];
    EXPECT_EQ(r.lines, "") << names[i];
    EXPECT_NE(r.diagnostics.find("warning: Skipping unreadable file \"" + names[i] + "\"\n"), std::string::npos)
        << r.diagnostics;
  }
  EXPECT_EQ(zrtest::ReadFile(out_path), "");
}

}  // namespace
