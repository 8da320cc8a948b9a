// Connecting to the SSH server, checking its host key and logging in.
#include <arpa/inet.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "LT/LDownload.h"
#include "data/zsSSHConnectionOptions.h"
#include "data/zsSSHHostKey.h"
#include "data/zsSSHLibrary.h"

namespace {

// The password answered to keyboard-interactive prompts; it is set only
// while gCurrentPasswordMutex is held.
std::mutex gCurrentPasswordMutex;
LT::LString gCurrentPassword;

// The text holds ASCII digits and perhaps a minus sign, so widening it character by character is
// exact.
LT::LString Decimal(long value) {
  std::string const text = std::to_string(value);
  return LT::LString(text.begin(), text.end());
}

LT::LString SystemError(int code) {
  char buffer[256] = {};
  // The GNU strerror_r returns the text's address, which need not be buffer, so the returned
  // pointer is what gets converted.
  return SSH_Wide(strerror_r(code, buffer, sizeof buffer));
}

// libssh2's own account of its last failure.
LT::LString LastError(LIBSSH2_SESSION* session) {
  char* text = nullptr;
  // The 0 asks for no copy: the text stays the session's own, so it is converted at once and not
  // freed here.
  zsSSH().libssh2_session_last_error(session, &text, nullptr, 0);
  return SSH_Wide(text);
}

// Connects within the start-up deadline; the socket is blocking again on
// return. 0 or the errno of the failure (ETIMEDOUT when time ran out).
int ConnectWithin(int socket, sockaddr_in const& address, zsSSHConnectionOptions const& options) {
  int const flags = fcntl(socket, F_GETFL, 0);
  // The earlier flags are kept so that the end of the function can put them back. Without
  // O_NONBLOCK, connect could block past the deadline.
  if (flags < 0 || fcntl(socket, F_SETFL, flags | O_NONBLOCK) < 0) return errno;
  int result = 0;
  if (connect(socket, reinterpret_cast<sockaddr const*>(&address), sizeof address) != 0) {
    result = errno;
    // A connect cut short by a signal goes on in the background, so EINTR is waited out just like
    // EINPROGRESS. A connection made at once leaves result at 0 and skips the loop.
    while (result == EINPROGRESS || result == EINTR) {
      // Computed anew in each round, so interrupted polls cannot stretch the deadline.
      long const left = SSH_RemainingMs(options);
      if (left == 0) {
        result = ETIMEDOUT;
        break;
      }
      // A stopSocket of -1 is allowed, since poll passes over negative descriptors.
      pollfd fds[2] = {{socket, POLLOUT, 0}, {options.stopSocket, POLLIN, 0}};
      // When poll returns 0, no branch below changes result; the next round finds no time left and
      // turns that into ETIMEDOUT.
      int const n = poll(fds, 2, static_cast<int>(left));
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        result = errno;
      } else if (n > 0 && fds[1].revents) {
        result = ECANCELED;
      } else if (n > 0) {
        socklen_t length = sizeof result;
        // Being writable means just that the attempt is over. SO_ERROR tells how: 0 for connected,
        // or a code such as ECONNREFUSED; either one ends the loop.
        if (getsockopt(socket, SOL_SOCKET, SO_ERROR, &result, &length) != 0) result = errno;
      }
    }
  }
  fcntl(socket, F_SETFL, flags);
  return result;
}

// libssh2 counts the time spent in whole seconds, so a bound under a second
// or two could run out at once; it gets one second more.
long LibraryTimeout(zsSSHConnectionOptions const& options) { return SSH_RemainingMs(options) + 1000; }

bool Contains(std::string const& list, char const* method) {
  // The list is comma-separated; a method matches only as a whole item.
  std::string const wanted(method);
  size_t start = 0;
  // With "publickey,password" the items are at 0 to 9 and 10 to 18, so "password" matches in the
  // second round. The last item sets start to size + 1, which ends the loop; start equal to size
  // is still valid for compare and stands for an empty item.
  while (start <= list.size()) {
    size_t end = list.find(',', start);
    if (end == std::string::npos) end = list.size();
    if (list.compare(start, end - start, wanted) == 0) return true;
    start = end + 1;
  }
  return false;
}

// Returns an empty string on success and the reason otherwise, as the other login functions do.
// The "password" method is preferred; when the server offers it and refuses the password,
// keyboard-interactive is not tried.
LT::LString LoginByPassword(zsSSHConnectionOptions& options, std::string const& methods, std::string const& user,
                            LT::LString const& password) {
  zsSSHLibrary const& ssh = zsSSH();
  LIBSSH2_SESSION* const session = options.session;
  if (Contains(methods, "password")) {
    std::string const secret = SSH_Utf8(password);
    if (ssh.libssh2_userauth_password_ex(session, user.data(), static_cast<unsigned>(user.size()), secret.data(),
                                         static_cast<unsigned>(secret.size()), nullptr) != 0)
      return L"Authentication by password failed!";
    return LT::LString();
  }
  if (Contains(methods, "keyboard-interactive")) {
    int result = 0;
    {
      // Held for the whole exchange, because kbd_callback reads the global while libssh2 runs.
      // Keyboard-interactive logins of several tunnels therefore take turns.
      std::lock_guard<std::mutex> lock(gCurrentPasswordMutex);
      gCurrentPassword = password;
      result = ssh.libssh2_userauth_keyboard_interactive_ex(session, user.data(), static_cast<unsigned>(user.size()),
                                                            &kbd_callback);
      // Replaced by zeros of the same length and then emptied while the lock is still held, so the
      // next login cannot find this password.
      gCurrentPassword.assign(gCurrentPassword.size(), L'\0');
      gCurrentPassword.clear();
    }
    return result != 0 ? L"Authentication by keyboard-interactive failed!" : LT::LString();
  }
  return L"The authentication by password is not supported by the server!";
}

// Logs in with the first key the agent lists. The calls depend on each other in this order:
// connect, fetch the list, then take an identity from it. The agent handle is kept in options, so
// it outlasts this function whichever return is taken.
LT::LString LoginByAgent(zsSSHConnectionOptions& options, std::string const& user) {
  zsSSHLibrary const& ssh = zsSSH();
  options.agent = ssh.libssh2_agent_init(options.session);
  if (!options.agent) return L"Failure initializing ssh-agent support\n";
  if (ssh.libssh2_agent_connect(options.agent) != 0) return L"Failure connecting to ssh-agent\n";
  if (ssh.libssh2_agent_list_identities(options.agent) != 0) return L"Failure requesting identities to ssh-agent\n";
  libssh2_agent_publickey* identity = nullptr;
  // A null previous identity asks for the first one. The result 1 means the end of the list, here
  // an agent without keys; a negative one is an error.
  int const got = ssh.libssh2_agent_get_identity(options.agent, &identity, nullptr);
  if (got == 1) return L"Couldn't continue authentication with ssh agent\n";
  if (got < 0 || !identity) return L"Failure obtaining identity from ssh-agent support\n";
  if (ssh.libssh2_agent_userauth(options.agent, user.c_str(), identity) != 0)
    return L"\tAuthentication with username " + SSH_Wide(user.c_str()) + L" and public key " +
           SSH_Wide(identity->comment) + L" failed!\n";
  return LT::LString();
}

LT::LString LoginByKey(zsSSHConnectionOptions& options, std::string const& methods, std::string const& user,
                       LT::LConnectionParams const& settings) {
  if (!Contains(methods, "publickey")) return L"The authentication by public key is not supported by the server!";
  // A PuTTY key file stands for the agent that holds the key; it is never read.
  if (settings.mSSHKeyPath.find(L".ppk") >= 0) return LoginByAgent(options, user);
  std::string const keyPath = SSH_Utf8(settings.mSSHKeyPath);
  std::string const passphrase = SSH_Utf8(settings.mSSHPassphrase);
  // With no public key file named, libssh2 derives the public key from the private one.
  if (zsSSH().libssh2_userauth_publickey_fromfile_ex(options.session, user.data(), static_cast<unsigned>(user.size()),
                                                     nullptr, keyPath.c_str(), passphrase.c_str()) != 0)
    return L"Authentication by public key failed!";
  return LT::LString();
}

}  // namespace

LIBSSH2_USERAUTH_KBDINT_RESPONSE_FUNC(kbd_callback) {
  (void)name;
  (void)name_len;
  (void)instruction;
  (void)instruction_len;
  (void)prompts;
  (void)abstract;
  // The password answers a single prompt. A request with none, or with several, leaves the
  // responses as they came.
  if (num_prompts != 1) return;
  // Called inside the keyboard-interactive login, under gCurrentPasswordMutex.
  std::string const answer = SSH_Utf8(gCurrentPassword);
  // libssh2 frees the answer with its default allocator.
  char* copy = static_cast<char*>(std::malloc(answer.size() + 1));
  if (!copy) return;
  std::memcpy(copy, answer.c_str(), answer.size() + 1);
  responses[0].text = copy;
  // The length leaves out the terminator: for "abc", four bytes are copied and the length is 3.
  responses[0].length = static_cast<unsigned>(answer.size());
}

// Works in a fixed order: connect, handshake, host key, method list, login. Sockets and session
// are stored in options as soon as they exist, so after a failure the caller can still reach what
// was opened. Returns true once the server has accepted the user.
bool SSH_EstablishConnection(LT::LConnectionParams const& settings, zsSSHConnectionOptions& options,
                             LT::LString& error) {
  zsSSHLibrary const& ssh = zsSSH();
  LT::LString const resolved = LT::ResolveIP(settings.mSSHHost);
  std::string const host = SSH_Utf8(resolved.empty() ? settings.mSSHHost : resolved);
  std::string const user = SSH_Utf8(settings.mSSHUser);

  options.sshSocket = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (options.sshSocket < 0) {
    error += L"Unable to create new socket\n";
    return false;
  }
  std::memset(&options.address, 0, sizeof options.address);
  options.address.sin_family = AF_INET;
  options.address.sin_port = htons(static_cast<uint16_t>(settings.mSSHPort));
  // Takes dotted IPv4 text and nothing else. A name that ResolveIP returned empty for is tried as
  // it stands and ends here as an invalid host.
  if (inet_pton(AF_INET, host.c_str(), &options.address.sin_addr) != 1) {
    error += L"Invalid host: " + settings.mSSHHost + L"\n";
    return false;
  }
  if (int const failure = ConnectWithin(options.sshSocket, options.address, options)) {
    error += L"Can not connect to remote SSH server: " + settings.mSSHHost + L":" + Decimal(settings.mSSHPort) +
             L" (" + (failure == ETIMEDOUT ? LT::LString(L"timed out") : SystemError(failure)) + L")\n";
    return false;
  }

  options.session = ssh.libssh2_session_init_ex(nullptr, nullptr, nullptr, nullptr);
  if (!options.session) {
    SSH_AbortExecution(options, L"Could not initialize SSH session!\n", error);
    return false;
  }
  ssh.libssh2_session_set_timeout(options.session, LibraryTimeout(options));
  if (int const result = ssh.libssh2_session_handshake(options.session, options.sshSocket)) {
    SSH_AbortExecution(options,
                       L"Error when starting up SSH session: " + Decimal(result) + L" (" +
                           LastError(options.session) + L")",
                       error);
    return false;
  }
  LT::LString keyError;
  // Has to come before the method list is asked for, since that request already carries the user
  // name and the login after it the password.
  if (!SSH_CheckHostKey(options.session, settings, keyError)) {
    while (!keyError.empty() && keyError.back() == L'\n') keyError.pop_back();
    SSH_AbortExecution(options, keyError, error);
    return false;
  }

  // Set again before each phase because the phases share one deadline: if 20 of 60 seconds are
  // used up, about 40000 + 1000 ms remain as the bound.
  ssh.libssh2_session_set_timeout(options.session, LibraryTimeout(options));
  // libssh2 gets the list by trying the "none" method, so a null result can mean either success or
  // an error.
  char const* list = ssh.libssh2_userauth_list(options.session, user.data(), static_cast<unsigned>(user.size()));
  if (!list) {
    // The server let the user in without any method ("none").
    if (ssh.libssh2_userauth_authenticated(options.session)) return true;
    SSH_AbortExecution(options, L"Can not get the authentication methods: " + LastError(options.session), error);
    return false;
  }
  // Copied because the list belongs to the session, and put in lower case because Contains
  // compares exactly.
  std::string methods(list);
  for (char& c : methods)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');

  bool const hasPassword = !settings.mSSHPassword.empty();
  // Exactly one of password and key path must be set. Both set gives true == true and neither
  // gives false == false, and both cases are refused.
  if (hasPassword == !settings.mSSHKeyPath.empty()) {
    SSH_AbortExecution(options, L"Can not determine the authentication method.\nCheck password and ssh key settings.",
                       error);
    return false;
  }
  ssh.libssh2_session_set_timeout(options.session, LibraryTimeout(options));
  LT::LString const failure = hasPassword ? LoginByPassword(options, methods, user, settings.mSSHPassword)
                                          : LoginByKey(options, methods, user, settings);
  if (!failure.empty()) {
    // The login functions return just text; the session's last error code is what tells a time-out
    // from a refusal.
    bool const late = ssh.libssh2_session_last_errno(options.session) == LIBSSH2_ERROR_TIMEOUT;
    SSH_AbortExecution(options, late ? LT::LString(failure + L" (timed out)") : failure, error);
    return false;
  }
  return true;
}
