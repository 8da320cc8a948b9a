// Files by wide-string name, file-name functions and file signatures.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <set>
#include <string>
#include <thread>

#include "LT/LFile.h"
#include "LT/LFileName.h"
#include "common/TestSupport.h"

namespace {

LT::LString W(std::string const& utf8) {
  LT::LString s;
  s.fromUtf8(utf8.data(), utf8.size());
  return s;
}

// Copies by range, so zero bytes inside the data survive into the comparison.
std::string Bytes(std::vector<char> const& v) { return std::string(v.begin(), v.end()); }

TEST(LFile, ReadSizeAndPosition) {
  std::string const path = zrtest::TempDir() + "/ten.bin";
  zrtest::WriteFile(path, "0123456789");

  LT::LFile f(W(path), L"rb");
  ASSERT_TRUE(f.IsOpened());
  EXPECT_EQ(f.Size(), 10u);
  // Reading everything starts at the current position and leaves it at the end, here 10.
  EXPECT_EQ(Bytes(f.Read(LT::LFile::kReadAll)), "0123456789");
  EXPECT_EQ(f.get_Position(), 10u);

  f.put_Position(4);
  EXPECT_EQ(f.Size(), 10u);
  EXPECT_EQ(f.get_Position(), 4u);  // Size() seeks back
  // A count far above the file size is valid and yields the 6 bytes from position 4 on.
  EXPECT_EQ(Bytes(f.Read(0xFFFFFFFFu)), "456789");

  f.put_Position(2);
  EXPECT_EQ(Bytes(f.Read(3)), "234");
  // The read before this one ended at 2 + 3 = 5, so five bytes remain.
  EXPECT_EQ(Bytes(f.Read(1000000)), "56789");  // cut to what the file gives
  EXPECT_TRUE(f.Read(5).empty());              // at the end
  f.put_Position(0);
  EXPECT_TRUE(f.Read(0).empty());

  char buf[4];
  EXPECT_EQ(f.Read(buf, 4), 4u);
  EXPECT_EQ(std::string(buf, 4), "0123");
  EXPECT_EQ(f.get_FileName(), W(path));
}

TEST(LFile, ReadAllFromStreamWithoutLength) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  std::string const payload(200000, 'x');  // more than one read step
  // A pipe holds only so much; write from a thread so the reader drains it.
  std::thread writer([&] {
    std::size_t off = 0;
    while (off < payload.size()) {
      ssize_t const n = write(fds[1], payload.data() + off, payload.size() - off);
      // Leaving the loop on an error still reaches the close below, so the reader is not left
      // waiting.
      if (n <= 0) break;
      off += static_cast<std::size_t>(n);
    }
    // The reader sees the end of the stream only once this last write end is closed; without it,
    // the read of everything would block forever.
    close(fds[1]);
  });
  // Opening the /proc entry makes a second descriptor for the read end, which is why fds[0] is
  // closed separately below.
  LT::LFile f(W("/proc/self/fd/" + std::to_string(fds[0])), L"rb");
  // Non-fatal on purpose of control flow: returning early would destroy a joinable std::thread,
  // which terminates the process.
  EXPECT_TRUE(f.IsOpened());
  // A pipe reports size 0, so reading everything has to go on until the stream ends and cannot
  // rely on Size().
  EXPECT_EQ(f.Size(), 0u);
  EXPECT_EQ(f.Read(LT::LFile::kReadAll).size(), payload.size());
  f.Close();
  close(fds[0]);
  writer.join();
}

TEST(LFile, WriteAndTextModesAreBinary) {
  std::string const dir = zrtest::TempDir();
  std::string const path = dir + "/caf\xc3\xa9 \xe2\x82\xac.txt";  // name given as wide text, stored as UTF-8
  {
    LT::LFile f(W(path), L"wt");
    ASSERT_TRUE(f.IsOpened());
    f.Write('a');
    f.Write("\r\nb\n", 4);
    // A null pointer, a zero count and an empty vector add nothing. The total is 1 + 4 + 2 = 7
    // bytes.
    f.Write(nullptr, 3);
    f.Write("zz", 0);
    f.Write(std::vector<char>{'\0', 'c'});
    f.Write(std::vector<char>{});
    f.Flush();
    EXPECT_EQ(f.Size(), 7u);
  }
  // The explicit length 7 keeps the zero byte and the c after it; without it the literal would end
  // at the zero. The \r\n must come back unchanged although the mode was text.
  EXPECT_EQ(zrtest::ReadFile(path), std::string("a\r\nb\n\0c", 7));

  LT::LFile r(W(path), L"rt");
  ASSERT_TRUE(r.IsOpened());
  EXPECT_EQ(Bytes(r.Read(LT::LFile::kReadAll)), std::string("a\r\nb\n\0c", 7));

  // Open on an open file closes the first and keeps the new name even when
  // the new file cannot be opened.
  LT::LString const missing = W(dir + "/no/such/file");
  EXPECT_FALSE(r.Open(missing, L"rb"));
  EXPECT_FALSE(r.IsOpened());
  EXPECT_EQ(r.get_FileName(), missing);
  r.Close();
  EXPECT_EQ(r.get_FileName(), missing);  // Close of a closed file does nothing
}

TEST(LFile, ClosedFileDoesNothing) {
  LT::LFile f;
  // Marker bytes, compared at the end to show that a read on a closed file leaves the buffer
  // untouched.
  char buf[2] = {'#', '#'};
  EXPECT_FALSE(f.IsOpened());
  EXPECT_EQ(f.get_Handle(), nullptr);
  EXPECT_EQ(f.Read(buf, 2), 0u);
  EXPECT_TRUE(f.Read(LT::LFile::kReadAll).empty());
  EXPECT_EQ(f.Size(), 0u);
  EXPECT_EQ(f.get_Position(), 0u);
  // These calls return nothing to compare; the test only needs them to come back without harm to
  // the buffer or the process.
  f.Write('a');
  f.Write(std::vector<char>{'a'});
  f.put_Position(3);
  f.Flush();
  f.Close();
  EXPECT_EQ(std::string(buf, 2), "##");
}

TEST(FileNames, TemporaryFileIsCreatedPrivately) {
  std::string const dir = zrtest::TempDir();
  char const* old = std::getenv("TMPDIR");
  // Copied at once, because setenv may invalidate the pointer from getenv. Afterwards old serves
  // only to tell whether the variable was set.
  std::string const saved = old ? old : "";
  setenv("TMPDIR", (dir + "/").c_str(), 1);
  std::set<std::string> names;
  for (int i = 0; i < 3; ++i) {
    std::vector<char> utf8;
    LT::GetTemporaryFileName().toUtf8(utf8);
    std::string const name(utf8.data());
    // With start position 0, rfind can match only at the front, which makes this a prefix test.
    ASSERT_EQ(name.rfind(dir + "/", 0), 0u) << name;
    struct stat st{};
    // The file must already exist when the name is returned, and the checks below want it empty
    // and open to its owner alone.
    ASSERT_EQ(stat(name.c_str(), &st), 0) << name;
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    EXPECT_EQ(st.st_size, 0);
    names.insert(name);
    // Callers reopen the name to write their data.
    LT::LFile f(W(name), L"wb");
    EXPECT_TRUE(f.IsOpened());
  }
  EXPECT_EQ(names.size(), 3u);

  // With a folder that does not exist the result is an empty name.
  setenv("TMPDIR", (dir + "/missing").c_str(), 1);
  EXPECT_TRUE(LT::GetTemporaryFileName().empty());
  // A variable that was unset is removed again and not left as an empty string.
  if (old)
    setenv("TMPDIR", saved.c_str(), 1);
  else
    unsetenv("TMPDIR");
}

TEST(FileNames, NameOnlyAndRemoveExt) {
  struct Case {
    wchar_t const* path;
    wchar_t const* nameOnly;
    wchar_t const* withoutExt;
  } const cases[] = {
      {L"/tmp/report.final.pdf", L"report.final", L"/tmp/report.final"},
      {L"C:\\data\\x", L"x", L"C:\\data\\x"},
      {L"/a.b/c", L"c", L"/a.b/c"},
      {L"a.b\\c", L"c", L"a.b\\c"},
      {L"/dir/.profile", L"", L"/dir/"},
      {L"/a/b.txt", L"b", L"/a/b"},
      {L"plain", L"plain", L"plain"},
      {L"dir/", L"", L"dir/"},
      {L"", L"", L""},
  };
  for (auto const& c : cases) {
    // Both slash and backslash separate folders, and only a dot after the last separator starts an
    // extension: /a.b/c keeps its name c, while .profile counts as all extension and leaves an
    // empty name. Failures are labelled with the path length, such as 21 for the first row.
    EXPECT_EQ(LT::GetNameOnly(c.path), LT::LString(c.nameOnly)) << LT::LString(c.path).size();
    EXPECT_EQ(LT::RemoveExt(c.path), LT::LString(c.withoutExt)) << LT::LString(c.path).size();
  }
}

TEST(FileNames, DetectFileUnicodeSignature) {
  std::string const dir = zrtest::TempDir();
  struct Case {
    // Held as std::string so that rows with zero bytes can give their length. FF FE begins both
    // the UTF-16LE and the UTF-32LE mark, so the two bytes after it decide between them.
    std::string head;
    char const* expected;
  } const cases[] = {
      {"\xEF\xBB\xBF<?xml?>", "UTF-8"},
      {std::string("\xFF\xFE\x41\x00", 4), "UTF-16LE"},
      {std::string("\xFF\xFE\x00\x00", 4), "UTF-32LE"},
      {"\xFE\xFF", "UTF-16BE"},
      {"\xEF", ""},  // one byte only
      {"<?xml version", ""},
      {"", ""},
  };
  int i = 0;
  for (auto const& c : cases) {
    std::string const path = dir + "/f" + std::to_string(i++);
    zrtest::WriteFile(path, c.head);
    // i has already moved on, so a failure labelled 1 belongs to file f0.
    EXPECT_EQ(LT::DetectFileUnicodeSignature(W(path)), W(c.expected)) << i;
  }
  EXPECT_TRUE(LT::DetectFileUnicodeSignature(W(dir + "/absent")).empty());
}

}  // namespace
