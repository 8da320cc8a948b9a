/*
 * Provides the client's entry points on top of zc::ConnectionImpl, which serves databases from
 * local folders. The database factories accept just that connection class and give each database a
 * resolver that asks the connection for a file path when it is called. Separately, a thread-local
 * pointer holds the calling thread's session: StServerSession swaps it for a scope and
 * GetClientContext reads it.
 */
#include "host/client/zcClient.h"

#include <atomic>

#include "host/client/zcConnection.h"
#include "host/kernel/zkSqlDatabaseImpl.h"
#include "host/kernel/zkSqliteImpl.h"
#include "host/shared/hkrRefCounted.h"

namespace hkr {
namespace {

class ClientContext final : public RefCounted<I_ClientContext> {
 public:
  explicit ClientContext(smart_ptr<I_Connection> connection) : mConnection(std::move(connection)) {}
  void* QueryInterface(unsigned int id) const override { return QuerySingleInterface(kIID_ClientContext, id); }
  smart_ptr<I_Connection> get_Connection() const override { return mConnection; }

 private:
  ~ClientContext() override = default;
  smart_ptr<I_Connection> mConnection;
};

thread_local smart_ptr<I_ClientContext> tSession;
std::atomic<bool> gClientStarted{false};

// A database of the connection's server: its location names the database.
zk::PathResolver ServerResolver(smart_ptr<I_Connection> const& connection) {
  // Both callers test this cast first, because the lambda uses impl unchecked. The captured
  // pointer keeps the connection alive as long as the resolver exists.
  smart_ptr<zc::ConnectionImpl> impl(dynamic_cast<zc::ConnectionImpl*>(connection.get()));
  return [impl](I_Disk_Location const* location, bool creating) {
    std::string name = location->get_File().get_PathUTF8();
    // A location without a file path falls back to its full path as the database name.
    if (name.empty()) name = location->get_FullPath().toUTF8();
    return impl->ResolveDatabase(name, creating);
  };
}

}  // namespace

smart_ptr<I_ClientContext> GetClientContext() { return tSession; }

namespace zclient {

// The atomic exchange lets just one of several simultaneous callers get 1; after ZelkorShutDownC
// the next call gets 1 again.
int ZelkorInitC(unsigned long) { return gClientStarted.exchange(true) ? 2 : 1; }
void ZelkorShutDownC() { gClientStarted = false; }

smart_ptr<I_Connection> CreateConnection(String const& host, String const& user, String const& password,
                                         String const& encoding, unsigned short port,
                                         unsigned short /*timeoutSeconds: a local folder has nothing to wait for*/,
                                         char const* options) {
  // The encoding is matched exactly, so "utf-16" also gives null.
  if (host.isEmpty() || encoding.toUTF8() != "UTF-16") return nullptr;
  return smart_ptr<I_Connection>(new zc::ConnectionImpl(host, user, password, port, options ? options : ""));
}

smart_ptr<zsql::I_SqlDatabase> CreateSqlDatabase(smart_ptr<I_Connection> const& connection) {
  if (!dynamic_cast<zc::ConnectionImpl*>(connection.get())) return nullptr;
  // Creating the resolver touches no file, so the connection may still be closed here; it must be
  // open once a name is resolved.
  return zk::CreateSqlDatabaseObject(zsql::kStorageTypeDisk, false, ServerResolver(connection));
}

smart_ptr<zsql::I_SqliteDatabase> CreateSqliteDatabase(smart_ptr<I_Connection> const& connection,
                                                       smart_ptr<I_Disk_Location> const& location,
                                                       unsigned long busyTimeoutSeconds, unsigned long statementCache) {
  if (!dynamic_cast<zc::ConnectionImpl*>(connection.get()) || !location) return nullptr;
  return zk::CreateSqliteDatabaseObject(location, busyTimeoutSeconds, statementCache, ServerResolver(connection));
}

// The old session is saved before the body replaces it. A null connection hides an outer session,
// so GetClientContext gives null within the scope.
StServerSession::StServerSession(smart_ptr<I_Connection> const& connection) : mPrevious(tSession) {
  tSession = connection ? smart_ptr<I_ClientContext>(new ClientContext(connection)) : smart_ptr<I_ClientContext>();
}

// Scopes must end in reverse order and on the thread that began them, since tSession is separate
// for each thread.
StServerSession::~StServerSession() { tSession = mPrevious; }

}  // namespace zclient
}  // namespace hkr
