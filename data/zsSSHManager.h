#pragma once

// The process's SSH tunnels: one detached worker thread per tunnel.
#include <memory>

#include "data/LConnectionParams.h"
#include "data/zsSSHThread.h"

struct zsSSHRegistry;

class zsSSHManager {
 public:
  // Made on first use; libssh2 is initialised then, once, and never shut
  // down (tunnels may still run while the process exits).
  static zsSSHManager& Instance();

  // Starts a tunnel and waits until it is ready or has failed: the local
  // port on 127.0.0.1, or 0. What went wrong reaches only the callback.
  // The wait ends a little after the settings' time-out even when the
  // worker is stuck. A thread that cannot be started throws.
  unsigned int CreateSSHTunnel(LT::LConnectionParams const& settings, zsSSHErrorCallback const& callback);

  // At process exit: tells running tunnels to close and waits for them a
  // little, so none still uses the crypto library when the process's exit
  // handlers tear it down.
  ~zsSSHManager();

 private:
  zsSSHManager();
  zsSSHManager(zsSSHManager const&) = delete;
  zsSSHManager& operator=(zsSSHManager const&) = delete;

  // Shared with every worker thread, so a worker that outlives the manager
  // still has it.
  std::shared_ptr<zsSSHRegistry> mRegistry;
};
