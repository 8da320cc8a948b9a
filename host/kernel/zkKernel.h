#pragma once

// Kernel start and stop, the kernel scope, the kernel's message log and its
// clock.

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "host/shared/hkrExport.h"
#include "host/shared/hkrString.h"

namespace hkr {

// Starts the kernel with a page cache of that many bytes. Returns 0 when
// the kernel is not running after the call (a cache of 0 starts nothing),
// 1 when this call started it, 2 when it was running already. The texts
// (application name, user, log folder of the host's kernel) may be null;
// this kernel keeps its log in memory and uses none of them.
HKR_EXPORT int ZelkorInit(unsigned long cacheBytes, char const* applicationName = nullptr,
                          char const* userName = nullptr, char const* logFolder = nullptr);
// Stops the kernel. Databases stay usable (they keep their own SQLite
// handles); databases opened afterwards get SQLite's default cache.
HKR_EXPORT void ZelkorShutDown();
HKR_EXPORT bool ZelkorIsRunning();
// The cache size of a database opened now: the kernel's cache while it
// runs, 0 (SQLite's default) otherwise.
unsigned long KernelCacheBytes();

// Held around kernel work: one thread in the kernel at a time. The same
// thread may nest scopes.
class HKR_EXPORT StEnableKernel {
 public:
  StEnableKernel();
  ~StEnableKernel();
  StEnableKernel(StEnableKernel const&) = delete;
  StEnableKernel& operator=(StEnableKernel const&) = delete;
};

// Non-zero once a report library works with the kernel; LogReportMessage
// writes only then.
HKR_EXPORT extern std::atomic<int> gReportsMode;

struct KernelLogEntry {
  String title;
  String text;
  bool isError = false;
};

// Appends to the kernel's message log (kept in memory, the newest
// kKernelLogLimit entries) while gReportsMode is set.
HKR_EXPORT void LogReportMessage(String const& title, String const& text, bool isError);
inline constexpr std::size_t kKernelLogLimit = 1000;
HKR_EXPORT std::vector<KernelLogEntry> GetKernelLog();
HKR_EXPORT void ClearKernelLog();

// The kernel's clock, what NOW() and datediff() read: seconds since
// 1970-01-01 00:00:00 UTC. A test may fix it; ResetKernelTime returns to
// the system clock.
HKR_EXPORT std::int64_t GetKernelTime();
HKR_EXPORT void SetKernelTime(std::int64_t secondsSinceEpoch);
HKR_EXPORT void ResetKernelTime();

}  // namespace hkr
