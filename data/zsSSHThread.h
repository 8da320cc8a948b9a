#pragma once

// One tunnel worker: runs on its own detached thread, reports its start-up
// through cells it shares with the waiting caller, then pumps the tunnel
// until either side ends.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

#include "LT/LString.h"
#include "data/LConnectionParams.h"

enum ESSHState : int { kSSHStarting = 0, kSSHFailed = 1, kSSHReady = 2 };

// What the caller and the worker share. Both hold it, so a caller that
// stopped waiting leaves nothing dangling behind.
struct zsSSHStartup {
  std::atomic<uint32_t> port{0};
  std::atomic<ESSHState> state{kSSHStarting};
  std::mutex mutex;
  std::condition_variable changed;
};

using zsSSHErrorCallback = std::function<void(LT::LString const&)>;

class zsSSHThread {
 public:
  zsSSHThread(LT::LConnectionParams const& settings, zsSSHErrorCallback callback,
              std::shared_ptr<zsSSHStartup> startup);

  // The whole life of the tunnel; never throws. Every wait ends when the
  // stop descriptor (or -1) becomes readable.
  void Run(int stopSocket = -1);

 private:
  void Publish(ESSHState state, uint32_t port);
  void Report(LT::LString const& error) const;

  LT::LConnectionParams mSettings;
  zsSSHErrorCallback mCallback;
  std::shared_ptr<zsSSHStartup> mStartup;
};
