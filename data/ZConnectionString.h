#pragma once

// Connection strings: a scheme ("sqlite://", "zserver://" ...) followed by
// a file path or a list of key=value pairs. The scheme picks the connector;
// the rest gives its arguments. Nothing here writes a connection string, or
// a password from one, into a log or an error text.
#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "LT/LExport.h"
#include "LT/LString.h"
#include "interfaces/I_DataSource.h"
#include "data/LConnectionParams.h"

namespace hkr {
namespace zsql {

// Keys are lower case. A key the string lacks reads as the empty text
// (ParamValue).
using ZConnectionParams = std::map<std::wstring, String>;

// When the string begins with the prefix: removes the prefix and returns
// true. Otherwise leaves it and returns false.
bool ExtractParamsIf(String& connection, String const& prefix);

// The key=value pairs of a key list. Keys are letters, digits and "_"
// (case-insensitive), separated by blanks, TABs, commas or semicolons; a
// value is a word or a single-quoted text with backslash escapes. Parsing
// stops, without an error, where no further pair can be read. Aliases:
// connect_timeout = timeout, db = dbname, pass and passw = password,
// pipe = socket.
LT_EXPORT ZConnectionParams ParseURL(String const& text);

// The value of the key, or the empty text.
LT_EXPORT String const& ParamValue(ZConnectionParams const& params, std::wstring const& key);

// Opens a tunnel with the settings and returns its local port on
// 127.0.0.1, or 0 when it failed; what went wrong goes to the callback
// (which may also be called later, from the tunnel's own thread). Blocks
// until the tunnel is ready or has failed.
using ZSSHErrorCallback = std::function<void(LT::LString const&)>;
using ZSSHTunnelOpener = std::function<unsigned int(LT::LConnectionParams const&, ZSSHErrorCallback const&)>;

// Installs the process-wide tunnel opener and returns the previous one; an
// empty opener restores the built-in one, the SSH tunnel of zsSSHManager.
ZSSHTunnelOpener SetSSHTunnelOpener(ZSSHTunnelOpener opener);

// When "ssh" is "true": opens a tunnel to "host" at "port" (defaultPort
// when absent) through "ssh_host" ("ssh_port", default 22) and points the
// map's "host" and "port" at the tunnel. The server's host key is checked
// against "ssh_host_key" (a SHA256 fingerprint) and/or "ssh_known_hosts"
// (a file), else the user's ~/.ssh/known_hosts; "timeout" (default 60)
// bounds each start-up step. A tunnel that fails throws xReportError
// 0x95509 "Connection failed" with the reason as second text; a port
// outside 1 to 65535 throws xReportError 0x95514.
void PrepareSSHTunnelIfNeed(ZConnectionParams& params, uint16_t defaultPort);

// The data source a connection string names. Schemes are tried in this
// order: "mssql://", "mysql://", "odbc://", "postgresql://", "sqlite://",
// "zelkor://", "zserver://", "zsqlite_local://", "zsqlite_server://". An
// unknown scheme throws xReportError 0x95508 with the scheme's text (empty
// without "://"); a port outside 1 to 65535 throws xReportError 0x95514. A
// "zserver://" or "zsqlite_server://" connection that fails in a
// server-mode project is served from the database of the same "dbname" in
// the calling thread's server session. Connector failures pass on
// unchanged.
LT_EXPORT smart_ptr<I_DataSource> CreateDataSourceForConnection(String const& connection, bool serverMode);

// The source above, queried with location 1, lock type 1 and direction 2.
// Null when the query gives no result set. The source has no parent report
// yet, so a query failure is thrown.
LT_EXPORT smart_ptr<I_DataSourceCursor> OpenConnectionCursor(String const& connection, String const& query,
                                                             smart_ptr<BindList> const& binds, bool serverMode);

}  // namespace zsql
}  // namespace hkr
