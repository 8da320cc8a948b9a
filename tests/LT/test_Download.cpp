// Downloads and port probes against a small HTTP server on 127.0.0.1 run by the test.
#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "LT/LBitmap.h"
#include "LT/LDownload.h"
#include "common/TestSupport.h"

// Runs the library's downloads and port probes against a Python HTTP server that the suite starts
// once as a child process. The server binds port 0 and prints the port it was given; the suite
// setup reads that number through a pipe, and each address is then built from it. The child, its
// port and its directory are static and shared by the tests. Download limits are global to the
// library, so the fixture saves them before a test and puts them back afterwards.
extern char** environ;

using LT::LString;

namespace {

// The first argument is the directory behind /file/, and basename keeps requests inside it.
// Requests are counted, except those for /count, under a lock because connections are handled in
// separate threads. The port line has to be flushed: stdout is a pipe here, so the text would
// otherwise stay in Python's buffer and the suite setup would wait for it.
char const kServer[] = R"PY(
import base64, http.server, os, sys, threading, time

root = sys.argv[1]
count = 0
lock = threading.Lock()

class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def reply(self, code, body, headers=()):
        self.send_response(code)
        for k, v in headers:
            self.send_header(k, v)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def do_GET(self):
        global count
        p = self.path
        if p != "/count":
            with lock:
                count += 1
        if p == "/ok":
            self.reply(200, b"hello")
        elif p == "/redirect":
            self.reply(302, b"moved", [("Location", "/ok")])
        elif p == "/loop":
            self.reply(302, b"", [("Location", "/loop")])
        elif p == "/to-file":
            self.reply(302, b"", [("Location", "file:///etc/hostname")])
        elif p == "/missing":
            self.reply(404, b"not here")
        elif p == "/auth":
            want = "Basic " + base64.b64encode(b"user:pa:ss").decode()
            if self.headers.get("Authorization") == want:
                self.reply(200, b"secret")
            else:
                self.reply(401, b"denied", [("WWW-Authenticate", 'Basic realm="t"')])
        elif p == "/headers":
            seen = self.headers.get("Authorization", "-") + "|" + self.headers.get("User-Agent", "-")
            self.reply(200, seen.encode())
        elif p == "/slow":
            time.sleep(3)
            self.reply(200, b"late")
        elif p.startswith("/big/"):
            self.reply(200, b"x" * int(p[5:]))
        elif p.startswith("/stream/"):
            # No length given: the body runs until the connection closes.
            self.send_response(200)
            self.send_header("Connection", "close")
            self.end_headers()
            left = int(p[8:])
            while left > 0:
                n = min(left, 512)
                self.wfile.write(b"y" * n)
                left -= n
            self.close_connection = True
        elif p.startswith("/file/"):
            with open(os.path.join(root, os.path.basename(p)), "rb") as f:
                self.reply(200, f.read())
        elif p == "/count":
            with lock:
                n = count
            self.reply(200, str(n).encode())
        else:
            self.reply(404, b"")

class Server(http.server.ThreadingHTTPServer):
    def handle_error(self, request, address):
        pass  # a client that hangs up early is part of the tests

server = Server(("127.0.0.1", 0), Handler)
print(server.server_address[1], flush=True)
server.serve_forever()
)PY";

std::string Text(std::vector<char> const& v) { return std::string(v.begin(), v.end()); }

// Each byte becomes one wide character, which is right for ASCII only; UTF-8 sequences are not
// decoded.
LString Wide(std::string const& s) { return LString(std::wstring(s.begin(), s.end())); }

class DownloadTest : public testing::Test {
protected:
  // A failure in here is not reported on the spot: port simply stays 0, and the assertion in SetUp
  // then fails for each test.
  static void SetUpTestSuite() {
    dir = zrtest::TempDir();
    zrtest::WriteFile(dir + "/server.py", kServer);
    int out[2];
    if (pipe(out) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child's stdout becomes the write end of the pipe, and the read end, which it has no use
    // for, is closed.
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::string script = dir + "/server.py";
    char* argv[] = {const_cast<char*>("python3"), const_cast<char*>(script.c_str()),
                    const_cast<char*>(dir.c_str()), nullptr};
    if (posix_spawnp(&pid, "python3", &actions, nullptr, argv, environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    // The parent must give up its own write end. If the child died without printing, fgets would
    // otherwise never see end of file and the suite would hang.
    close(out[1]);
    FILE* f = fdopen(out[0], "r");
    char line[32] = {};
    // atoi stops at the newline, so "40123\n" gives 40123. At end of file port keeps its 0.
    if (f && fgets(line, sizeof line, f)) port = std::atoi(line);
    // Closing the stream closes out[0] too. The server prints nothing after the port line, so it
    // needs no reader from then on.
    if (f) fclose(f);
  }

  static void TearDownTestSuite() {
    // The test for a positive pid matters: kill with -1 would signal every process this user may
    // signal. waitpid reaps the child, so it has ended before its directory is removed.
    if (pid > 0) {
      kill(pid, SIGTERM);
      waitpid(pid, nullptr, 0);
    }
    pid = -1;
    if (!dir.empty()) zrtest::Run("rm -rf '" + dir + "'");
  }

  void SetUp() override {
    // A fatal failure in SetUp makes the framework skip the test body, so no test runs with port 0
    // in its addresses.
    ASSERT_GT(port, 0) << "the test server did not start";
    saved = LT::GetDownloadLimits();
  }
  void TearDown() override { LT::SetDownloadLimits(saved); }

  static LString Url(std::string const& path) {
    return Wide("http://127.0.0.1:" + std::to_string(port) + path);
  }

  static bool Get(std::string const& path, std::vector<char>& data, std::string const& user = "",
                  std::string const& password = "", std::string const& agent = "") {
    return LT::DownloadFile(data, Url(path), Wide(user), Wide(password), Wide(agent));
  }

  // Reading the counter does not raise it. Two calls with nothing in between give the same number,
  // which lets a test prove that no request was sent.
  static int Requests() {
    std::vector<char> data;
    Get("/count", data);
    return std::atoi(Text(data).c_str());
  }

  static std::string dir;
  static pid_t pid;
  static int port;
  LT::DownloadLimits saved;
};

std::string DownloadTest::dir;
pid_t DownloadTest::pid = -1;
int DownloadTest::port = 0;

}  // namespace

TEST_F(DownloadTest, AnswersRedirectsAndErrors) {
  // The old bytes are there to show that a download replaces the buffer's contents instead of
  // appending to them.
  std::vector<char> data{'s', 't', 'a', 'l', 'e'};
  EXPECT_TRUE(Get("/ok", data));
  EXPECT_EQ(Text(data), "hello");
  EXPECT_TRUE(Get("/redirect", data));
  EXPECT_EQ(Text(data), "hello");  // the final response's body only
  EXPECT_FALSE(Get("/missing", data));
  EXPECT_FALSE(Get("/loop", data));  // more than 10 redirects
}

TEST_F(DownloadTest, OnlyWebSchemes) {
  std::vector<char> data;
  EXPECT_FALSE(LT::DownloadFile(data, LString(L"file:///etc/hostname"), LString(), LString(), LString()));
  EXPECT_TRUE(data.empty());
  // The server answers with a redirect to a file: address. The result is compared with the real
  // file, so following the redirect would show up.
  EXPECT_FALSE(Get("/to-file", data));
  EXPECT_NE(Text(data), zrtest::ReadFile("/etc/hostname"));
  EXPECT_FALSE(LT::DownloadFile(data, Wide("ftp://127.0.0.1:" + std::to_string(port) + "/"),
                                LString(), LString(), LString()));
  EXPECT_FALSE(LT::DownloadFile(data, LString(), LString(), LString(), LString()));
}

TEST_F(DownloadTest, CredentialsAndAgent) {
  std::vector<char> data;
  // The password holds a colon on purpose. Basic authentication joins user and password with one,
  // and the server expects user:pa:ss, so nothing may be cut at the second colon.
  EXPECT_TRUE(Get("/auth", data, "user", "pa:ss"));
  EXPECT_EQ(Text(data), "secret");
  EXPECT_FALSE(Get("/auth", data, "user", "wrong"));
  EXPECT_FALSE(Get("/auth", data));
  // A user without a password sends no credentials at all.
  EXPECT_TRUE(Get("/headers", data, "user", "", "zr-test/1"));
  // The server writes "-" for a header that was not sent, so the part before the bar shows the
  // missing Authorization header.
  EXPECT_EQ(Text(data), "-|zr-test/1");
}

TEST_F(DownloadTest, TimeOutAndSizeCap) {
  // Starting from the saved limits changes just the two fields under test.
  LT::DownloadLimits limits = saved;
  limits.transferTimeoutMs = 400;
  limits.maxBytes = 1000;
  LT::SetDownloadLimits(limits);
  std::vector<char> data;
  auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(Get("/slow", data));
  // The server sleeps 3 s before answering. A bound of 2.5 s leaves a slow machine plenty of room
  // after the 400 ms time-out, yet cannot be met by waiting for the answer.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(2500));

  // Exactly the cap is accepted; one byte more is refused.
  EXPECT_TRUE(Get("/big/1000", data));
  EXPECT_EQ(data.size(), 1000u);
  EXPECT_FALSE(Get("/big/1001", data));   // length announced
  EXPECT_FALSE(Get("/stream/5000", data));  // length found out while reading
  // A refused download may leave bytes that had already arrived, but not more than the cap.
  EXPECT_LE(data.size(), 1000u);
  EXPECT_TRUE(Get("/stream/900", data));
  EXPECT_EQ(data.size(), 900u);

  // A time-out of 0 would mean no limit to libcurl: it is not accepted.
  limits.transferTimeoutMs = 0;
  LT::SetDownloadLimits(limits);
  EXPECT_GT(LT::GetDownloadLimits().transferTimeoutMs, 0);
}

TEST_F(DownloadTest, WriteCallback) {
  std::vector<char> v;
  char bytes[] = "abc";
  // libcurl takes any return value other than size times count as a write error and aborts the
  // transfer. That is why the calls with a null pointer below also report 3, though they store
  // nothing.
  EXPECT_EQ(LT::DownloadFileWrite(bytes, 1, 3, &v), 3ul);
  EXPECT_EQ(LT::DownloadFileWrite(bytes, 1, 2, &v), 2ul);
  EXPECT_EQ(Text(v), "abcab");
  EXPECT_EQ(LT::DownloadFileWrite(bytes, 1, 3, nullptr), 3ul);
  EXPECT_EQ(LT::DownloadFileWrite(nullptr, 1, 3, &v), 3ul);
  EXPECT_EQ(Text(v), "abcab");
}

TEST_F(DownloadTest, BitmapFromWebAddressOnly) {
  ZR_REQUIRE_TOOL("convert");
  // The picture goes into the directory the server reads from, so /file/pic.png delivers it.
  ASSERT_EQ(zrtest::Run("convert -size 4x2 xc:'#0080FF' '" + dir + "/pic.png'").status, 0);
  LT::LBitmap web(Url("/file/pic.png"));
  ASSERT_EQ(web.get_Width(), 4u);
  EXPECT_EQ(web.get_Color(1, 1).g, 0x80);

  int before = Requests();
  LT::LBitmap bare(Wide("127.0.0.1:" + std::to_string(port) + "/file/pic.png"));
  EXPECT_TRUE(bare.IsEmpty());
  EXPECT_EQ(Requests(), before);  // no scheme: nothing is fetched

  LT::LBitmap missing(Url("/missing"));
  EXPECT_TRUE(missing.IsEmpty());
}

TEST_F(DownloadTest, PortsAndNames) {
  EXPECT_TRUE(LT::IsAlive(LString(L"127.0.0.1"), port));
  EXPECT_TRUE(LT::IsAlive(LString(L"localhost"), port));
  // With port 40000 the argument is 40000 + 65536 = 105536, whose low 16 bits are 40000 again.
  EXPECT_TRUE(LT::IsAlive(LString(L"127.0.0.1"), port + 0x10000L));  // low 16 bits

  // A port that was bound and released: nothing listens there.
  int s = socket(AF_INET, SOCK_STREAM, 0);
  // The port stays 0 from the zero initialisation, so the kernel picks a free one; getsockname
  // then tells which.
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  socklen_t len = sizeof addr;
  getsockname(s, reinterpret_cast<sockaddr*>(&addr), &len);
  int closedPort = ntohs(addr.sin_port);
  close(s);
  EXPECT_FALSE(LT::IsAlive(LString(L"127.0.0.1"), closedPort));
  // The .invalid top-level domain is reserved and never resolves.
  EXPECT_FALSE(LT::IsAlive(LString(L"no-such-host.invalid"), port));
  EXPECT_FALSE(LT::IsAlive(LString(), port));

  EXPECT_EQ(LT::ResolveIP(LString(L"192.0.2.7")), LString(L"192.0.2.7"));
  // The IPv4 form is expected even where localhost also has an IPv6 address.
  EXPECT_EQ(LT::ResolveIP(LString(L"localhost")), LString(L"127.0.0.1"));
  EXPECT_EQ(LT::ResolveIP(LString(L"no-such-host.invalid")), LString());

  // Descriptor 0 is the standard input. Unchanged flags show that the call leaves it alone instead
  // of treating it as an open socket.
  int flagsBefore = fcntl(0, F_GETFL);
  LT::CloseSocketGracefully(0);
  EXPECT_EQ(fcntl(0, F_GETFL), flagsBefore);
}
