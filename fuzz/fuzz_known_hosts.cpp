// Known-hosts texts: plain, hashed, "[host]:port", revoked and marker lines,
// matched against one host key.
#include <libssh2.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "data/zsSSHHostKey.h"

namespace {

// An ed25519 public-key blob: "ssh-ed25519" and 32 key bytes.
std::string const kKey = std::string("\0\0\0\x0bssh-ed25519\0\0\0\x20", 19) + std::string(32, '\x2a');

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  libssh2_init(0);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size) {
  LIBSSH2_SESSION* session = libssh2_session_init();
  if (!session) return 0;
  std::string const text(reinterpret_cast<char const*>(data), size);
  int const port = size > 0 && (data[0] & 1) ? 22 : 2222;
  (void)SSH_MatchKnownHosts(session, text, "127.0.0.1", port, kKey.data(), kKey.size(),
                            LIBSSH2_HOSTKEY_TYPE_ED25519);
  libssh2_session_free(session);
  return 0;
}
