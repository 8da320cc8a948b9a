/*
 * Keeps one process-wide set of project pointers behind one mutex, held by each call while it
 * reads or changes the set; the pointers are only compared, never followed or owned.
 */
#include "host/shared/hkrProjectManager.h"

#include <mutex>
#include <set>

namespace hkr {
namespace zsql {
namespace {

struct Registry {
  std::mutex lock;
  std::set<I_ZProject const*> projects;
};

// Built on first use, so the registry exists even for a call made during static initialisation.
Registry& State() {
  static Registry registry;
  return registry;
}

}  // namespace

void ProjectManager::Register(I_ZProject const* project) {
  if (!project) return;
  Registry& r = State();
  std::lock_guard<std::mutex> guard(r.lock);
  r.projects.insert(project);
}

void ProjectManager::Unregister(I_ZProject const* project) {
  Registry& r = State();
  std::lock_guard<std::mutex> guard(r.lock);
  r.projects.erase(project);
}

bool ProjectManager::IsRegistered(I_ZProject const* project) {
  Registry& r = State();
  std::lock_guard<std::mutex> guard(r.lock);
  return r.projects.count(project) != 0;
}

unsigned long ProjectManager::get_Count() {
  Registry& r = State();
  std::lock_guard<std::mutex> guard(r.lock);
  return r.projects.size();
}

}  // namespace zsql
}  // namespace hkr
