#pragma once

// Internal: the registry of local folders that stand in for servers, and
// where a database name of a server lies in its folder.

#include <optional>
#include <string>

namespace hkr::zc {

struct ServerEntry {
  std::string folder;
  std::string user;
  std::string password;
  bool useSSL = false;
};

std::optional<ServerEntry> FindServer(std::string const& host, unsigned short port);

// The file of a database name (or relative path) in the folder, with the
// database extension in force added when the name has none and only that
// file exists. An absolute path is taken only inside the folder. Names
// that climb out of the folder throw kClientErrorBadName.
std::string DatabasePath(std::string const& folder, std::string const& name);

// Compares secrets in time that does not depend on where they differ.
bool SecretsEqual(std::string const& a, std::string const& b);

}  // namespace hkr::zc
