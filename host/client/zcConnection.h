#pragma once

// Internal: a connection to a registered server folder.

#include <map>
#include <mutex>
#include <string>

#include "host/client/zcClient.h"
#include "host/shared/hkrRefCounted.h"

namespace hkr::zc {

class ConnectionImpl final : public RefCounted<I_Connection> {
 public:
  ConnectionImpl(String host, String user, String password, unsigned short port, std::string options);

  void* QueryInterface(unsigned int id) const override;

  void Open() override;
  void Close(bool closeDatabases = true) override;
  bool get_IsOpen() const override;
  void put_UseSSL(bool useSSL) override;
  bool get_UseSSL() const override;
  String get_HostName() const override { return mHost; }
  unsigned short get_Port() const override { return mPort; }
  String get_UserName() const override { return mUser; }

  bool AcceptDatabase(String const& name) const override;
  bool get_DatabaseExists(String const& name) const override;
  bool get_IsDatabaseOpen(String const& name) const override;
  String get_DatabaseLocalPath(String const& name) const override;
  smart_ptr<zsql::I_SqlDatabase> get_SqlDatabase(String const& name) override;
  void OpenDatabase(smart_ptr<I_Database> const& database, String const& name) override;

  // The file of a database of the server; the connection must be open.
  // Without `creating`, a missing database throws kClientErrorNoDatabase.
  std::string ResolveDatabase(std::string const& name, bool creating) const;

 private:
  ~ConnectionImpl() override;
  std::string Describe() const;

  mutable std::recursive_mutex mMutex;
  String mHost, mUser, mPassword;
  unsigned short mPort;
  std::string mOptions;
  bool mUseSSL = false;
  bool mOpen = false;
  std::string mFolder;
  // The session's databases by file.
  std::map<std::string, smart_ptr<zsql::I_SqlDatabase>> mSession;
};

}  // namespace hkr::zc
