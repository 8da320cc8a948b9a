#pragma once

// The working state of one running SSH tunnel and the worker's steps on it.
// Each step appends what went wrong to an error text; no text ever holds a
// password or a passphrase.
#include <libssh2.h>
#include <libssh2_sftp.h>
#include <netinet/in.h>

#include <chrono>
#include <string>

#include "LT/LString.h"
#include "data/LConnectionParams.h"

struct zsSSHConnectionOptions {
  sockaddr_in address{};  // the SSH server's, then the listener's, then the client's
  sockaddr_in listenerAddress{};
  int clientSocket = -1;
  int listenSocket = -1;
  int sshSocket = -1;
  LIBSSH2_AGENT* agent = nullptr;
  LIBSSH2_CHANNEL* channel = nullptr;
  LIBSSH2_SESSION* session = nullptr;
  LIBSSH2_SFTP* sftp = nullptr;
  LIBSSH2_SFTP_HANDLE* sftpHandle = nullptr;
  // The start-up (connect, handshake, login) ends by this moment.
  std::chrono::steady_clock::time_point deadline{};
  // Readable once the process is exiting: every wait ends then.
  int stopSocket = -1;
};

// Texts as libssh2 and the system take them, and back.
std::string SSH_Utf8(LT::LString const& text);
LT::LString SSH_Wide(char const* utf8);

// Milliseconds left before the start-up deadline, at least 1 while any are
// left, 0 after it.
long SSH_RemainingMs(zsSSHConnectionOptions const& options);

// Connects to the SSH server, checks its host key and logs in.
bool SSH_EstablishConnection(LT::LConnectionParams const& settings, zsSSHConnectionOptions& options,
                             LT::LString& error);

// Binds the listener on 127.0.0.1 at a port the system chooses and writes
// that port into settings.mLocalPort.
bool SSH_PrepareSocketsForTunnel(LT::LConnectionParams& settings, zsSSHConnectionOptions& options,
                                 LT::LString& error);

// Takes the one connection of the connector (within the settings' time-out),
// closes the listener and opens the channel to the remote host and port.
bool SSH_EstablishTunnel(LT::LConnectionParams const& settings, zsSSHConnectionOptions& options,
                         LT::LString& error);

// Copies bytes both ways until either side ends; throws an LT::LString on a
// socket failure.
void SSH_ProccessDataInTunnel(zsSSHConnectionOptions& options);

// Closes whatever is open; safe on a state where nothing is.
void SSH_Close(zsSSHConnectionOptions& options);

// Appends the message and a line feed, then closes.
void SSH_AbortExecution(zsSSHConnectionOptions& options, LT::LString const& message, LT::LString& error);

// libssh2's keyboard-interactive responder: one prompt gets the password.
LIBSSH2_USERAUTH_KBDINT_RESPONSE_FUNC(kbd_callback);
