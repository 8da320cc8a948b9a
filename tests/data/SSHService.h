#pragma once

// The sshd that scripts/test.sh starts for the tunnel tests (scripts/ssh-service.sh),
// read from its environment, and small socket helpers around it.
#include <arpa/inet.h>
#include <dirent.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace zrssh {

struct Service {
  std::string host, user, password, key, protectedKey, passphrase, knownHosts, fingerprint, dir;
  unsigned port = 0, kbdPort = 0, pubkeyPort = 0, echoPort = 0;
  bool complete = false;
  // The password logs in (sshd runs as root with an account of the run's);
  // as an ordinary user only keys do, and the password is a wrong one.
  bool passwordLogins = false;
};

inline Service const& Env() {
  static Service const service = [] {
    Service s;
    bool complete = true;
    auto text = [&complete](char const* name) {
      char const* value = std::getenv(name);
      if (!value || !*value) complete = false;
      return std::string(value ? value : "");
    };
    auto number = [&](char const* name) { return static_cast<unsigned>(std::atoi(text(name).c_str())); };
    s.host = text("ZR_SSH_HOST");
    s.user = text("ZR_SSH_USER");
    s.password = text("ZR_SSH_PASSWORD");
    s.key = text("ZR_SSH_KEY");
    s.protectedKey = text("ZR_SSH_PROTECTED_KEY");
    s.passphrase = text("ZR_SSH_PASSPHRASE");
    s.knownHosts = text("ZR_SSH_KNOWN_HOSTS");
    s.fingerprint = text("ZR_SSH_HOST_FINGERPRINT");
    s.dir = text("ZR_SSH_DIR");
    s.port = number("ZR_SSH_PORT");
    s.kbdPort = number("ZR_SSH_KBD_PORT");
    s.pubkeyPort = number("ZR_SSH_PUBKEY_PORT");
    s.echoPort = number("ZR_SSH_ECHO_PORT");
    s.passwordLogins = text("ZR_SSH_PASSWORD_LOGINS") == "1";
    s.complete = complete;
    return s;
  }();
  return service;
}

// The service is part of the test run: without it the test fails.
#define ZR_REQUIRE_SSH_SERVICE() \
  ASSERT_TRUE(::zrssh::Env().complete) << "the ZR_SSH_* service is not running: use scripts/test.sh"

// A single-quoted connection-string value.
inline std::string Quote(std::string const& text) {
  std::string out = "'";
  for (char c : text) {
    if (c == '\'' || c == '\\') out += '\\';
    out += c;
  }
  return out + "'";
}

inline int ConnectLocal(unsigned port) {
  int const fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) return fd;
  close(fd);
  return -1;
}

// Sends size random bytes through the connection (from a second thread, so
// neither side's buffers can stall the other) and reads them back.
inline bool EchoRoundTrip(int fd, size_t size) {
  std::vector<char> sent(size);
  std::mt19937 random(static_cast<unsigned>(size));
  for (char& c : sent) c = static_cast<char>(random());
  std::thread writer([&] {
    size_t done = 0;
    while (done < size) {
      ssize_t const n = send(fd, sent.data() + done, size - done, MSG_NOSIGNAL);
      if (n <= 0) return;
      done += static_cast<size_t>(n);
    }
  });
  std::vector<char> got;
  std::vector<char> buffer(65536);
  while (got.size() < size) {
    ssize_t const n = recv(fd, buffer.data(), buffer.size(), 0);
    if (n <= 0) break;
    got.insert(got.end(), buffer.begin(), buffer.begin() + n);
  }
  writer.join();
  return got == sent;
}

// Entries of a /proc/self folder: the process's threads or descriptors.
inline int CountEntries(char const* folder) {
  DIR* dir = opendir(folder);
  if (!dir) return -1;
  int count = 0;
  while (dirent* entry = readdir(dir))
    if (entry->d_name[0] != '.') ++count;
  closedir(dir);
  return count - (std::strcmp(folder, "/proc/self/fd") == 0 ? 1 : 0);  // opendir's own
}

}  // namespace zrssh
