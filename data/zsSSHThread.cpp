/*
 * Carries one SSH tunnel from login to its end on the thread that calls Run. Run keeps the
 * connection's state in a local options object and hands it through connecting, listening,
 * accepting and pumping; the start-up cells are what it shares with the waiting creator. Publish
 * releases that creator once the local port is known or start-up has failed, and later errors
 * reach just the callback.
 */
#include "data/zsSSHThread.h"

#include <chrono>
#include <utility>

#include "data/zsSSHConnectionOptions.h"

zsSSHThread::zsSSHThread(LT::LConnectionParams const& settings, zsSSHErrorCallback callback,
                         std::shared_ptr<zsSSHStartup> startup)
    : mSettings(settings), mCallback(std::move(callback)), mStartup(std::move(startup)) {
  mStartup->state.store(kSSHStarting, std::memory_order_release);
}

// The mutex keeps a waiter from missing the change between its test and its sleep. The port is
// stored before the state, so whoever reads kSSHReady finds it.
void zsSSHThread::Publish(ESSHState state, uint32_t port) {
  {
    std::lock_guard<std::mutex> lock(mStartup->mutex);
    mStartup->port.store(port, std::memory_order_release);
    mStartup->state.store(state, std::memory_order_release);
  }
  mStartup->changed.notify_all();
}

void zsSSHThread::Report(LT::LString const& error) const {
  if (!mCallback || error.empty()) return;
  try {
    mCallback(error);
  } catch (...) {
    // The callback's own failure must not end the host's process.
  }
}

void zsSSHThread::Run(int stopSocket) {
  zsSSHConnectionOptions options;
  options.stopSocket = stopSocket;
  LT::LString error;
  bool ready = false;
  try {
    int const seconds = mSettings.mTimeoutSeconds > 0 ? mSettings.mTimeoutSeconds : 60;
    options.deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    if (!SSH_EstablishConnection(mSettings, options, error) ||
        !SSH_PrepareSocketsForTunnel(mSettings, options, error)) {
      SSH_Close(options);
      // Reported before publishing, so the callback has returned when the creator sees the
      // failure.
      Report(error);
      Publish(kSSHFailed, 0);
      return;
    }
    Publish(kSSHReady, static_cast<uint32_t>(mSettings.mLocalPort));
    ready = true;
    if (!SSH_EstablishTunnel(mSettings, options, error)) {
      Report(error);
      return;
    }
    try {
      SSH_ProccessDataInTunnel(options);
      SSH_Close(options);
    } catch (LT::LString const& message) {
      SSH_AbortExecution(options, message, error);
      Report(error);
    }
  } catch (...) {
    // An exception leaving a thread would end the host's process.
    SSH_Close(options);
    Report(error.empty() ? LT::LString(L"The SSH tunnel failed unexpectedly\n") : error);
    if (!ready) Publish(kSSHFailed, 0);
  }
}
