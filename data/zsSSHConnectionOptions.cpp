/*
 * Converts text to and from the UTF-8 that libssh2 takes, measures the time left for start-up and
 * tears a tunnel's state down. That state lies in one zsSSHConnectionOptions, whose null pointers
 * and -1 descriptors mean not open. SSH_AbortExecution ends in SSH_Close, which resets each handle
 * as it releases it, so a second close finds nothing to do.
 */
#include "data/zsSSHConnectionOptions.h"

#include <unistd.h>

#include <algorithm>
#include <vector>

#include "LT/LDownload.h"
#include "data/zsSSHLibrary.h"

namespace {

void CloseSocket(int& socket) {
  if (socket < 0) return;
  if (socket == 0)
    close(socket);  // CloseSocketGracefully leaves descriptor 0 alone
  else
    LT::CloseSocketGracefully(socket);
  socket = -1;
}

}  // namespace

std::string SSH_Utf8(LT::LString const& text) {
  std::vector<char> bytes;
  text.toUtf8(bytes);
  // The string is built up to the first zero byte, so toUtf8 has to end its bytes with one.
  return std::string(bytes.data());
}

LT::LString SSH_Wide(char const* utf8) {
  LT::LString out;
  if (utf8) out.fromUtf8(utf8);
  return out;
}

long SSH_RemainingMs(zsSSHConnectionOptions const& options) {
  auto const left =
      std::chrono::duration_cast<std::chrono::milliseconds>(options.deadline - std::chrono::steady_clock::now())
          .count();
  return left <= 0 ? 0 : std::max<long>(1, static_cast<long>(left));
}

// Releases from the inside out: the SFTP handle, SFTP session, channel and agent all hang on the
// SSH session, so they go first. The SSH socket closes last, because the goodbyes still travel
// over it.
void SSH_Close(zsSSHConnectionOptions& options) {
  zsSSHLibrary const& ssh = zsSSH();
  CloseSocket(options.clientSocket);
  CloseSocket(options.listenSocket);
  if (options.session) {
    // The pump leaves the session non-blocking; the goodbyes below must be
    // sent, but never wait long on a peer that has gone.
    ssh.libssh2_session_set_blocking(options.session, 1);
    ssh.libssh2_session_set_timeout(options.session, 2000);
  }
  if (options.sftpHandle) ssh.libssh2_sftp_close_handle(options.sftpHandle);
  options.sftpHandle = nullptr;
  if (options.sftp) ssh.libssh2_sftp_shutdown(options.sftp);
  options.sftp = nullptr;
  if (options.channel) ssh.libssh2_channel_free(options.channel);
  options.channel = nullptr;
  if (options.agent) {
    ssh.libssh2_agent_disconnect(options.agent);
    ssh.libssh2_agent_free(options.agent);
    options.agent = nullptr;
  }
  if (options.session) {
    ssh.libssh2_session_disconnect_ex(options.session, SSH_DISCONNECT_BY_APPLICATION, "Client disconnecting normally",
                                      "");
    ssh.libssh2_session_free(options.session);
    options.session = nullptr;
  }
  CloseSocket(options.sshSocket);
}

void SSH_AbortExecution(zsSSHConnectionOptions& options, LT::LString const& message, LT::LString& error) {
  error += message;
  error += L"\n";
  SSH_Close(options);
}
