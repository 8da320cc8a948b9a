// The tunnel's loopback listener, its channel and the data pump.
#include <arpa/inet.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "data/zsSSHConnectionOptions.h"
#include "data/zsSSHLibrary.h"

namespace {

constexpr size_t kBufferSize = 16384;

// Zero or less means 60 seconds. The cap keeps the product within an int: 3000000 seconds would
// give 3000000000 ms, above 2147483647. It also leaves room for the 1000 ms added for libssh2.
int TimeoutMs(LT::LConnectionParams const& settings) {
  int const seconds = settings.mTimeoutSeconds > 0 ? settings.mTimeoutSeconds : 60;
  return seconds > 2000000 ? 2000000000 : seconds * 1000;
}

// Sends all bytes; false when the client has gone. MSG_NOSIGNAL keeps a
// closed peer from raising SIGPIPE in the host's process.
bool SendAll(int socket, char const* data, size_t size) {
  while (size > 0) {
    // send may take part of the data: if 10000 of 16384 bytes go out, the next round sends the
    // other 6384.
    ssize_t const sent = send(socket, data, size, MSG_NOSIGNAL);
    if (sent < 0 && errno == EINTR) continue;
    if (sent < 1) return false;
    data += sent;
    size -= static_cast<size_t>(sent);
  }
  return true;
}

// Thrown out of a wait when the process is exiting.
struct Stopped {};

// Waits on the SSH socket for what libssh2 is blocked on, and on the client
// socket for data when asked. No time-out: an idle tunnel costs nothing.
int Wait(zsSSHConnectionOptions const& options, bool client, pollfd (&fds)[3]) {
  int const directions = zsSSH().libssh2_session_block_directions(options.session);
  // Input is watched even when libssh2 waits to write, as the server may send at any time. Output
  // is added just on demand, because a socket that is nearly always writable would keep waking
  // poll.
  fds[0] = pollfd{options.sshSocket, POLLIN, 0};
  if (directions & LIBSSH2_SESSION_BLOCK_OUTBOUND) fds[0].events |= POLLOUT;
  // With -1, poll skips the entry and leaves its revents at 0.
  fds[1] = pollfd{client ? options.clientSocket : -1, POLLIN, 0};
  fds[2] = pollfd{options.stopSocket, POLLIN, 0};
  for (;;) {
    int const n = poll(fds, 3, -1);
    // Looked at before the other descriptors, so a stop wins over pending data. The exception
    // unwinds through WriteChannel and Pump.
    if (n > 0 && fds[2].revents) throw Stopped();
    if (n >= 0 || errno != EINTR) return n;
  }
}

// Writes every byte to the channel, in order; false when the channel failed.
bool WriteChannel(zsSSHConnectionOptions& options, char const* data, size_t size) {
  while (size > 0) {
    ssize_t const written = zsSSH().libssh2_channel_write(options.channel, data, size);
    // Nothing was accepted, so the same pointer and size are offered again, as libssh2 expects
    // after EAGAIN. The client is not watched meanwhile, so a slow server holds back further reads
    // from it.
    if (written == LIBSSH2_ERROR_EAGAIN) {
      pollfd fds[3];
      if (Wait(options, false, fds) < 0) throw LT::LString(L"Can't select from the socket!");
      continue;
    }
    if (written < 0) return false;
    data += written;
    size -= static_cast<size_t>(written);
  }
  return true;
}

}  // namespace

bool SSH_PrepareSocketsForTunnel(LT::LConnectionParams& settings, zsSSHConnectionOptions& options,
                                 LT::LString& error) {
  // Cleared first, so a failure below leaves no port from earlier.
  settings.mLocalPort = 0;
  options.listenSocket = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (options.listenSocket < 0) {
    SSH_AbortExecution(options, L"Unable to create new socket", error);
    return false;
  }
  std::memset(&options.address, 0, sizeof options.address);
  options.address.sin_family = AF_INET;
  options.address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  options.address.sin_port = 0;
  int const reuse = 1;
  setsockopt(options.listenSocket, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse);
  if (bind(options.listenSocket, reinterpret_cast<sockaddr*>(&options.address), sizeof options.address) != 0) {
    SSH_AbortExecution(options, L"Can't bind socket!", error);
    return false;
  }
  // From here on the kernel queues clients, so one that connects as soon as the port is published
  // need not wait for accept4.
  if (listen(options.listenSocket, 2) != 0) {
    SSH_AbortExecution(options, L"Can't listen a socket!", error);
    return false;
  }
  socklen_t length = sizeof options.listenerAddress;
  if (getsockname(options.listenSocket, reinterpret_cast<sockaddr*>(&options.listenerAddress), &length) != 0) {
    SSH_AbortExecution(options, L"The local port was not assigned.", error);
    return false;
  }
  settings.mLocalPort = ntohs(options.listenerAddress.sin_port);
  return true;
}

// Waits for the one client and opens the channel to the remote host for it. Runs after the port
// has been published, so its failures can no longer change what the creator was told.
bool SSH_EstablishTunnel(LT::LConnectionParams const& settings, zsSSHConnectionOptions& options,
                         LT::LString& error) {
  zsSSHLibrary const& ssh = zsSSH();
  pollfd waits[2] = {{options.listenSocket, POLLIN, 0}, {options.stopSocket, POLLIN, 0}};
  int ready = 0;
  do ready = poll(waits, 2, TimeoutMs(settings));
  while (ready < 0 && errno == EINTR);
  if (ready > 0 && waits[1].revents) {
    SSH_AbortExecution(options, L"The process is exiting.", error);
    return false;
  }
  if (ready == 0) {
    SSH_AbortExecution(options, L"No connection came to the tunnel in time.", error);
    return false;
  }
  socklen_t length = sizeof options.address;
  // A failed poll gives -1 here and so shares the error path of a failed accept. The address is
  // now the client's, replacing the one used for bind.
  options.clientSocket = ready < 0 ? -1
                                   : accept4(options.listenSocket, reinterpret_cast<sockaddr*>(&options.address),
                                             &length, SOCK_CLOEXEC);
  // One connection only: later ones are refused, not queued.
  close(options.listenSocket);
  options.listenSocket = -1;
  if (options.clientSocket < 0) {
    SSH_AbortExecution(options, L"Can't accept a socket!", error);
    return false;
  }

  // The client's address and port go to the server as the origin of the forwarded connection.
  char origin[INET_ADDRSTRLEN] = {};
  inet_ntop(AF_INET, &options.address.sin_addr, origin, sizeof origin);
  std::string const remoteHost = SSH_Utf8(settings.mRemoteHost);
  ssh.libssh2_session_set_timeout(options.session, TimeoutMs(settings) + 1000);  // whole seconds there too
  options.channel = ssh.libssh2_channel_direct_tcpip_ex(options.session, remoteHost.c_str(), settings.mRemotePort,
                                                        origin, ntohs(options.address.sin_port));
  if (!options.channel) {
    char* reason = nullptr;
    ssh.libssh2_session_last_error(options.session, &reason, nullptr, 0);
    SSH_AbortExecution(options,
                       L"Could not open the direct-tcpip channel!\n(Note that this can be a problem at the server! "
                       L"Please review the server logs.)\n" +
                           SSH_Wide(reason),
                       error);
    return false;
  }
  // The channel was opened in blocking mode. Pump needs EAGAIN instead: a blocking read would keep
  // the client's data waiting until the server sent something.
  ssh.libssh2_session_set_blocking(options.session, 0);
  return true;
}

namespace {

// Moves data both ways on one thread with one buffer. Each block is passed on in full before the
// buffer is used again. Returns when either side ends or fails, and throws when waiting or reading
// from the client fails.
void Pump(zsSSHConnectionOptions& options) {
  zsSSHLibrary const& ssh = zsSSH();
  std::vector<char> buffer(kBufferSize);
  for (;;) {
    // Drain the channel first: libssh2 may hold data it read while writing.
    for (;;) {
      ssize_t const got = ssh.libssh2_channel_read(options.channel, buffer.data(), buffer.size());
      if (got == LIBSSH2_ERROR_EAGAIN) break;
      if (got < 0) return;
      if (got > 0 && !SendAll(options.clientSocket, buffer.data(), static_cast<size_t>(got))) return;
      // Tested after the data is delivered, so the server's last bytes still reach the client.
      if (ssh.libssh2_channel_eof(options.channel)) return;
    }
    pollfd fds[3];
    if (Wait(options, true, fds) < 0) throw LT::LString(L"Can't select from the socket!");
    // When just the SSH socket woke the wait, there is nothing to receive, and recv on the
    // blocking client socket would hang; the loop goes back to the channel.
    if (!(fds[1].revents & (POLLIN | POLLHUP | POLLERR))) continue;
    ssize_t received = 0;
    do received = recv(options.clientSocket, buffer.data(), buffer.size(), 0);
    while (received < 0 && errno == EINTR);
    if (received < 0) throw LT::LString(L"Can't read data from the socket!");
    // The client has closed its sending side, which ends the whole tunnel.
    if (received == 0) return;
    if (!WriteChannel(options, buffer.data(), static_cast<size_t>(received))) return;
  }
}

}  // namespace

// Just a stop is absorbed here; the LString errors from Pump pass on to zsSSHThread::Run, which
// reports them.
void SSH_ProccessDataInTunnel(zsSSHConnectionOptions& options) {
  try {
    Pump(options);
  } catch (Stopped const&) {
    // The process is exiting: the tunnel ends like one whose client left.
  }
}
