/*
 * Sets up and tears down the project object and holds its database handles. The constructor chosen
 * sets the mode: with a location the project works on a file, without one it is in server mode and
 * needs put_SqlDatabase before it can open.
 */
#include "data/project/ZProjectZDB.h"

#include <ctime>

namespace hkr {
namespace zsql {

// The ID counter starts at the current time in seconds, which makes a clash with IDs from earlier
// runs unlikely.
ZProjectZDB::ZProjectZDB(smart_ptr<I_Disk_Location> location)
    : mLocation(std::move(location)), mIdCounter(static_cast<std::int64_t>(std::time(nullptr))) {}

ZProjectZDB::ZProjectZDB() : mServerMode(true), mIdCounter(static_cast<std::int64_t>(std::time(nullptr))) {}

ZProjectZDB::~ZProjectZDB() {
  try {
    Close();
  } catch (...) {
    // A destructor lets nothing escape; Close drops the kernel's own failures.
  }
}

void* ZProjectZDB::QueryInterface(unsigned int id) const {
  long const project = InterfaceOffset<I_ZProjectEx>(this);
  INTERFACE_ITEM const table[] = {
      {kIID_ZProject, project},
      {kIID_ZProjectEx, project},
      {kIID_ForeignPlugin, InterfaceOffset<ForeignPlugin_imp>(this)},
      {0, 0},
  };
  return InterfaceTableQueryInterface(this, table, id);
}

bool ZProjectZDB::get_IsRemote() const { return mServerMode; }
bool ZProjectZDB::get_ServerMode() const { return mServerMode; }
void ZProjectZDB::put_ServerMode(bool serverMode) { mServerMode = serverMode; }

smart_ptr<I_SqlDatabase> ZProjectZDB::get_SqlDatabase() const { return mSqlDatabase; }

// Both handles are replaced together, so they refer to the same database; null clears both.
void ZProjectZDB::put_SqlDatabase(smart_ptr<I_SqlDatabase> database) {
  mSqlDatabase = std::move(database);
  mDatabase = mSqlDatabase ? mSqlDatabase->get_Database() : smart_ptr<I_Database>();
}

}  // namespace zsql
}  // namespace hkr
