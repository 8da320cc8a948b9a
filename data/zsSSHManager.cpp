#include "data/zsSSHManager.h"

#include <pthread.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "LT/LSonames.h"
#include "data/zsSSHLibrary.h"

zsSSHLibrary const& zsSSH() {
  static zsSSHLibrary const loaded = [] {
    zsSSHLibrary table;
    LT::LSharedLibrary const ssh2(LT::sonames::kLibSSH2);
    {
      LT::LSharedLibrary const& library = ssh2;
      ZR_LIBSSH2_FUNCTIONS(LT_SHARED_LIBRARY_RESOLVE)
    }
    LT::LSharedLibrary const crypto(LT::sonames::kLibCrypto);
    {
      LT::LSharedLibrary const& library = crypto;
      ZR_LIBCRYPTO_FUNCTIONS(LT_SHARED_LIBRARY_RESOLVE)
    }
    // OpenSSL 3 locks itself; no process-wide callbacks are installed. Its
    // clean-up at exit would pull the library from under tunnels that still
    // run then; when we are the first to start it, it is told to leave that
    // out (the memory goes with the process anyway).
    table.OPENSSL_init_crypto(OPENSSL_INIT_NO_ATEXIT, nullptr);
    table.libssh2_init(0);
    return table;
  }();
  return loaded;
}

// The running workers, and the descriptor that tells them to stop.
struct zsSSHRegistry {
  zsSSHRegistry() : stopSocket(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}
  ~zsSSHRegistry() {
    if (stopSocket >= 0) close(stopSocket);
  }
  void Enter() {
    std::lock_guard<std::mutex> lock(mutex);
    ++live;
  }
  void Leave() {
    {
      std::lock_guard<std::mutex> lock(mutex);
      --live;
    }
    idle.notify_all();
  }

  int const stopSocket;
  std::mutex mutex;
  std::condition_variable idle;
  int live = 0;
};

zsSSHManager::zsSSHManager() : mRegistry(std::make_shared<zsSSHRegistry>()) {}

zsSSHManager::~zsSSHManager() {
  if (mRegistry->stopSocket < 0) return;
  uint64_t const one = 1;
  if (write(mRegistry->stopSocket, &one, sizeof one) != sizeof one) return;
  std::unique_lock<std::mutex> lock(mRegistry->mutex);
  mRegistry->idle.wait_for(lock, std::chrono::seconds(3), [this] { return mRegistry->live == 0; });
}

zsSSHManager& zsSSHManager::Instance() {
  static zsSSHManager manager;
  return manager;
}

namespace {

// The worker starts with every signal blocked, so the host's signals go to
// the host's threads and a write to a closed socket inside libssh2 cannot
// raise SIGPIPE in the process. Dispositions are not touched.
std::thread StartWorker(std::shared_ptr<zsSSHThread> worker, std::shared_ptr<zsSSHRegistry> registry) {
  sigset_t all, previous;
  sigfillset(&all);
  // Faults stay deliverable: blocked, they would end the process unreported.
  for (int fault : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGABRT}) sigdelset(&all, fault);
  pthread_sigmask(SIG_SETMASK, &all, &previous);
  try {
    registry->Enter();
    std::thread thread;
    try {
      thread = std::thread([worker, registry] {
        worker->Run(registry->stopSocket);
        registry->Leave();
      });
    } catch (...) {
      registry->Leave();
      throw;
    }
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    return thread;
  } catch (...) {
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    throw;
  }
}

}  // namespace

unsigned int zsSSHManager::CreateSSHTunnel(LT::LConnectionParams const& settings,
                                           zsSSHErrorCallback const& callback) {
  // The worker thread must find the libraries loaded: an error there would
  // have no caller to reach.
  try {
    zsSSH();
  } catch (LT::LSharedLibraryError const& error) {
    LT::LString message;
    message.fromUtf8(error.what());
    if (callback) callback(message += L"\n");
    return 0;
  }
  auto startup = std::make_shared<zsSSHStartup>();
  StartWorker(std::make_shared<zsSSHThread>(settings, callback, startup), mRegistry).detach();

  int const seconds = settings.mTimeoutSeconds > 0 ? settings.mTimeoutSeconds : 60;
  auto const deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds) + std::chrono::seconds(5);
  std::unique_lock<std::mutex> lock(startup->mutex);
  bool const told = startup->changed.wait_until(lock, deadline, [&] {
    return startup->state.load(std::memory_order_acquire) != kSSHStarting;
  });
  if (told && startup->state.load(std::memory_order_acquire) == kSSHReady)
    return startup->port.load(std::memory_order_acquire);
  lock.unlock();
  if (!told && callback) callback(L"The SSH tunnel did not start in time\n");
  return 0;
}
