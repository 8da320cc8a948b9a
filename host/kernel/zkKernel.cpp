/*
 * Holds the process-wide state behind starting and stopping the kernel, its message log and its
 * clock, in one heap object with its own mutex. The functions that touch this state lock that
 * mutex for themselves, so they may be called from different threads without a kernel scope.
 * StEnableKernel uses a separate recursive mutex, so logging or reading the clock inside a scope
 * does not wait on the scope itself.
 */
#include "host/kernel/zkKernel.h"

#include <ctime>
#include <deque>

namespace hkr {

std::atomic<int> gReportsMode{0};

namespace {

struct KernelState {
  std::mutex mutex;
  bool running = false;
  unsigned long cacheBytes = 0;
  std::deque<KernelLogEntry> log;
  bool clockFixed = false;
  std::int64_t fixedTime = 0;
};

KernelState& State() {
  static KernelState* state = new KernelState;  // never destroyed: hosts may log late
  return *state;
}

std::recursive_mutex& KernelScopeMutex() {
  static std::recursive_mutex* m = new std::recursive_mutex;
  return *m;
}

}  // namespace

// The running test comes before the zero test: after ZelkorInit(4096), both ZelkorInit(8192) and
// ZelkorInit(0) return 2 and the cache size stays 4096.
int ZelkorInit(unsigned long cacheBytes, char const*, char const*, char const*) {
  KernelState& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  if (s.running) return 2;
  if (cacheBytes == 0) return 0;
  s.running = true;
  s.cacheBytes = cacheBytes;
  return 1;
}

void ZelkorShutDown() {
  KernelState& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.running = false;
  s.cacheBytes = 0;
}

bool ZelkorIsRunning() {
  KernelState& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  return s.running;
}

unsigned long KernelCacheBytes() {
  KernelState& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  return s.running ? s.cacheBytes : 0;
}

// A scope must end on the thread that began it, because a recursive mutex may be unlocked only by
// its owner.
StEnableKernel::StEnableKernel() { KernelScopeMutex().lock(); }
StEnableKernel::~StEnableKernel() { KernelScopeMutex().unlock(); }

void LogReportMessage(String const& title, String const& text, bool isError) {
  if (gReportsMode.load() == 0) return;
  KernelState& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.log.push_back({title, text, isError});
  while (s.log.size() > kKernelLogLimit) s.log.pop_front();
}

std::vector<KernelLogEntry> GetKernelLog() {
  KernelState& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  return std::vector<KernelLogEntry>(s.log.begin(), s.log.end());
}

void ClearKernelLog() {
  KernelState& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.log.clear();
}

std::int64_t GetKernelTime() {
  KernelState& s = State();
  {
    // The lock covers just the fixed time; the system clock is read after it is released.
    std::lock_guard<std::mutex> lock(s.mutex);
    if (s.clockFixed) return s.fixedTime;
  }
  return static_cast<std::int64_t>(std::time(nullptr));
}

void SetKernelTime(std::int64_t secondsSinceEpoch) {
  KernelState& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.clockFixed = true;
  s.fixedTime = secondsSinceEpoch;
}

void ResetKernelTime() {
  KernelState& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.clockFixed = false;
}

}  // namespace hkr
