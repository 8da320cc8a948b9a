/*
 * Decides whether the host key an SSH server presents is the expected one. The key comes from the
 * libssh2 session, so the handshake must be done, and is held against a SHA256 fingerprint from
 * the settings, a known-hosts file, or both. The file is fed line by line into a libssh2
 * collection, which then gives the verdict. Any outcome but a match returns false, with the reason
 * appended to the caller's error text.
 */
#include "data/zsSSHHostKey.h"

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "LT/LBase64.h"
#include "LT/LFileRead.h"
#include "data/zsSSHConnectionOptions.h"
#include "data/zsSSHLibrary.h"

namespace {

// libssh2 numbers key types one way for a session and another for known-hosts entries, so the type
// has to be translated before it can go into the check's mask.
int KnownHostKeyBits(int hostKeyType) {
  switch (hostKeyType) {
    case LIBSSH2_HOSTKEY_TYPE_RSA:
      return LIBSSH2_KNOWNHOST_KEY_SSHRSA;
    case LIBSSH2_HOSTKEY_TYPE_DSS:
      return LIBSSH2_KNOWNHOST_KEY_SSHDSS;
    case LIBSSH2_HOSTKEY_TYPE_ECDSA_256:
      return LIBSSH2_KNOWNHOST_KEY_ECDSA_256;
    case LIBSSH2_HOSTKEY_TYPE_ECDSA_384:
      return LIBSSH2_KNOWNHOST_KEY_ECDSA_384;
    case LIBSSH2_HOSTKEY_TYPE_ECDSA_521:
      return LIBSSH2_KNOWNHOST_KEY_ECDSA_521;
    case LIBSSH2_HOSTKEY_TYPE_ED25519:
      return LIBSSH2_KNOWNHOST_KEY_ED25519;
    default:
      return LIBSSH2_KNOWNHOST_KEY_UNKNOWN;
  }
}

std::vector<std::string> Words(std::string const& line) {
  std::istringstream in(line);
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

// The home folder of the effective user, from the password database (the
// environment's HOME may belong to someone else under sudo).
std::string HomeFolder() {
  long size = sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buffer(size > 0 ? static_cast<size_t>(size) : 16384);
  passwd entry;
  passwd* found = nullptr;
  if (getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found || !found->pw_dir)
    return std::string();
  // pw_dir points into buffer, so the path must be copied out before the function returns.
  return found->pw_dir;
}

// Far above any real known-hosts file; a device or FIFO is never read.
constexpr std::size_t kMaxKnownHostsBytes = 16u * 1024u * 1024u;

bool ReadFile(std::string const& path, std::string& text) {
  std::vector<char> bytes;
  if (!LT::ReadWholeFile(SSH_Wide(path.c_str()), bytes, kMaxKnownHostsBytes)) return false;
  text.assign(bytes.begin(), bytes.end());
  return true;
}

LT::LString Wide(std::string const& utf8) { return SSH_Wide(utf8.c_str()); }

LT::LString HostText(std::string const& host, int port) {
  // Uses the known-hosts spelling: db1 stays db1 on port 22 and becomes [db1]:2222 on port 2222.
  return Wide(port == 22 ? host : "[" + host + "]:" + std::to_string(port));
}

// One known-hosts file; appends the reason when it refuses the key.
bool CheckFile(LIBSSH2_SESSION* session, std::string const& path, LT::LConnectionParams const& settings,
               char const* key, size_t keyLength, int keyType, LT::LString& error) {
  std::string text;
  if (!ReadFile(path, text)) {
    error += L"Can not read the known-hosts file " + Wide(path) + L" (it must be a regular file of at most " +
             Wide(std::to_string(kMaxKnownHostsBytes >> 20)) + L" MB)\n";
    return false;
  }
  std::string const host = SSH_Utf8(settings.mSSHHost);
  LT::LString const where = HostText(host, settings.mSSHPort);
  switch (SSH_MatchKnownHosts(session, text, host, settings.mSSHPort, key, keyLength, keyType)) {
    case EKnownHost::Match:
      return true;
    case EKnownHost::Mismatch:
      error += L"The host key of " + where + L" (" + SSH_HostKeyFingerprint(session) +
               L") differs from the one in " + Wide(path) + L"\n";
      return false;
    case EKnownHost::Revoked:
      error += L"The host key of " + where + L" (" + SSH_HostKeyFingerprint(session) + L") is revoked in " +
               Wide(path) + L"\n";
      return false;
    // A host that is not listed is refused too; nothing is added to the file on first use.
    case EKnownHost::NotFound:
      break;
  }
  error += L"The host key of " + where + L" (" + SSH_HostKeyFingerprint(session) + L") is not known in " +
           Wide(path) + L"\n";
  return false;
}

// A hashed host field ("|1|salt|hash") names host when the salted SHA-1
// HMAC of one of its spellings is the hash: that spelling, else empty.
// libssh2 1.10 leaks a context per hashed entry it checks, so it is given
// the plain spelling instead.
std::string UnhashedHost(std::string const& field, std::string const& host, int port) {
  zsSSHLibrary const& ssh = zsSSH();
  // The search starts behind the |1| mark, so it finds the bar between salt and hash: in
  // |1|c2FsdA==|aGFzaA== that is index 11, the salt takes the 8 characters from index 3 and the
  // hash starts at 12.
  size_t const bar = field.find('|', 3);
  if (field.rfind("|1|", 0) != 0 || bar == std::string::npos) return std::string();
  std::vector<char> const salt = LT::base64decode(SSH_Wide(field.substr(3, bar - 3).c_str()));
  std::vector<char> const hash = LT::base64decode(SSH_Wide(field.substr(bar + 1).c_str()));
  std::vector<std::string> spellings = {host};
  // Off port 22 the bracketed spelling is tried first and the bare name second, so an entry
  // without a port also counts.
  if (port != 22) spellings.insert(spellings.begin(), "[" + host + "]:" + std::to_string(port));
  for (std::string const& spelling : spellings) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (!ssh.HMAC(ssh.EVP_sha1(), salt.data(), static_cast<int>(salt.size()),
                  reinterpret_cast<unsigned char const*>(spelling.data()), spelling.size(), digest, &length))
      continue;
    // The lengths are compared first, which keeps std::equal from reading past the digest when the
    // decoded hash has another size.
    if (length == hash.size() && std::equal(hash.begin(), hash.end(), reinterpret_cast<char const*>(digest)))
      return spelling;
  }
  return std::string();
}

// Makes two base64 texts comparable when one has padding and the other has not: " SHA256:abc= "
// becomes "SHA256:abc".
std::string TrimmedPadding(std::string text) {
  while (!text.empty() && (text.back() == '=' || text.back() == ' ')) text.pop_back();
  size_t start = 0;
  while (start < text.size() && text[start] == ' ') ++start;
  return text.substr(start);
}

}  // namespace

LT::LString SSH_HostKeyFingerprint(LIBSSH2_SESSION* session) {
  char const* hash = zsSSH().libssh2_hostkey_hash(session, LIBSSH2_HOSTKEY_HASH_SHA256);
  if (!hash) return LT::LString();
  // A SHA-256 hash has 32 bytes, which encode to 44 characters with one = at the end; ssh-keygen
  // prints the 43 without it.
  LT::LString text = LT::base64encode(hash, 32);
  while (!text.empty() && text.back() == L'=') text.pop_back();
  return L"SHA256:" + text;
}

// A revoked line ends the search at once, while matches are looked up only after the last line, so
// a revocation wins wherever it stands in the file.
EKnownHost SSH_MatchKnownHosts(LIBSSH2_SESSION* session, std::string const& text, std::string const& host,
                               int port, char const* key, size_t keyLength, int keyType) {
  zsSSHLibrary const& ssh = zsSSH();
  std::unique_ptr<LIBSSH2_KNOWNHOSTS, void (*)(LIBSSH2_KNOWNHOSTS*)> hosts(ssh.libssh2_knownhost_init(session),
                                                                           ssh.libssh2_knownhost_free);
  if (!hosts) return EKnownHost::NotFound;
  // The key is encoded once here because @revoked lines carry it as base64 in their fourth word.
  std::string const blob = SSH_Utf8(LT::base64encode(key, static_cast<unsigned>(keyLength)));
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::vector<std::string> const words = Words(line);
    if (words.empty() || words[0][0] == '#') continue;
    if (words[0][0] == '@') {
      // A revoked key is refused whatever host it is listed for, as ssh does.
      if (words[0] == "@revoked" && words.size() >= 4 && TrimmedPadding(words[3]) == TrimmedPadding(blob))
        return EKnownHost::Revoked;
      continue;  // certificate authorities are not supported: their lines vouch for nothing here
    }
    if (words[0].rfind("|1|", 0) == 0) {
      std::string const plain = UnhashedHost(words[0], host, port);
      if (plain.empty()) continue;  // another host's entry
      // Only the hashed field is swapped for the plain name; key type and key stay as they were:
      // |1|salt|hash ssh-rsa KEY becomes db1 ssh-rsa KEY.
      line = plain + line.substr(line.find(words[0]) + words[0].size());
    }
    ssh.libssh2_knownhost_readline(hosts.get(), line.data(), line.size(), LIBSSH2_KNOWNHOST_FILE_OPENSSH);
  }
  libssh2_knownhost* found = nullptr;
  // KEYENC_RAW goes with the key because the session hands it over in binary, not base64. A failed
  // check and an absent host both come out as NotFound, which CheckFile refuses.
  int const result = ssh.libssh2_knownhost_checkp(
      hosts.get(), host.c_str(), port, key, keyLength,
      LIBSSH2_KNOWNHOST_TYPE_PLAIN | LIBSSH2_KNOWNHOST_KEYENC_RAW | KnownHostKeyBits(keyType), &found);
  if (result == LIBSSH2_KNOWNHOST_CHECK_MATCH) return EKnownHost::Match;
  if (result == LIBSSH2_KNOWNHOST_CHECK_MISMATCH) return EKnownHost::Mismatch;
  return EKnownHost::NotFound;
}

bool SSH_CheckHostKey(LIBSSH2_SESSION* session, LT::LConnectionParams const& settings, LT::LString& error) {
  size_t keyLength = 0;
  int keyType = 0;
  char const* key = zsSSH().libssh2_session_hostkey(session, &keyLength, &keyType);
  if (!key || keyLength == 0) {
    error += L"The SSH server sent no host key\n";
    return false;
  }
  if (!settings.mSSHHostKey.empty()) {
    std::string const expected = TrimmedPadding(SSH_Utf8(settings.mSSHHostKey));
    if (expected.rfind("SHA256:", 0) != 0) {
      error += L"The host key fingerprint must be given as SHA256:... (ssh-keygen -l)\n";
      return false;
    }
    LT::LString const actual = SSH_HostKeyFingerprint(session);
    if (SSH_Utf8(actual) != expected) {
      error += L"The host key of the SSH server (" + actual + L") does not match the fingerprint given\n";
      return false;
    }
    // A matching fingerprint alone is enough. With a known-hosts file named as well, both must
    // agree, so the check goes on.
    if (settings.mSSHKnownHosts.empty()) return true;
  }
  std::string path = SSH_Utf8(settings.mSSHKnownHosts);
  // The path is empty only when no fingerprint was given either, so the user's default file then
  // has the only say.
  if (path.empty()) {
    std::string const home = HomeFolder();
    if (home.empty()) {
      error += L"No known-hosts file: the user's home folder is not known\n";
      return false;
    }
    path = home + "/.ssh/known_hosts";
  }
  return CheckFile(session, path, settings, key, keyLength, keyType, error);
}
