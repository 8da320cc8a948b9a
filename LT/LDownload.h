#pragma once

// Fetching a resource by URL, and probing TCP ports.
#include <cstddef>
#include <vector>

#include "LT/LString.h"

namespace LT {

// Bounds of every download and probe; process-wide, settable by the host.
struct DownloadLimits {
  static constexpr std::size_t kDefaultMaxBytes = 64u * 1024u * 1024u;
  long connectTimeoutMs = 10000;
  long transferTimeoutMs = 60000;
  std::size_t maxBytes = kDefaultMaxBytes;  // a larger body fails the download
  long aliveTimeoutMs = 2000;               // IsAlive's connect limit
};

DownloadLimits GetDownloadLimits();
void SetDownloadLimits(DownloadLimits const& limits);

// http and https only (redirects too, at most 10). True when the transfer
// completed with a status below 400; data holds the body received.
bool DownloadFile(std::vector<char>& data, LString const& url, LString const& user,
                            LString const& password, LString const& userAgent);

// The write callback: appends size * count bytes to the std::vector<char> at data.
unsigned long DownloadFileWrite(void* bytes, unsigned long size, unsigned long count,
                                          void* data);

// True when a TCP connection to host:port (low 16 bits) opens within the limit.
bool IsAlive(LString const& host, long port);

// Dotted IPv4 address of host (host itself when it is one); empty when unresolved.
LString ResolveIP(LString const& host);

// Linger 1 s, shut down sending, non-blocking, close. 0 is left alone.
void CloseSocketGracefully(int socket);

}  // namespace LT
