/*
 * Downloads a resource over HTTP with a libcurl loaded at run time, and probes TCP ports with
 * plain IPv4 sockets. DownloadFile takes the function table from LoadedCurl and a copy of the
 * shared limits, sets up one handle per call, and receives the body through WriteCapped, which
 * counts bytes before DownloadFileWrite stores them. IsAlive resolves the host, connects within a
 * time limit and closes the socket again. The limits are the state callers can change, and they
 * are read and written under gLimitsMutex.
 */
#include "LT/LDownload.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <mutex>
#include <optional>

// curl's type-checking macros would stand in for the calls through the table.
#define CURL_DISABLE_TYPECHECK
#include <curl/curl.h>

#include "LT/LSharedLibrary.h"
#include "LT/LSonames.h"

namespace LT {

namespace {

std::mutex gLimitsMutex;
DownloadLimits gLimits;

constexpr long kMaxRedirects = 10;

// One list yields both the members of Curl and their lookup in LoadCurl, so a libcurl function
// used through the table has to be added here.
#define LT_CURL_FUNCTIONS(X) \
  X(curl_easy_cleanup)       \
  X(curl_easy_getinfo)       \
  X(curl_easy_init)          \
  X(curl_easy_perform)       \
  X(curl_easy_setopt)        \
  X(curl_global_init)

struct Curl {
  LT_CURL_FUNCTIONS(LT_SHARED_LIBRARY_POINTER)
};

std::optional<Curl> LoadCurl() {
  try {
    LSharedLibrary const library(sonames::kCurl);
    Curl table;
    LT_CURL_FUNCTIONS(LT_SHARED_LIBRARY_RESOLVE)
    table.curl_global_init(CURL_GLOBAL_DEFAULT);
    return table;
  } catch (LSharedLibraryError const&) {
    return std::nullopt;
  }
}

// The transfer library, loaded and started at the first download; null
// when it cannot be loaded (the download fails as an unreachable one does).
Curl const* LoadedCurl() {
  // A function-local static is initialised once even when threads race here, which also keeps
  // curl_global_init to a single call. A failed load is remembered too and not tried again.
  static std::optional<Curl> const loaded = LoadCurl();
  return loaded ? &*loaded : nullptr;
}

std::string Utf8(LString const& text) {
  std::vector<char> bytes = ConvertStringToUTF8(text);
  // Copies up to the first zero byte, so text with an embedded null character ends there.
  return std::string(bytes.data());
}

struct WriteTarget {
  std::vector<char>* data;
  std::size_t maxBytes;
  bool overflow;
};

// Refuses (and so aborts the transfer) as soon as the body would pass the cap.
size_t WriteCapped(char* bytes, size_t size, size_t count, void* closure) {
  WriteTarget* t = static_cast<WriteTarget*>(closure);
  size_t n = size * count;
  // Testing n first keeps the subtraction from wrapping below zero. With a cap of 100 and 90 bytes
  // held, a chunk of 10 passes (90 > 90 is false) and one of 20 is refused (90 > 80).
  if (n > t->maxBytes || t->data->size() > t->maxBytes - n) {
    t->overflow = true;
    return 0;
  }
  return DownloadFileWrite(bytes, size, count, t->data);
}

// The first IPv4 address of a dotted address or a resolvable name.
bool ResolveIPv4(LString const& host, in_addr& out) {
  std::string name = Utf8(host);
  if (name.empty()) return false;
  // A dotted address is taken as it is, without asking the resolver.
  if (inet_pton(AF_INET, name.c_str(), &out) == 1) return true;
  addrinfo hints;
  std::memset(&hints, 0, sizeof hints);
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (getaddrinfo(name.c_str(), nullptr, &hints, &found) != 0 || !found) return false;
  bool ok = false;
  for (addrinfo* ai = found; ai; ai = ai->ai_next) {
    if (ai->ai_family == AF_INET && ai->ai_addr) {
      // The address is copied out because freeaddrinfo releases the whole list below.
      out = reinterpret_cast<sockaddr_in*>(ai->ai_addr)->sin_addr;
      ok = true;
      break;
    }
  }
  freeaddrinfo(found);
  return ok;
}

// Non-blocking connect bounded by timeoutMs.
bool ConnectWithin(int fd, sockaddr_in const& addr, long timeoutMs) {
  int flags = fcntl(fd, F_GETFL, 0);
  if (flags < 0 || fcntl(fd, F_SETFL, flags | O_NONBLOCK) < 0) return false;
  if (connect(fd, reinterpret_cast<sockaddr const*>(&addr), sizeof addr) == 0) return true;
  // After EINTR the connection attempt goes on in the background just as with EINPROGRESS, so both
  // are waited for with poll.
  if (errno != EINPROGRESS && errno != EINTR) return false;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    // The time left is worked out anew on each pass, so interrupted polls cannot stretch the
    // limit.
    long left = static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                      deadline - std::chrono::steady_clock::now())
                                      .count());
    // A negative time-out would make poll wait without end.
    if (left < 0) left = 0;
    pollfd p{fd, POLLOUT, 0};
    int r = poll(&p, 1, static_cast<int>(left));
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) return false;
    // A socket becomes writable when the connection fails as well as when it opens; SO_ERROR tells
    // the two apart.
    int err = 0;
    socklen_t len = sizeof err;
    if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len) != 0) return false;
    return err == 0;
  }
}

}  // namespace

DownloadLimits GetDownloadLimits() {
  std::lock_guard<std::mutex> lock(gLimitsMutex);
  return gLimits;
}

void SetDownloadLimits(DownloadLimits const& limits) {
  std::lock_guard<std::mutex> lock(gLimitsMutex);
  // maxBytes is kept as given; with 0, WriteCapped refuses any body that is not empty.
  gLimits = limits;
  // Zero or negative time-outs would mean "wait for ever" to libcurl.
  if (gLimits.connectTimeoutMs <= 0) gLimits.connectTimeoutMs = DownloadLimits().connectTimeoutMs;
  if (gLimits.transferTimeoutMs <= 0) gLimits.transferTimeoutMs = DownloadLimits().transferTimeoutMs;
  if (gLimits.aliveTimeoutMs <= 0) gLimits.aliveTimeoutMs = DownloadLimits().aliveTimeoutMs;
}

unsigned long DownloadFileWrite(void* bytes, unsigned long size, unsigned long count, void* data) {
  unsigned long n = size * count;
  std::vector<char>* out = static_cast<std::vector<char>*>(data);
  if (out && bytes && n > 0) {
    char const* p = static_cast<char const*>(bytes);
    out->insert(out->end(), p, p + n);
  }
  // libcurl takes any count other than the one it offered as a write error, so the full size is
  // reported.
  return n;
}

bool DownloadFile(std::vector<char>& data, LString const& url, LString const& user,
                  LString const& password, LString const& userAgent) {
  // Emptied before anything can fail, so an earlier body never passes for this one. A transfer
  // that breaks off can still leave part of its body here.
  data.clear();
  Curl const* const api = LoadedCurl();
  if (!api) return false;
  // A copy taken once, so a change made by another thread does not affect a running download.
  DownloadLimits limits = GetDownloadLimits();
  CURL* curl = api->curl_easy_init();
  if (!curl) return false;

  std::string urlText = Utf8(url);
  std::string userText = Utf8(user);
  std::string passwordText = Utf8(password);
  std::string agentText = Utf8(userAgent);
  WriteTarget target{&data, limits.maxBytes, false};

  // The first option libcurl rejects ends the chain and no transfer is made, so nothing is fetched
  // without the protocol restriction or the cap. CURLOPT_NOSIGNAL keeps time-outs from using
  // signals, which would disturb a threaded host. CURLOPT_MAXFILESIZE_LARGE stops a body whose
  // announced length is too large, while WriteCapped counts what really arrives.
  bool ok =
      api->curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L) == CURLE_OK &&
      api->curl_easy_setopt(curl, CURLOPT_URL, urlText.c_str()) == CURLE_OK &&
      api->curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https") == CURLE_OK &&
      api->curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https") == CURLE_OK &&
      api->curl_easy_setopt(curl, CURLOPT_DNS_CACHE_TIMEOUT, 0L) == CURLE_OK &&
      api->curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L) == CURLE_OK &&
      api->curl_easy_setopt(curl, CURLOPT_MAXREDIRS, kMaxRedirects) == CURLE_OK &&
      api->curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, limits.connectTimeoutMs) == CURLE_OK &&
      api->curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, limits.transferTimeoutMs) == CURLE_OK &&
      api->curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.maxBytes)) == CURLE_OK &&
      api->curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, WriteCapped) == CURLE_OK &&
      api->curl_easy_setopt(curl, CURLOPT_WRITEDATA, &target) == CURLE_OK;
  // Credentials go as separate options, so a ":" in the user name stays part of it.
  if (ok && !userText.empty() && !passwordText.empty())
    ok = api->curl_easy_setopt(curl, CURLOPT_USERNAME, userText.c_str()) == CURLE_OK &&
         api->curl_easy_setopt(curl, CURLOPT_PASSWORD, passwordText.c_str()) == CURLE_OK;
  if (ok && !agentText.empty()) ok = api->curl_easy_setopt(curl, CURLOPT_USERAGENT, agentText.c_str()) == CURLE_OK;

  if (ok) ok = api->curl_easy_perform(curl) == CURLE_OK;
  if (ok) {
    // An error answer is no resource, even though the transfer completed.
    long status = 0;
    // A 404 page that arrives in full still gives false. Status 0 means that no response code was
    // received.
    ok = api->curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status) == CURLE_OK && status > 0 && status < 400;
  }
  api->curl_easy_cleanup(curl);
  return ok && !target.overflow;
}

bool IsAlive(LString const& host, long port) {
  in_addr address;
  if (!ResolveIPv4(host, address)) return false;
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  timeval tv{2, 0};
  setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
  sockaddr_in addr;
  std::memset(&addr, 0, sizeof addr);
  addr.sin_family = AF_INET;
  // Only the low 16 bits count, so 65616 probes port 80; htons puts them in network byte order.
  addr.sin_port = htons(static_cast<uint16_t>(port & 0xFFFF));
  addr.sin_addr = address;
  bool alive = ConnectWithin(fd, addr, GetDownloadLimits().aliveTimeoutMs);
  if (fd == 0)
    close(fd);  // CloseSocketGracefully leaves descriptor 0 alone
  else
    CloseSocketGracefully(fd);
  return alive;
}

LString ResolveIP(LString const& host) {
  in_addr address;
  // An address that is already dotted comes back exactly as the caller wrote it.
  if (inet_pton(AF_INET, Utf8(host).c_str(), &address) == 1) return host;
  if (!ResolveIPv4(host, address)) return LString();
  char text[INET_ADDRSTRLEN] = {};
  if (!inet_ntop(AF_INET, &address, text, sizeof text)) return LString();
  LString out;
  // The text is only digits and dots, so each char widens to the same character.
  for (char const* p = text; *p; ++p) out.push_back(static_cast<wchar_t>(*p));
  return out;
}

void CloseSocketGracefully(int socket) {
  // Negative values, such as the result of a failed socket call, are ignored as well.
  if (socket <= 0) return;
  linger l{1, 1};
  setsockopt(socket, SOL_SOCKET, SO_LINGER, &l, sizeof l);
  // Tells the peer that no more data will come, while bytes already queued are still sent.
  shutdown(socket, SHUT_WR);
  int flags = fcntl(socket, F_GETFL, 0);
  if (flags >= 0) fcntl(socket, F_SETFL, flags | O_NONBLOCK);
  close(socket);
}

}  // namespace LT
