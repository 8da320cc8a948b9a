/*
 * Keeps the process-wide table of served folders and maps database names to files inside them.
 * Registration and lookup lower the host's case before forming the key of host and port, and hold
 * the table's mutex while they use it. DatabasePath and SecretsEqual need no table: connections
 * call them with the data of an entry they looked up.
 */
#include "host/client/zcServerRegistry.h"

#include <sys/stat.h>

#include <map>
#include <mutex>
#include <utility>

#include "host/client/zcClient.h"
#include "host/kernel/zkErrors.h"
#include "host/shared/hkrException.h"
#include "host/shared/hkrExtensions.h"

namespace hkr {
namespace zc {
namespace {

struct Registry {
  std::mutex mutex;
  std::map<std::pair<std::string, unsigned short>, ServerEntry> servers;
};

Registry& TheRegistry() {
  static Registry* r = new Registry;  // never destroyed: connections may outlive static destruction
  return *r;
}

// Changes ASCII letters only, whatever the locale: 'A' (65) becomes 'a' (97), and bytes of other
// characters stay as they are.
std::string LowerHost(std::string host) {
  for (char& c : host)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  return host;
}

[[noreturn]] void BadName(std::string const& name) {
  throw xException(kClientErrorBadName, String(("The database name leaves the server's folder: " + name).c_str()));
}

bool Exists(std::string const& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0;
}

}  // namespace

std::optional<ServerEntry> FindServer(std::string const& host, unsigned short port) {
  Registry& r = TheRegistry();
  std::lock_guard<std::mutex> lock(r.mutex);
  auto it = r.servers.find({LowerHost(host), port});
  if (it == r.servers.end()) return std::nullopt;
  // Returns a copy made under the lock, so the caller can go on using it while another thread
  // replaces the entry.
  return it->second;
}

// Works on text first and looks at the disk only to choose the extension. With the folder
// "/srv/db/", both "sub/a" and "/srv/db/sub/a" lead to "/srv/db/sub/a".
std::string DatabasePath(std::string const& folderIn, std::string const& nameIn) {
  std::string folder = folderIn;
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  std::string name = nameIn;
  // System calls stop at a zero byte, so the file they reach would differ from the name checked
  // here.
  if (name.find('\0') != std::string::npos) BadName(name);
  if (!name.empty() && name[0] == '/') {
    // The slash is part of the comparison; without it the folder "/srv/db" would also accept
    // "/srv/db2/a".
    if (name.compare(0, folder.size() + 1, folder + "/") != 0) BadName(name);
    name = name.substr(folder.size() + 1);
  }
  if (name.empty()) BadName(nameIn);
  // Every component a plain name: no "..", no ".", no empty one.
  std::size_t start = 0;
  // The test includes the end position, so "a/" yields a last empty part and is rejected.
  while (start <= name.size()) {
    std::size_t const slash = name.find('/', start);
    std::string const part = name.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    if (part.empty() || part == "." || part == "..") BadName(nameIn);
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  std::string const path = folder + "/" + name;
  std::string const last = name.substr(name.find_last_of('/') == std::string::npos ? 0 : name.find_last_of('/') + 1);
  std::size_t const dot = last.find_last_of('.');
  // A dot in first place does not begin an extension, so ".a" counts as having none.
  bool const hasExtension = dot != std::string::npos && dot > 0;
  std::string const ext = GetExtension(kExtDatabase).toUTF8();
  // An existing file with the exact name wins. If neither file exists the plain path is returned,
  // so a database being created gets no extension added.
  if (!hasExtension && !ext.empty() && !Exists(path) && Exists(path + "." + ext)) return path + "." + ext;
  return path;
}

// Runs over the longer length and gathers differences by OR instead of stopping at the first.
// Unequal lengths set diff at the start, so padding the shorter text with zeros cannot make the
// two equal.
bool SecretsEqual(std::string const& a, std::string const& b) {
  unsigned char diff = a.size() == b.size() ? 0 : 1;
  std::size_t const n = a.size() > b.size() ? a.size() : b.size();
  for (std::size_t i = 0; i < n; ++i) {
    unsigned char const x = i < a.size() ? static_cast<unsigned char>(a[i]) : 0;
    unsigned char const y = i < b.size() ? static_cast<unsigned char>(b[i]) : 0;
    diff |= static_cast<unsigned char>(x ^ y);
  }
  return diff == 0;
}

}  // namespace zc

namespace zclient {

void RegisterServer(std::string const& host, unsigned short port, std::string const& folder, std::string const& user,
                    std::string const& password, bool useSSL) {
  zc::Registry& r = zc::TheRegistry();
  std::lock_guard<std::mutex> lock(r.mutex);
  r.servers[{zc::LowerHost(host), port}] = zc::ServerEntry{folder, user, password, useSSL};
}

bool UnregisterServer(std::string const& host, unsigned short port) {
  zc::Registry& r = zc::TheRegistry();
  std::lock_guard<std::mutex> lock(r.mutex);
  // True only if an entry was removed; open connections keep the folder they copied.
  return r.servers.erase({zc::LowerHost(host), port}) > 0;
}

void UnregisterAllServers() {
  zc::Registry& r = zc::TheRegistry();
  std::lock_guard<std::mutex> lock(r.mutex);
  r.servers.clear();
}

}  // namespace zclient
}  // namespace hkr
