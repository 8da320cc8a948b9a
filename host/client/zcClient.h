#pragma once

// The host's client library. There is no host server here: a connection to
// a host name and port is served from a local folder of databases that a
// host or a test registers for that name and port (RegisterServer). An
// unregistered host fails as a refused connection does; a login that does
// not match the registration fails as a refused login does. See README.md.

#include <string>

#include "host/kernel/zkDatabase.h"
#include "host/kernel/zkSqlite.h"
#include "host/shared/hkrExport.h"
#include "host/shared/hkrSmartPtr.h"
#include "host/shared/hkrString.h"

namespace hkr {

inline constexpr unsigned int kIID_Connection = 1950;
inline constexpr unsigned int kIID_ClientContext = 1952;

// Errors of the client, thrown as hkr::xException (texts: the message).
inline constexpr unsigned int kClientErrorRefused = 0x82601;       // nobody serves host:port
inline constexpr unsigned int kClientErrorLogin = 0x82602;         // user or password refused
inline constexpr unsigned int kClientErrorNotConnected = 0x82603;  // the connection is not open
inline constexpr unsigned int kClientErrorNoDatabase = 0x82604;    // the server has no such database
inline constexpr unsigned int kClientErrorBadName = 0x82605;       // a name that leaves the server's folder

// A connection to a server. The database operations take a database name:
// a file of the server's folder, given with or without the database
// extension in force (hkr::GetExtension), optionally in a subfolder.
class HKR_EXPORT I_Connection : public I_Unknown {
 public:
  // Connects: the server registered for the host and port, with the login.
  virtual void Open() = 0;
  // Disconnects; with closeDatabases, also closes the databases the
  // connection opened for its session (OpenDatabase, get_SqlDatabase).
  virtual void Close(bool closeDatabases = true) = 0;
  virtual bool get_IsOpen() const = 0;
  // Asked before Open: the server must have been registered with the same
  // choice.
  virtual void put_UseSSL(bool useSSL) = 0;
  virtual bool get_UseSSL() const = 0;
  virtual String get_HostName() const = 0;
  virtual unsigned short get_Port() const = 0;
  virtual String get_UserName() const = 0;

  // Whether the session takes a project on the database of that name; the
  // empty name asks whether the session takes projects at all.
  virtual bool AcceptDatabase(String const& name) const = 0;
  virtual bool get_DatabaseExists(String const& name) const = 0;
  virtual bool get_IsDatabaseOpen(String const& name) const = 0;
  // The database's file on this machine; empty when there is none.
  virtual String get_DatabaseLocalPath(String const& name) const = 0;
  // The session's database object of that name (not yet open until
  // OpenDatabase or get_IsDatabaseOpen says so); null when the server has
  // no such database.
  virtual smart_ptr<zsql::I_SqlDatabase> get_SqlDatabase(String const& name) = 0;
  // Opens the database object on the server's file of that name and keeps
  // it as the session's database of that name.
  virtual void OpenDatabase(smart_ptr<I_Database> const& database, String const& name) = 0;
};

// The server session of the calling thread.
class HKR_EXPORT I_ClientContext : public I_Unknown {
 public:
  virtual smart_ptr<I_Connection> get_Connection() const = 0;
};

// Null outside a server session (see zclient::StServerSession).
HKR_EXPORT smart_ptr<I_ClientContext> GetClientContext();

namespace zclient {

// Starts the client library (idempotent): 1 when this call started it, 2
// when it ran already. The cache size is kept for the databases it opens.
HKR_EXPORT int ZelkorInitC(unsigned long cacheBytes);
HKR_EXPORT void ZelkorShutDownC();

// A connection object, not yet open; null for an empty host or an
// encoding other than "UTF-16". The options are kept; no network is
// involved, so the time-out is not used.
HKR_EXPORT smart_ptr<I_Connection> CreateConnection(String const& host, String const& user, String const& password,
                                                    String const& encoding, unsigned short port,
                                                    unsigned short timeoutSeconds, char const* options);
// A database object of the connection's server, not yet open: give it a
// location naming the database (hkr::Location) and open it. Null without a
// connection.
HKR_EXPORT smart_ptr<zsql::I_SqlDatabase> CreateSqlDatabase(smart_ptr<I_Connection> const& connection);
// The SQLite-based engine's database at a path of the server's folder.
HKR_EXPORT smart_ptr<zsql::I_SqliteDatabase> CreateSqliteDatabase(smart_ptr<I_Connection> const& connection,
                                                                  smart_ptr<I_Disk_Location> const& location,
                                                                  unsigned long busyTimeoutSeconds = 10,
                                                                  unsigned long statementCache = 50);

// The stand-in's server registry. Connections to host (compared without
// regard to case) and port are served from the folder's database files,
// for exactly this user and password (both empty: no login). Registering a
// host and port again replaces the entry.
HKR_EXPORT void RegisterServer(std::string const& host, unsigned short port, std::string const& folder,
                               std::string const& user, std::string const& password, bool useSSL = false);
HKR_EXPORT bool UnregisterServer(std::string const& host, unsigned short port);
HKR_EXPORT void UnregisterAllServers();

// Makes the connection the calling thread's server session for the scope:
// GetClientContext gives it until then. Scopes nest.
class HKR_EXPORT StServerSession {
 public:
  explicit StServerSession(smart_ptr<I_Connection> const& connection);
  ~StServerSession();
  StServerSession(StServerSession const&) = delete;
  StServerSession& operator=(StServerSession const&) = delete;

 private:
  smart_ptr<I_ClientContext> mPrevious;
};

}  // namespace zclient
}  // namespace hkr
