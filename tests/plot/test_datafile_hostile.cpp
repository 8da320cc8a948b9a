// Hostile data sources: an endless line, FIFOs, devices and standard input,
// inline data without a load file. Nothing blocks, nothing reaches
// descriptor 1, and no descriptor outlives a failed run.
#include <gtest/gtest.h>

#include <chrono>
#include <dirent.h>
#include <fcntl.h>
#include <future>
#include <string>
#include <climits>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "DataFileSupport.h"

namespace {

using zptest::Read;

// Feeds the data reader sources that are oversized, unreadable or would block, and checks that
// each run ends with the expected error, warning or values. Most tests go through Read; the last
// two call df_open and df_readline inside a session to watch the lines and counters themselves.
// Leaks show as a changed number of entries in /proc/self/fd between two calls of OpenDescriptors,
// which gives -1 when that folder cannot be opened.
int OpenDescriptors() {
  int count = 0;
  DIR* const dir = opendir("/proc/self/fd");
  if (!dir) return -1;
  // The descriptor that opendir holds is counted too; both calls include it, so it cancels out in
  // comparisons.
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
  std::string const socket_path = mDir + "/socket";
  int const listener = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::snprintf(address.sun_path, sizeof address.sun_path, "%s", socket_path.c_str());
  ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr const*>(&address), sizeof address), 0);
  ASSERT_EQ(listen(listener, 1), 0);
  int input[2];
  // The write end stays open during the reads, so reading descriptor 0 would wait instead of
  // seeing the end of input.
  ASSERT_EQ(pipe(input), 0);
  std::string const out_path = mDir + "/stdout";
  int const out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  ASSERT_GE(out, 0);
  std::fflush(stdout);
  int const saved_in = dup(0), saved_out = dup(1);
  dup2(input[0], 0);
  dup2(out, 1);

  std::vector<std::string> const names = {fifo, socket_path, "/dev/stdin", "/proc/self/fd/0", "/dev/fd/0", "-", "/dev/null",
                                          "/dev/zero"};
  // A thread of its own lets the test time out; without launch::async the call could be deferred
  // and wait_for would never report ready.
  auto reads = std::async(std::launch::async, [&] {
    std::vector<zptest::Reading> results;
    for (std::string const& name : names) results.push_back(Read(name, "using 1:2"));
    return results;
  });
  bool const finished = reads.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
  if (!finished) {
    // Let a blocked read end so the test can report it.
    close(input[1]);
    // With O_NONBLOCK the open fails when no reader holds the FIFO; when one does, the open
    // releases it and the close gives it end of file.
    int const writer = open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
    if (writer >= 0) close(writer);
  }
  std::vector<zptest::Reading> const results = reads.get();

  // Text still buffered from the reads must land in the file before descriptor 1 is restored, or
  // the empty check would miss it.
  std::fflush(stdout);
  dup2(saved_in, 0);
  dup2(saved_out, 1);
  close(saved_in);
  close(saved_out);
  close(out);
  close(input[0]);
  if (finished) close(input[1]);
  close(listener);

  // Asserted only after descriptors 0 and 1 are back, since a failure leaves the test at once.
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

TEST_F(HostileData, DeadlineIsCheckedWhileReading) {
  std::string const path = mDir + "/many.dat";
  std::string text;
  for (int i = 0; i < 5000; ++i) text += "1 2\n";
  zrtest::WriteFile(path, text);
  zplot::session_options options;
  // The limit has passed by the first line, yet some lines may still arrive; the error must only
  // come before all 5000 are read.
  options.time_limit = std::chrono::milliseconds(0);
  zplot::engine_session session(options);
  int lines = 0;
  zplot::run_result const run = session.run([&] {
    zptest::ScanLine("using 1:2");
    zplot::df_open(path.c_str(), 7, nullptr);
    double v[7];
    while (zplot::df_readline(v, 7) != zplot::DF_END) ++lines;
  });
  EXPECT_EQ(run.error, "script time limit exceeded");
  EXPECT_GT(lines, 0);
  EXPECT_LT(lines, 5000);
}

TEST_F(HostileData, CountersStopAtTheirLimit) {
  std::string const path = mDir + "/blocks.dat";
  zrtest::WriteFile(path, "1\n2\n\n\n3\n\n4\n");
  std::string seen;
  zplot::engine_session session;
  zplot::run_result const run = session.run([&] {
    zptest::ScanLine("using 0:-1:-2");
    zplot::df_open(path.c_str(), 7, nullptr);
    zplot::df_line_number = zplot::df_datum = zplot::point_count = zplot::line_count = zplot::df_current_index = INT_MAX - 1;
    double v[7];
    for (int n; (n = zplot::df_readline(v, 7)) != zplot::DF_END;) seen += zptest::ResultText(n, v) + "|";
    EXPECT_EQ(zplot::df_line_number, INT_MAX);
    zplot::df_close();
  });
  EXPECT_TRUE(run.ok) << run.diagnostics;
  // Column 0 steps from INT_MAX - 1 to INT_MAX and stays there on the second line. Two blank lines
  // restart columns 0 and -1 at 0 and move column -2 to INT_MAX; the single blank line before the
  // last value leaves column -2 alone, while the other two read 1.
  EXPECT_EQ(seen, "2147483647 2147483646 2147483646|2147483647 2147483646 2147483646|blank1|blank2|0 0 2147483647|"
                  "blank1|1 1 2147483647|");
}

}  // namespace
