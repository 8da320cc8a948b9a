#pragma once

// The settings of one SSH tunnel, filled from a connection string and copied
// whole into the tunnel's worker.
#include <cstdint>

#include "LT/LExport.h"
#include "LT/LString.h"

namespace LT {

struct LT_EXPORT LConnectionParams {
  LConnectionParams() = default;
  LConnectionParams(LConnectionParams const&) = default;
  LConnectionParams& operator=(LConnectionParams const&) = default;

  // Fields the tunnel does not read keep the values the caller gives them;
  // their order is the record's stored order.
  int32_t mKind = 0;
  bool mEnabled = false;
  LString mName;
  LString mDatabase;
  LString mLogin;
  LString mOptions;
  int32_t mRemotePort = 0;  // the database server's port, seen from the SSH server
  LString mSocketPath;
  int32_t mFlags = 0;
  LString mRemoteHost;  // the database server's host, seen from the SSH server
  LString mComment;
  bool mUseSSL = false;
  LString mSSHHost;  // name or IPv4 address
  int32_t mLocalPort = 0;  // 0 until the worker's listener is bound
  int32_t mSSHPort = 22;
  LString mSSHUser;
  LString mSSHPassphrase;  // of the private key file
  LString mSSHPassword;
  LString mSSHKeyPath;  // a path with ".ppk" in it means: use the SSH agent
  int16_t mReserved = 0;
  bool mKeepAlive = false;

  // Appended: how the SSH server's host key is checked. A fingerprint as
  // ssh-keygen -l prints it ("SHA256:..."), and/or a known-hosts file; with
  // neither, the effective user's ~/.ssh/known_hosts.
  LString mSSHHostKey;
  LString mSSHKnownHosts;
  // Bound in seconds of each start-up step (connect, handshake, login) and of
  // the wait for the connector's connection.
  int32_t mTimeoutSeconds = 60;
};

}  // namespace LT
