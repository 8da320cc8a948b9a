/*
 * Turns a connection string into an open data source. The scheme prefix is cut off and picks the
 * connector; for most schemes the rest is parsed into a key map, from which the connector's
 * arguments are taken. Where a tunnel is supported it is opened between those two steps, because
 * it rewrites the map's host and port. The two host-server schemes can fall back to the calling
 * session's database when their factory throws. The only state that changes between calls is the
 * tunnel opener, guarded by its mutex.
 */
#include "data/ZConnectionString.h"

#include <memory>
#include <mutex>
#include <system_error>
#include <string>

#include "data/ZDataErrors.h"
#include "data/ZDataSourceFactories.h"
#include "data/zsSSHManager.h"
#include "host/client/zcClient.h"
#include "host/shared/hkrException.h"

namespace hkr {
namespace zsql {

namespace {

unsigned int const kErrUnknownScheme = 0x95508;
unsigned int const kErrTunnel = 0x95509;

// ------------------------------------------------------------ parsing

bool IsKeyChar(wchar_t c) {
  // Only the low byte is tested: U+0161 has the low byte 0x61, the code of "a", so it counts as a
  // key character and enters the key unchanged.
  unsigned const low = static_cast<unsigned>(c) & 0xFF;
  return (low >= 'a' && low <= 'z') || (low >= 'A' && low <= 'Z') || (low >= '0' && low <= '9') || low == '_';
}

bool IsSeparator(wchar_t c) { return c == L' ' || c == L'\t' || c == L',' || c == L';'; }

// Reads the key from [begin, end), where end is the position of the "=". Separators before the key
// are skipped and the first other character ends it, so "; Host =" gives "host" and "-a=" gives an
// empty key.
std::wstring ParseKey(std::wstring const& text, size_t begin, size_t end) {
  std::wstring key;
  for (size_t i = begin; i < end; ++i) {
    wchar_t const c = text[i];
    if (key.empty() && IsSeparator(c)) continue;
    if (!IsKeyChar(c)) break;
    // Only ASCII letters change case; the C library's lower-casing of other
    // characters is undefined for values past a byte.
    key += (c >= L'A' && c <= L'Z') ? wchar_t(c - L'A' + L'a') : c;
  }
  return key;
}

// True when a key and its "=" start at i: then the value before it is empty,
// and this pair is not swallowed as that value.
bool StartsPair(std::wstring const& text, size_t i) {
  // i may equal the text's size; then k stays at i and the answer is false.
  size_t k = i;
  while (k < text.size() && IsKeyChar(text[k])) ++k;
  return k > i && k < text.size() && text[k] == L'=';
}

wchar_t Unescape(wchar_t c) {
  switch (c) {
    case L'b':
      return 8;
    case L'f':
      return 12;
    case L'n':
      return 10;
    case L'r':
      return 13;
    case L't':
      return 9;
    default:
      return c;
  }
}

// Returns a reference to the argument itself when there is no alias, so the result must not
// outlive the key passed in.
std::wstring const& Alias(std::wstring const& key) {
  static std::map<std::wstring, std::wstring> const aliases = {{L"connect_timeout", L"timeout"},
                                                               {L"db", L"dbname"},
                                                               {L"pass", L"password"},
                                                               {L"passw", L"password"},
                                                               {L"pipe", L"socket"}};
  auto const it = aliases.find(key);
  return it == aliases.end() ? key : it->second;
}

// ------------------------------------------------------------ arguments

bool Has(ZConnectionParams const& params, wchar_t const* key) { return params.count(key) != 0; }

// A port key as the connector gets it. The key holds a number of 1 to
// 65535; anything else is refused rather than wrapped to another port.
uint16_t PortOf(String const& text) {
  int const port = text.parseInt();
  // Checked before the cast: 70000 would otherwise become port 4464.
  if (port < 1 || port > 65535)
    throw xReportError(kErrConnector, String("Invalid port \"") + text + String("\" in the connection string"));
  return static_cast<uint16_t>(port);
}

// The fallback is for an absent key only; a key that is present with an empty value still goes
// through PortOf.
uint16_t PortArg(ZConnectionParams const& params, wchar_t const* key, uint16_t fallback) {
  return Has(params, key) ? PortOf(ParamValue(params, key)) : fallback;
}

// Time-outs past the 16-bit range keep their largest value instead of
// wrapping to a short one.
uint16_t TimeoutArg(ZConnectionParams const& params, uint16_t fallback) {
  if (!Has(params, L"timeout")) return fallback;
  int const seconds = ParamValue(params, L"timeout").parseInt();
  return static_cast<uint16_t>(seconds < 0 ? 0 : seconds > 65535 ? 65535 : seconds);
}

// The options of the host-server schemes: null when missing or empty.
struct OptionsArg {
  explicit OptionsArg(ZConnectionParams const& params) : text(ParamValue(params, L"options").toUTF8()) {}
  // The pointer leads into this object's text, so the object has to live until the factory call is
  // over.
  char const* get() const { return text.empty() ? nullptr : text.c_str(); }
  std::string text;
};

bool IsTrue(String const& value) { return value == String("true"); }

// The text before "://" when it reads as a scheme name; anything else could
// be part of a key list, passwords included, and is not repeated.
String SchemeText(String const& connection) {
  std::wstring const text = connection.toWString();
  size_t const end = text.find(L"://");
  if (end == std::wstring::npos) return String();
  std::wstring const scheme = text.substr(0, end);
  for (wchar_t c : scheme) {
    bool const ok = (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || (c >= L'0' && c <= L'9') ||
                    c == L'_' || c == L'+' || c == L'-' || c == L'.';
    if (!ok) return String();
  }
  return String(scheme);
}

// The PostgreSQL connector's own names for the time-out and the socket
// folder; the SSH keys are no connection parameters of its own.
void PreparePostgreParams(ZConnectionParams& params) {
  auto rename = [&params](wchar_t const* from, wchar_t const* to) {
    auto const it = params.find(from);
    if (it == params.end()) return;
    // Copied before the erase, which destroys the map's own value.
    String const value = it->second;
    params.erase(it);
    params[to] = value;
  };
  rename(L"timeout", L"connect_timeout");
  // Replaces a host already in the map. libpq takes a host that starts with a slash as the folder
  // of a Unix socket.
  rename(L"socket", L"host");
  // The whole map goes on to the connector, and libpq refuses parameter names it does not know.
  for (wchar_t const* key :
       {L"ssh", L"ssh_host", L"ssh_port", L"ssh_user", L"ssh_password", L"ssh_passphrase", L"ssh_key_path",
        L"ssh_host_key", L"ssh_known_hosts"})
    params.erase(key);
  // Called for its check alone; the port travels on as text.
  if (Has(params, L"port")) PortOf(ParamValue(params, L"port"));
}

// ------------------------------------------------------------ tunnels

std::mutex gTunnelMutex;
// Empty means the built-in tunnel of zsSSHManager. Read and written under gTunnelMutex only.
ZSSHTunnelOpener gTunnelOpener;

unsigned int OpenTunnel(LT::LConnectionParams const& settings, ZSSHErrorCallback const& onError) {
  ZSSHTunnelOpener opener;
  {
    std::lock_guard<std::mutex> lock(gTunnelMutex);
    // Copied under the lock and called outside it: opening a tunnel blocks, and SetSSHTunnelOpener
    // must not wait for that. The copy also stays valid when the opener is replaced meanwhile.
    opener = gTunnelOpener;
  }
  if (opener) return opener(settings, onError);
  try {
    // A thread that cannot start is turned into the same result as any failed tunnel, a 0 with a
    // message, so the caller has one failure path.
    return zsSSHManager::Instance().CreateSSHTunnel(settings, onError);
  } catch (std::system_error const&) {
    onError(L"The SSH tunnel's thread could not be started");
    return 0;
  }
}

LT::LString Wide(String const& text) { return LT::LString(text.toWString()); }

// The tunnel's account of a failure, on one line. It may still be written
// to from the tunnel's thread after the caller has read it.
struct TunnelErrors {
  std::mutex mutex;
  LT::LString text;

  String OneLine() {
    std::lock_guard<std::mutex> lock(mutex);
    std::wstring line;
    for (wchar_t c : text) {
      bool const blank = c == L'\n' || c == L'\r' || c == L'\t';
      // Line breaks and TABs become one blank, and none at the start: "a\r\n\tb" gives "a b".
      // Ordinary blanks are kept as they are.
      if (blank && (line.empty() || line.back() == L' ')) continue;
      line += blank ? L' ' : c;
    }
    while (!line.empty() && line.back() == L' ') line.pop_back();
    return String(line);
  }
};

// ------------------------------------------------------------ server fallback

smart_ptr<I_Connection> SessionConnection() {
  smart_ptr<I_ClientContext> const context = GetClientContext();
  return context ? context->get_Connection() : smart_ptr<I_Connection>();
}

smart_ptr<I_DataSource> ZelkorFromSession(I_Connection& connection, String const& name) {
  if (!connection.get_DatabaseExists(name)) throw xOSFileError(kErrNotOpen, name);
  smart_ptr<I_SqlDatabase> database = connection.get_SqlDatabase(name);
  // A database that exists but is not open is opened first, and its object is then fetched again
  // so that the source gets the one valid after opening.
  if (database && !connection.get_IsDatabaseOpen(name)) {
    connection.OpenDatabase(database->get_Database(), name);
    database = connection.get_SqlDatabase(name);
  }
  return Create_DataSource_Zelkor(database);
}

// Goes to the database's file through the local connector, not through a server connection.
smart_ptr<I_DataSource> ZSQLiteFromSession(I_Connection& connection, String const& name) {
  return Create_DataSource_zSQLite_local(connection.get_DatabaseLocalPath(name));
}

// The factory, or on its failure, in a server-mode project with a session,
// the session's database of that name.
template <class Factory, class Fallback>
smart_ptr<I_DataSource> WithServerFallback(bool serverMode, String const& name, Factory factory,
                                           Fallback fallback) {
  try {
    return factory();
  } catch (...) {
    smart_ptr<I_Connection> const connection = serverMode ? SessionConnection() : smart_ptr<I_Connection>();
    // Without a session the factory's own exception goes on unchanged. With one it is dropped, and
    // an error from the fallback takes its place.
    if (!connection) throw;
    return fallback(*connection, name);
  }
}

using ServerFactory = smart_ptr<I_DataSource> (*)(String const& host, String const& user, String const& password,
                                                  String const& name, uint16_t port, uint16_t timeout,
                                                  char const* options, bool useSSL);
using SessionFallback = smart_ptr<I_DataSource> (*)(I_Connection& connection, String const& name);

// A source on one of the host's servers from the URL's keys: host, user,
// password, dbname, the port (its default by ssl), the time-out (default
// 300) and options, through an SSH tunnel when asked.
smart_ptr<I_DataSource> ServerSource(String const& url, uint16_t plainPort, uint16_t sslPort, bool serverMode,
                                     ServerFactory factory, SessionFallback fallback) {
  ZConnectionParams params = ParseURL(url);
  bool const ssl = IsTrue(ParamValue(params, L"ssl"));
  uint16_t const defaultPort = ssl ? sslPort : plainPort;
  // Must come before the port is read, since it stores the tunnel's local port in the map. Tunnel
  // and port errors are thrown outside WithServerFallback and so do not lead to the session's
  // database.
  PrepareSSHTunnelIfNeed(params, defaultPort);
  uint16_t const port = PortArg(params, L"port", defaultPort);
  uint16_t const timeout = TimeoutArg(params, 300);
  OptionsArg const options(params);
  // A reference into the map or to the shared empty text; params must not change from here on.
  String const& name = ParamValue(params, L"dbname");
  return WithServerFallback(
      serverMode, name,
      [&] {
        return factory(ParamValue(params, L"host"), ParamValue(params, L"user"), ParamValue(params, L"password"),
                       name, port, timeout, options.get(), ssl);
      },
      fallback);
}

}  // namespace

// ------------------------------------------------------------ public

bool ExtractParamsIf(String& connection, String const& prefix) {
  if (!connection.startsWith(prefix)) return false;
  connection = String(connection.toU16String().substr(prefix.length()));
  return true;
}

// The reference is valid as long as the map keeps that entry. Aliases are not resolved here: after
// ParseURL a "pass" is found under "password" only.
String const& ParamValue(ZConnectionParams const& params, std::wstring const& key) {
  auto const it = params.find(key);
  return it == params.end() ? String::Empty() : it->second;
}

ZConnectionParams ParseURL(String const& input) {
  ZConnectionParams params;
  std::wstring const text = input.toWString();
  // One pass: pos only moves forward.
  size_t pos = 0;
  // Each round reads one pair. "db='a b';port=1" first gives dbname "a b" and stops after the
  // closing quote; the next round skips the ";" in ParseKey and gives port "1".
  for (;;) {
    size_t const equals = text.find(L'=', pos);
    if (equals == std::wstring::npos) return params;
    std::wstring const key = ParseKey(text, pos, equals);
    pos = equals + 1;

    std::wstring value;
    // started: the value has begun, so blanks before it are over. got: something was read that
    // counts as a value. closed: a closing quote was met, which makes even '' a value.
    bool escaped = false, quoted = false, started = false, got = false, closed = false;
    size_t next = pos;  // where the next pair starts
    for (size_t i = pos; i < text.size(); ++i) {
      wchar_t const c = text[i];
      // An empty value ends at a separator; the pair after it stays its own.
      if (!started && (c == L',' || c == L';' || ((c == L' ' || c == L'\t') && StartsPair(text, i + 1)))) {
        // Marks the empty value as read, so that "host=,user=sa" stores an empty host and goes on
        // with user instead of ending the parse.
        got = true;
        next = i + 1;
        break;
      }
      // A quote inside a word opens a quoted part without ending the value, and the next unescaped
      // quote ends it: abc'de f' gives "abcde f".
      if (c == L'\'' && !escaped) {
        if (quoted && started) {
          closed = true;
          next = i + 1;
          break;
        }
        quoted = true;
        started = true;
        continue;
      }
      // Backslashes escape inside quotes only; in a bare word, such as a Windows path, they are
      // plain characters.
      if (quoted && c == L'\\' && !escaped) {
        escaped = true;
        continue;
      }
      if (escaped) {
        value += Unescape(c);
        escaped = false;
      } else if (!started && (c == L' ' || c == L'\t')) {
        continue;
      } else if (started && !quoted && IsSeparator(c)) {
        // next already points at this separator, and ParseKey skips it. An "=" is no separator, so
        // "password=a=b" gives "a=b".
        break;
      } else {
        value += c;
        started = true;
      }
      got = true;
      next = i + 1;
    }
    // Reached at the end of the text with nothing but blanks or a lone opening quote after the
    // "="; the key is then left out of the map.
    if (!got && !closed) return params;
    pos = next;
    // A later pair replaces an earlier one, also across aliases: "db=x dbname=y" leaves dbname
    // "y".
    params[Alias(key)] = String(value);
  }
}

ZSSHTunnelOpener SetSSHTunnelOpener(ZSSHTunnelOpener opener) {
  std::lock_guard<std::mutex> lock(gTunnelMutex);
  ZSSHTunnelOpener previous = std::move(gTunnelOpener);
  gTunnelOpener = std::move(opener);
  return previous;
}

// Call it once per map: "ssh" stays "true", so a second call would take the first tunnel's local
// end for the remote server.
void PrepareSSHTunnelIfNeed(ZConnectionParams& params, uint16_t defaultPort) {
  if (!IsTrue(ParamValue(params, L"ssh"))) return;
  LT::LConnectionParams settings;
  settings.mKind = 1;
  settings.mEnabled = true;
  // The remote end is read here, before host and port are overwritten below.
  settings.mRemotePort = PortArg(params, L"port", defaultPort);
  settings.mRemoteHost = Wide(ParamValue(params, L"host"));
  settings.mSSHHost = Wide(ParamValue(params, L"ssh_host"));
  settings.mSSHPort = PortArg(params, L"ssh_port", 22);
  settings.mSSHUser = Wide(ParamValue(params, L"ssh_user"));
  settings.mSSHPassphrase = Wide(ParamValue(params, L"ssh_passphrase"));
  settings.mSSHPassword = Wide(ParamValue(params, L"ssh_password"));
  settings.mSSHKeyPath = Wide(ParamValue(params, L"ssh_key_path"));
  settings.mKeepAlive = true;
  settings.mSSHHostKey = Wide(ParamValue(params, L"ssh_host_key"));
  settings.mSSHKnownHosts = Wide(ParamValue(params, L"ssh_known_hosts"));
  settings.mTimeoutSeconds = TimeoutArg(params, 60);
  // Shared with the callback, because the tunnel's thread may still report after this function has
  // returned or thrown.
  auto const errors = std::make_shared<TunnelErrors>();
  unsigned int const localPort = OpenTunnel(settings, [errors](LT::LString const& text) {
    std::lock_guard<std::mutex> lock(errors->mutex);
    errors->text += text;
  });
  if (localPort == 0) throw xReportError(kErrTunnel, String("Connection failed"), errors->OneLine());
  params[L"host"] = String("127.0.0.1");
  // Stored as text like every other value, so PortArg and PortOf read it back as if the string had
  // named it.
  params[L"port"] = String(std::to_string(localPort).c_str());
}

smart_ptr<I_DataSource> CreateDataSourceForConnection(String const& connection, bool serverMode) {
  String rest = connection;

  // A prefix that does not match leaves rest untouched for the next test. No prefix is the start
  // of another, so the order of the tests does not change the result.
  if (ExtractParamsIf(rest, String("mssql://"))) {
    ZConnectionParams params = ParseURL(rest);
    PrepareSSHTunnelIfNeed(params, 1433);
    // The port goes on as text (empty: the connector's 1433), checked here.
    if (Has(params, L"port")) PortOf(ParamValue(params, L"port"));
    return Create_DataSource_MSSQL(ParamValue(params, L"host"), ParamValue(params, L"user"),
                                   ParamValue(params, L"password"), ParamValue(params, L"dbname"),
                                   ParamValue(params, L"port"), TimeoutArg(params, 60));
  }
  if (ExtractParamsIf(rest, String("mysql://"))) {
    ZConnectionParams params = ParseURL(rest);
    PrepareSSHTunnelIfNeed(params, 3306);
    return Create_DataSource_MySQL(ParamValue(params, L"host"), ParamValue(params, L"user"),
                                   ParamValue(params, L"password"), ParamValue(params, L"dbname"),
                                   PortArg(params, L"port", 3306), ParamValue(params, L"socket"),
                                   TimeoutArg(params, 60));
  }
  // No tunnel for this scheme: any SSH keys in the string are parsed but not used.
  if (ExtractParamsIf(rest, String("odbc://"))) {
    ZConnectionParams const params = ParseURL(rest);
    return Create_DataSource_ODBC(ParamValue(params, L"dsn"), ParamValue(params, L"user"),
                                  ParamValue(params, L"password"));
  }
  if (ExtractParamsIf(rest, String("postgresql://"))) {
    ZConnectionParams params = ParseURL(rest);
    // Has to run before PreparePostgreParams, which renames "timeout" and erases the SSH keys that
    // the tunnel reads.
    PrepareSSHTunnelIfNeed(params, 5432);
    PreparePostgreParams(params);
    return Create_DataSource_Postgre(params);
  }
  // The rest is handed over whole and not parsed, so blanks, commas and "=" in a path survive.
  if (ExtractParamsIf(rest, String("sqlite://"))) return Create_DataSource_SQLite(rest);
  if (ExtractParamsIf(rest, String("zelkor://"))) return Create_DataSource_Zelkor(rest);
  // The ServerFactory type picks the overload of Create_DataSource_Zelkor that takes host and
  // port. The default port is 15432, or 15434 when ssl is "true".
  if (ExtractParamsIf(rest, String("zserver://")))
    return ServerSource(rest, 15432, 15434, serverMode, &Create_DataSource_Zelkor, &ZelkorFromSession);
  if (ExtractParamsIf(rest, String("zsqlite_local://"))) return Create_DataSource_zSQLite_local(rest);
  if (ExtractParamsIf(rest, String("zsqlite_server://")))
    return ServerSource(rest, 15532, 15534, serverMode, &Create_DataSource_zSQLite_server, &ZSQLiteFromSession);
  throw xReportError(kErrUnknownScheme, SchemeText(connection));
}

smart_ptr<I_DataSourceCursor> OpenConnectionCursor(String const& connection, String const& query,
                                                   smart_ptr<BindList> const& binds, bool serverMode) {
  // This reference ends with the function, so a cursor that still needs its source must hold one
  // itself, as ZCON_DataSource_ZelkorCursor does.
  smart_ptr<I_DataSource> const source = CreateDataSourceForConnection(connection, serverMode);
  return source->SqlSelect(query, ECursorLocation(1), ELockType(1), ECursorDirection(2), binds);
}

}  // namespace zsql
}  // namespace hkr
