/*
 * Implements a connection as a checked login to a registered folder plus a map of the session's
 * database objects. Open copies the folder from the registry entry, and ResolveDatabase then turns
 * names into file paths for the other database operations. Those paths are the map's keys, so
 * different spellings of a name that resolve to one path share an entry. A recursive mutex guards
 * the state, because the public methods call one another while holding it.
 */
#include "host/client/zcConnection.h"

#include <sys/stat.h>

#include "host/client/zcServerRegistry.h"
#include "host/shared/hkrDiskLocation.h"
#include "host/shared/hkrException.h"

namespace hkr::zc {
namespace {

[[noreturn]] void Fail(unsigned int code, std::string const& text) { throw xException(code, String(text.c_str())); }

// Only a regular file counts, so a subfolder with the requested name is not taken for a database.
bool FileExists(std::string const& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

ConnectionImpl::ConnectionImpl(String host, String user, String password, unsigned short port,
                               std::string options)
    : mHost(std::move(host)),
      mUser(std::move(user)),
      mPassword(std::move(password)),
      mPort(port),
      mOptions(std::move(options)) {}

// An exception leaving a destructor would end the program, so whatever Close throws is swallowed.
ConnectionImpl::~ConnectionImpl() {
  try {
    Close(true);
  } catch (...) {
  }
}

void* ConnectionImpl::QueryInterface(unsigned int id) const { return QuerySingleInterface(kIID_Connection, id); }

std::string ConnectionImpl::Describe() const { return mHost.toUTF8() + ":" + std::to_string(mPort); }

// Checks the server, then SSL, then the login, and changes the state only after all three pass, so
// a failed Open leaves the connection closed. Opening again while open does nothing.
void ConnectionImpl::Open() {
  std::lock_guard<std::recursive_mutex> lock(mMutex);
  if (mOpen) return;
  std::optional<ServerEntry> server = FindServer(mHost.toUTF8(), mPort);
  if (!server) Fail(kClientErrorRefused, "Connection refused: " + Describe());
  // A mismatch is refused in both directions, whether SSL is demanded by the server or only by the
  // client.
  if (server->useSSL != mUseSSL)
    Fail(kClientErrorRefused, "Connection refused: " + Describe() +
                                  (server->useSSL ? " takes SSL connections only" : " does not offer SSL"));
  // Both compared whole, so neither a wrong user nor a wrong password shows which it was.
  bool const userOk = SecretsEqual(mUser.toUTF8(), server->user);
  bool const passwordOk = SecretsEqual(mPassword.toUTF8(), server->password);
  if (!userOk || !passwordOk) Fail(kClientErrorLogin, "Login refused for user " + mUser.toUTF8() + " at " + Describe());
  // The folder is a copy, so replacing or removing the registration later does not affect this
  // connection until it is opened again.
  mFolder = server->folder;
  mOpen = true;
}

void ConnectionImpl::Close(bool closeDatabases) {
  std::lock_guard<std::recursive_mutex> lock(mMutex);
  // With closeDatabases false the map survives, and a later Open on the same folder finds the same
  // database objects.
  mOpen = false;
  if (!closeDatabases) return;
  for (auto& [path, sql] : mSession) {
    // The try sits inside the loop so that one database failing to close does not keep the rest
    // from being closed.
    try {
      sql->get_Database()->Close();
    } catch (...) {
      // Closing never fails for a caller of Close.
    }
  }
  mSession.clear();
}

bool ConnectionImpl::get_IsOpen() const {
  std::lock_guard<std::recursive_mutex> lock(mMutex);
  return mOpen;
}

void ConnectionImpl::put_UseSSL(bool useSSL) {
  std::lock_guard<std::recursive_mutex> lock(mMutex);
  // Only Open compares this flag, so a change on an open connection matters at the next Open.
  mUseSSL = useSSL;
}

bool ConnectionImpl::get_UseSSL() const {
  std::lock_guard<std::recursive_mutex> lock(mMutex);
  return mUseSSL;
}

// Throws for a closed connection first, then for a bad name, and last for a missing file. With
// creating set, the path of a file that does not exist yet is returned.
std::string ConnectionImpl::ResolveDatabase(std::string const& name, bool creating) const {
  std::lock_guard<std::recursive_mutex> lock(mMutex);
  if (!mOpen) Fail(kClientErrorNotConnected, "The connection to " + Describe() + " is not open");
  std::string const path = DatabasePath(mFolder, name);
  if (!creating && !FileExists(path))
    Fail(kClientErrorNoDatabase, "The server " + Describe() + " has no database " + name);
  return path;
}

// False also covers a closed connection and a name that leaves the folder, since the three cases
// throw the same type.
bool ConnectionImpl::get_DatabaseExists(String const& name) const {
  try {
    ResolveDatabase(name.toUTF8(), false);
    return true;
  } catch (xException const&) {
    return false;
  }
}

bool ConnectionImpl::AcceptDatabase(String const& name) const {
  std::lock_guard<std::recursive_mutex> lock(mMutex);
  if (!mOpen) return false;
  return name.isEmpty() || get_DatabaseExists(name);
}

String ConnectionImpl::get_DatabaseLocalPath(String const& name) const {
  try {
    return String(ResolveDatabase(name.toUTF8(), false).c_str());
  } catch (xException const&) {
    return String();
  }
}

bool ConnectionImpl::get_IsDatabaseOpen(String const& name) const {
  std::lock_guard<std::recursive_mutex> lock(mMutex);
  try {
    // The lookup resolves the name first, so a closed connection or a deleted file reads as not
    // open even if the object is still in the map.
    auto it = mSession.find(ResolveDatabase(name.toUTF8(), false));
    return it != mSession.end() && it->second->get_Database()->get_IsOpen();
  } catch (xException const&) {
    return false;
  }
}

smart_ptr<zsql::I_SqlDatabase> ConnectionImpl::get_SqlDatabase(String const& name) {
  std::lock_guard<std::recursive_mutex> lock(mMutex);
  std::string path;
  try {
    path = ResolveDatabase(name.toUTF8(), false);
  } catch (xException const&) {
    return nullptr;
  }
  auto it = mSession.find(path);
  if (it != mSession.end()) return it->second;
  smart_ptr<zsql::I_SqlDatabase> sql = zsql::CreateLocalSQLDatabase();
  // The new object only gets its location here; opening it is left to the caller. Later calls for
  // the same path return this object.
  sql->get_Database()->put_Location(CreateDiskLocation(path.c_str()));
  mSession[path] = sql;
  return sql;
}

void ConnectionImpl::OpenDatabase(smart_ptr<I_Database> const& database, String const& name) {
  if (!database) Fail(kClientErrorNoDatabase, "No database object to open");
  std::lock_guard<std::recursive_mutex> lock(mMutex);
  std::string const path = ResolveDatabase(name.toUTF8(), false);
  if (!database->get_IsOpen()) {
    database->put_Location(CreateDiskLocation(path.c_str()));
    database->Open();
  }
  // Recorded only once Open has succeeded, so a throw leaves the earlier entry in place. An object
  // that was already open keeps its location.
  mSession[path] = database->get_SqlDatabase();
}

}  // namespace hkr::zc
