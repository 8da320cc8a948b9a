// The SQL Server settings-file text built from a connection's host and
// port: either a refusal or a text whose lines are the fixed ones, so no
// input can add a setting. After two bytes of timeout, the host, and after
// its first 0xFF byte the port.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "data/ZCON_DataSource_MSSQL.h"
#include "fuzz/FuzzText.h"
#include "host/shared/hkrException.h"

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size) {
  if (size < 2) return 0;
  auto const timeout = static_cast<std::uint16_t>(data[0] | data[1] << 8);
  data += 2, size -= 2;
  auto const* split = static_cast<std::uint8_t const*>(std::memchr(data, 0xFF, size));
  std::size_t const hostSize = split ? static_cast<std::size_t>(split - data) : size;
  hkr::String const host(zrfuzz::WideText(data, hostSize));
  hkr::String const port(split ? zrfuzz::WideText(split + 1, size - hostSize - 1) : std::wstring());
  std::string text;
  try {
    text = hkr::zsql::MSSQLConfigText(host, port, timeout);
  } catch (hkr::xReportError const&) {
    return 0;
  }
  std::string const host8 = host.toUTF8();
  std::string const port8 = port.isEmpty() ? std::string("1433") : port.toUTF8();
  if (host8.empty() || host8.find_first_of("\r\n\t =[]#;") != std::string::npos ||
      port8.find_first_of("\r\n\t =[]#;") != std::string::npos)
    __builtin_trap();
  if (text.find("\n\thost = " + host8 + "\n\tport = " + port8 + "\n\tconnect timeout = " +
                std::to_string(timeout) + "\n") == std::string::npos)
    __builtin_trap();
  std::size_t lines = 0;
  for (char c : text) lines += c == '\n';
  if (lines != 11 || text.find('\r') != std::string::npos) __builtin_trap();
  return 0;
}
