/*
 * Keeps one process-wide set of four extensions behind a mutex. Setting replaces all four under
 * one lock, but each GetExtension call locks separately, so two calls may see different sets.
 */
#include "host/shared/hkrExtensions.h"

#include <mutex>

namespace hkr {
namespace {

struct Extensions {
  std::mutex lock;
  String ext[4] = {String("zdb"), String(), String(), String()};
};

// Built on first use, so it also works during static initialisation.
Extensions& State() {
  static Extensions state;
  return state;
}

}  // namespace

void SetExtensions(String const& database, String const& data, String const& blob, String const& index) {
  Extensions& s = State();
  std::lock_guard<std::mutex> guard(s.lock);
  s.ext[kExtDatabase] = database;
  s.ext[kExtData] = data;
  s.ext[kExtBlob] = blob;
  s.ext[kExtIndex] = index;
}

void SetDefaultExtentions() { SetExtensions(String("zdb"), String(), String(), String()); }

String GetExtension(EExtension which) {
  Extensions& s = State();
  std::lock_guard<std::mutex> guard(s.lock);
  return which < 4 ? s.ext[which] : String();
}

}  // namespace hkr
