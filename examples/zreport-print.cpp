// zreport-print: prints a report to a file, either a report of a project
// asked for by name, or a layout file over an SQLite database.
//
// A small host program: it does what an application embedding the engine
// does, in the same order - starts the kernel, opens the project, asks it
// for the report by name with a connection string (or opens a data source,
// runs the query and creates the report over the cursor), asks the report
// for output, releases everything and stops the kernel - and nothing more.
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "data/ZDataSourceFactories.h"
#include "data/ZDeferredCursor.h"
#include "data/project/ZReportFactory.h"
#include "data/project/ZReportInit.h"
#include "examples/ExampleFiles.h"
#include "host/shared/hkrDiskLocation.h"
#include "host/shared/hkrException.h"
#include "host/shared/hkrSmartPtr.h"
#include "host/shared/hkrString.h"
#include "interfaces/I_ZReportEx.h"

namespace {

using example::FileExists;
using example::ReadTextFile;

// Exit codes.
constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;  // the report could not be made or printed
constexpr int kExitUsage = 2;   // bad command line
constexpr int kExitStopped = 3; // written, but the report stopped early: pages are missing
constexpr int kExitLogged = 4;  // written, but the report logged errors: the output may be wrong

// The report's log entry when it stopped making pages before the data's end.
constexpr char kStoppedEntry[] = "Page generation stopped: ";

// What MakeNewReport throws for a name that is not in the project, and
// the library for a connection string whose scheme it does not know.
constexpr unsigned kNoSuchReport = 0x95501;
constexpr unsigned kUnknownScheme = 0x95508;

// The connection strings the library takes, in the order it tries them:
// a scheme followed by a file path or by key=value pairs.
struct Scheme {
  char const* prefix;
  bool keyList;
  char const* what;
  char const* example;
};

Scheme const kSchemes[] = {
    {"mssql://", true, "SQL Server", "mssql://host=db.example.org port=1433 dbname=shop user=me password=secret"},
    {"mysql://", true, "MySQL or MariaDB (socket=PATH for a local server)",
     "mysql://host=127.0.0.1 port=3306 dbname=shop user=me password=secret"},
    {"odbc://", true, "an ODBC data source", "odbc://dsn=Shop user=me password=secret"},
    {"postgresql://", true, "PostgreSQL (other keys go to libpq as they are)",
     "postgresql://host=127.0.0.1 port=5432 dbname=shop user=me password=secret"},
    {"sqlite://", false, "an SQLite database file", "sqlite:///data/shop.db"},
    {"zelkor://", false, "a database file of the host's kernel", "zelkor:///data/shop.db"},
    {"zserver://", true, "a database on the host's server (ssl=true: port 15434)",
     "zserver://host=db.example.org port=15432 dbname=shop user=me password=secret"},
    {"zsqlite_local://", false, "a database file of the host's SQLite-based engine",
     "zsqlite_local:///data/shop.db"},
    {"zsqlite_server://", true, "the host's SQLite-based server (ssl=true: port 15534)",
     "zsqlite_server://host=db.example.org port=15532 dbname=shop user=me password=secret"},
};

char const kUsageHead[] =
    "Usage: zreport-print --project FILE --report NAME --connection STRING\n"
    "                     --out FILE [options]\n"
    "       zreport-print --db FILE --layout FILE (--query SQL | --query-file FILE)\n"
    "                     --out FILE [options]\n"
    "\n"
    "Prints a report of a project, or a report layout over an SQLite database,\n"
    "to one output file.\n"
    "\n"
    "  -P, --project FILE     report project (.zsp) that holds the report\n"
    "  -r, --report NAME      the report's name in the project\n"
    "  -c, --connection STR   where the report's data is (forms below)\n"
    "  -d, --db FILE          SQLite database the layout reads, opened read-only\n"
    "      --writable         let the query change the --db database\n"
    "  -l, --layout FILE      report layout (XML)\n"
    "  -q, --query SQL        the report's query; with --project it replaces the\n"
    "                         query the report names\n"
    "      --query-file FILE  read the query from a file\n"
    "  -o, --out FILE         file to write; \"-\" is standard output (give --type)\n"
    "  -t, --type TYPE        pdf, ps, svg, html, png, jpeg, tiff, bmp or record\n"
    "                         (recorded drawing); default: from the --out extension\n"
    "  -p, --pages RANGE      pages to print, counted from 1: N, A-B, A- (to the\n"
    "                         end) or all (default). SVG and the images hold one\n"
    "                         page: the first of the range\n"
    "  -z, --zoom PERCENT     preview zoom, 1 to 400 (default 100): the pixel size\n"
    "                         of images, SVG, HTML and the recorded drawing\n"
    "      --landscape        turn the paper\n"
    "      --log              write the report's log to standard error\n"
    "  -h, --help             show this text\n"
    "Long options also take their value after \"=\": --out=stock.pdf.\n"
    "\n"
    "Connection strings: a scheme, then a file path or key=value pairs separated\n"
    "by blanks, commas or semicolons (quote a value with blanks: password='a b';\n"
    "timeout=SECONDS bounds connecting). Not a URL: host:port/name is not read.\n";

char const kUsageTail[] =
    "\n"
    "Through an SSH tunnel (postgresql, mysql, mssql, zserver, zsqlite_server):\n"
    "add ssh=true ssh_host=HOST [ssh_port=22] ssh_user=NAME and ssh_password=TEXT\n"
    "or ssh_key_path=FILE [ssh_passphrase=TEXT]; the server's key is checked\n"
    "against ssh_host_key=SHA256:... and/or ssh_known_hosts=FILE, else\n"
    "~/.ssh/known_hosts. For example\n"
    "  postgresql://host=10.0.0.5 dbname=shop user=me password=secret ssh=true\n"
    "    ssh_host=gate.example.org ssh_user=me ssh_key_path=/home/me/.ssh/id_ed25519\n"
    "\n"
    "Exit status: 0 printed; 1 the report could not be made or printed; 2 bad\n"
    "command line; 3 printed, but the report stopped early (for example at its\n"
    "page limit), so pages are missing; 4 printed, but the report logged errors\n"
    "(shown on standard error), so the output may be incomplete or wrong.\n"
    "\n"
    "Examples:\n"
    "  zreport-print -P shop.zsp -r 'Stock list' -c sqlite://shop.db -o stock.pdf\n"
    "  zreport-print -d shop.db -l stock.xml -q 'SELECT * FROM products' -o stock.pdf\n"
    "  zreport-print -d shop.db -l stock.xml --query-file stock.sql -t png -p 2 -o - >p2.png\n";

void ShowUsage() {
  std::cout << kUsageHead;
  for (Scheme const& scheme : kSchemes) {
    std::string const form = std::string(scheme.prefix) + (scheme.keyList ? "KEYS" : "PATH");
    std::cout << "  " << form << std::string(form.size() < 24 ? 24 - form.size() : 1, ' ') << scheme.what << "\n"
              << "      " << scheme.example << "\n";
  }
  std::cout << kUsageTail;
}

struct PrintType {
  char const* name;
  char const* label;
  hkr::ReportPrintType type;
  std::vector<char const*> extensions;
  bool onePage;
};

std::vector<PrintType> const kTypes = {
    {"pdf", "PDF", hkr::kPrintPDF, {".pdf"}, false},
    {"ps", "PostScript", hkr::kPrintPostscript, {".ps"}, false},
    {"svg", "SVG", hkr::kPrintSVG, {".svg"}, true},
    {"html", "HTML", hkr::kPrintHTML, {".html", ".htm"}, false},
    {"png", "PNG", hkr::kPrintPNG, {".png"}, true},
    {"jpeg", "JPEG", hkr::kPrintJPEG, {".jpg", ".jpeg"}, true},
    {"tiff", "TIFF", hkr::kPrintTIFF, {".tif", ".tiff"}, true},
    {"bmp", "BMP", hkr::kPrintBMP, {".bmp"}, true},
    {"record", "recorded drawing", hkr::kPrintMetaFile, {".rec", ".txt"}, false},
};

struct Options {
  std::string project, report, connection;
  std::string db, layout, query, queryFile, out, type;
  unsigned first = 0, last = 0;  // 0: from the start / to the end
  unsigned zoom = 100;
  bool landscape = false;
  bool log = false;
  bool writable = false;
  bool ToStandardOutput() const { return out == "-"; }
};

class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

std::string Lower(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

bool EndsWith(std::string const& text, std::string const& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

unsigned ParseNumber(std::string const& text, char const* what, unsigned low, unsigned high) {
  char* end = nullptr;
  errno = 0;
  unsigned long value = std::strtoul(text.c_str(), &end, 10);
  if (text.empty() || text[0] == '-' || *end != '\0' || errno == ERANGE || value < low || value > high)
    throw UsageError(std::string(what) + " must be a number from " + std::to_string(low) + " to " +
                     std::to_string(high) + ", not \"" + text + "\"");
  return static_cast<unsigned>(value);
}

// "N", "A-B", "A-" (to the end) or "all".
void ParsePages(std::string const& text, Options& options) {
  if (text == "all") return;
  constexpr unsigned kMaxPage = 1000000;
  auto const fail = [&](char const* why) {
    return UsageError("--pages \"" + text + "\": " + why + "; give N, A-B, A- (to the end) or all");
  };
  auto const page = [&](std::string const& number) {
    if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos) {
      if (!number.empty() && number[0] == '-') throw fail("pages count from 1, not below");
      throw fail("not a page number");
    }
    std::size_t const lead = number.find_first_not_of('0');
    if (lead == std::string::npos) throw fail("pages count from 1, not from 0");
    if (number.size() - lead > 7 || std::stoul(number) > kMaxPage)
      throw fail("past the last page this tool prints (1000000)");
    return static_cast<unsigned>(std::stoul(number));
  };
  if (!text.empty() && text[0] == '-') throw fail("pages count from 1, not below");
  std::size_t const dash = text.find('-');
  options.first = page(text.substr(0, dash));
  if (dash == std::string::npos)
    options.last = options.first;
  else
    options.last = dash + 1 == text.size() ? 0 : page(text.substr(dash + 1));
  if (options.last != 0 && options.last < options.first) throw fail("the last page comes before the first");
}

// True when the text after a key-list scheme is a key=value list: its first
// key, then "=". A URL (host:port/name, user:password@host) has no key.
bool IsKeyList(std::string const& rest) {
  std::size_t i = rest.find_first_not_of(" \t,;");
  if (i == std::string::npos) return true;  // no keys: the connector's defaults
  std::size_t const key = i;
  while (i < rest.size() && (std::isalnum(static_cast<unsigned char>(rest[i])) || rest[i] == '_')) ++i;
  if (i == key) return false;
  i = rest.find_first_not_of(" \t", i);
  return i != std::string::npos && rest[i] == '=';
}

// A key-list scheme followed by a URL would reach the connector as no keys
// at all; name the form to use instead (without echoing the string, which
// may hold a password).
void CheckConnection(std::string const& connection) {
  for (Scheme const& scheme : kSchemes) {
    if (connection.rfind(scheme.prefix, 0) != 0) continue;
    if (scheme.keyList && !IsKeyList(connection.substr(std::strlen(scheme.prefix))))
      throw UsageError(std::string("--connection: ") + scheme.prefix +
                       " takes key=value pairs, not a URL; for example " + scheme.example);
    return;
  }
}

// False for --help.
bool ParseArguments(int argc, char** argv, Options& options) {
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    // --name=value is --name value.
    std::string attached;
    bool hasAttached = false;
    if (arg.rfind("--", 0) == 0) {
      std::size_t const equals = arg.find('=');
      if (equals != std::string::npos) {
        attached = arg.substr(equals + 1);
        hasAttached = true;
        arg.erase(equals);
      }
    }
    auto const value = [&]() -> std::string {
      if (hasAttached) {
        if (attached.empty()) throw UsageError(arg + " needs a value");
        return attached;
      }
      if (i + 1 >= argc) throw UsageError(arg + " needs a value");
      return argv[++i];
    };
    auto const flag = [&] {
      if (hasAttached) throw UsageError(arg + " takes no value");
      return true;
    };
    if (arg == "-h" || arg == "--help") {
      flag();
      return false;
    }
    if (arg == "-P" || arg == "--project") options.project = value();
    else if (arg == "-r" || arg == "--report") options.report = value();
    else if (arg == "-c" || arg == "--connection") options.connection = value();
    else if (arg == "-d" || arg == "--db") options.db = value();
    else if (arg == "-l" || arg == "--layout") options.layout = value();
    else if (arg == "-q" || arg == "--query") options.query = value();
    else if (arg == "--query-file") options.queryFile = value();
    else if (arg == "-o" || arg == "--out") options.out = value();
    else if (arg == "-t" || arg == "--type") options.type = Lower(value());
    else if (arg == "-p" || arg == "--pages") ParsePages(value(), options);
    else if (arg == "-z" || arg == "--zoom") options.zoom = ParseNumber(value(), "--zoom", 1, 400);
    else if (arg == "--landscape") options.landscape = flag();
    else if (arg == "--log") options.log = flag();
    else if (arg == "--writable") options.writable = flag();
    else throw UsageError("unknown option \"" + arg + "\"");
  }
  if (options.project.empty() && options.report.empty() && options.connection.empty() && options.db.empty() &&
      options.layout.empty())
    throw UsageError("give --project, --report and --connection, or --db and --layout");
  if (!options.query.empty() && !options.queryFile.empty())
    throw UsageError("give only one of --query and --query-file");
  if (!options.project.empty() || !options.report.empty() || !options.connection.empty()) {
    if (!options.db.empty() || !options.layout.empty())
      throw UsageError("--db and --layout do not go with --project: the project holds the layout, "
                       "--connection names the data");
    if (options.project.empty()) throw UsageError("--project is missing");
    if (options.report.empty()) throw UsageError("--report is missing");
    if (options.connection.empty()) throw UsageError("--connection is missing");
    if (options.writable) throw UsageError("--writable goes with --db");
    CheckConnection(options.connection);
  } else {
    if (options.db.empty()) throw UsageError("--db is missing");
    if (options.layout.empty()) throw UsageError("--layout is missing");
    if (options.query.empty() && options.queryFile.empty()) throw UsageError("give one of --query and --query-file");
  }
  if (options.out.empty()) throw UsageError("--out is missing");
  return true;
}

PrintType const& ChooseType(Options const& options) {
  if (!options.type.empty()) {
    for (PrintType const& t : kTypes)
      if (options.type == t.name || (options.type == "jpg" && std::strcmp(t.name, "jpeg") == 0) ||
          (options.type == "tif" && std::strcmp(t.name, "tiff") == 0))
        return t;
    throw UsageError("unknown --type \"" + options.type + "\"");
  }
  if (options.ToStandardOutput()) throw UsageError("--out - writes to standard output: give --type");
  std::string const out = Lower(options.out);
  for (PrintType const& t : kTypes)
    for (char const* extension : t.extensions)
      if (EndsWith(out, extension)) return t;
  throw UsageError("cannot tell the output type from \"" + options.out + "\": give --type");
}

struct LogErrors {
  bool any = false;      // the log holds an error entry
  bool stopped = false;  // one says page generation stopped early
};

// Error entries ("!") always, once each with their count; the whole log on
// request.
LogErrors ShowLog(hkr::zsql::I_ZReportEx& report, bool all) {
  std::istringstream lines(report.get_Logs().toUTF8());
  std::vector<std::pair<std::string, int>> errors;
  LogErrors found;
  for (std::string line; std::getline(lines, line);) {
    bool const error = !line.empty() && line[0] == '!';
    if (error) found.any = true;
    if (error && line.find(kStoppedEntry) != std::string::npos) found.stopped = true;
    if (all) std::cerr << line << "\n";
    if (all || !error) continue;
    auto seen = std::find_if(errors.begin(), errors.end(), [&](auto const& e) { return e.first == line; });
    if (seen == errors.end())
      errors.emplace_back(line, 1);
    else
      ++seen->second;
  }
  for (auto const& [line, count] : errors) {
    std::cerr << "zreport-print: report: " << line.substr(1);
    if (count > 1) std::cerr << " (" << count << " times)";
    std::cerr << "\n";
  }
  return found;
}

// The output in memory, written to standard output; false (said on
// standard error) when it could not be written.
bool PrintToStandardOutput(hkr::zsql::I_ZReportEx& report, PrintType const& type, unsigned first, unsigned end) {
  void* data = nullptr;
  unsigned int size = 0;
  report.PrintToBuffer(data, size, type.type, first, end);
  if (!data) {
    std::cerr << "zreport-print: the report gave no output\n";
    return false;
  }
  bool const written = std::fwrite(data, 1, size, stdout) == size && std::fflush(stdout) == 0;
  int const error = errno;
  report.ReleaseBuffer(data);
  if (!written) std::cerr << "zreport-print: cannot write to standard output: " << std::strerror(error) << "\n";
  return written;
}

// Pages, output and the summary line: the same for both kinds of report.
int PrintReport(hkr::zsql::I_ZReportEx& report, Options const& options, PrintType const& type) {
  report.EnableLogging(options.log);
  if (options.landscape) report.set_PaperOrientationLandscape(true);
  report.set_PreviewZoom(options.zoom);

  unsigned const pages = report.get_PageCount();
  if (pages == 0) {
    ShowLog(report, options.log);
    std::cerr << "zreport-print: the report has no pages\n";
    return kExitFailed;
  }
  unsigned const first = options.first == 0 ? 1 : options.first;
  unsigned const last = options.last == 0 ? pages : options.last;
  if (first > pages) {
    ShowLog(report, options.log);
    std::cerr << "zreport-print: page " << first << " is not a page of the report: it has " << pages
              << (pages == 1 ? " page\n" : " pages\n");
    return kExitFailed;
  }
  unsigned const end = type.onePage ? first : (last > pages ? pages : last);
  bool const toStdout = options.ToStandardOutput();
  // In memory the recorded drawing holds one page.
  if (toStdout && type.type == hkr::kPrintMetaFile && end != first) {
    std::cerr << "zreport-print: the recorded drawing goes to standard output one page at a time: "
                 "give --pages N, or a file\n";
    return kExitUsage;
  }
  if (toStdout) {
    if (!PrintToStandardOutput(report, type, first, end)) {
      ShowLog(report, options.log);
      return kExitFailed;
    }
  } else {
    report.PrintToDisk(hkr::CreateDiskLocation(options.out.c_str()), type.type, first, end);
  }
  LogErrors const errors = ShowLog(report, options.log);

  // Standard output may be the document itself.
  std::ostream& summary = toStdout ? std::cerr : std::cout;
  summary << "zreport-print: wrote " << (toStdout ? "standard output" : options.out) << " (" << type.label << ", ";
  if (first == end)
    summary << "page " << first;
  else
    summary << "pages " << first << " to " << end;
  summary << " of " << pages << ")\n";
  if (errors.stopped) {
    std::cerr << "zreport-print: the report stopped early: its pages after page " << pages << " are missing\n";
    return kExitStopped;
  }
  if (errors.any) {
    std::cerr << "zreport-print: the report logged errors (above): the output may be incomplete or wrong\n";
    return kExitLogged;
  }
  return kExitOk;
}

// The report's name is not in the project: say which names are.
void ShowReportNames(hkr::zsql::I_ZProjectEx& project, std::string const& name) {
  std::cerr << "zreport-print: the project has no report \"" << name << "\"";
  unsigned const count = project.get_ReportCount();
  for (unsigned number = 1; number <= count; ++number)
    std::cerr << (number == 1 ? "; its reports: \"" : ", \"") << project.ReportName(number).toUTF8() << "\"";
  std::cerr << "\n";
}

// The main road of a host: the report asked for by name; the connection
// string names the data source, the report's query document its query
// (unless the command line gives one).
int PrintFromProject(Options const& options, std::string const& query, PrintType const& type) {
  if (!FileExists(options.project)) {
    std::cerr << "zreport-print: no project file \"" << options.project << "\"\n";
    return kExitFailed;
  }
  // Opening a database as a project adds the project table to it: keep a
  // mistaken argument from changing some other database.
  if (!EndsWith(Lower(options.project), ".zsp")) {
    std::cerr << "zreport-print: \"" << options.project << "\" is not a project file (.zsp)\n";
    return kExitFailed;
  }
  hkr::smart_ptr<hkr::zsql::I_ZProjectEx> project =
      hkr::zsql::CreateZProject(hkr::CreateDiskLocation(options.project.c_str()));
  project->Open();
  if (!project->get_IsOpen()) {
    std::cerr << "zreport-print: cannot open the project \"" << options.project << "\"\n";
    return kExitFailed;
  }
  hkr::smart_ptr<hkr::zsql::I_ZReportEx> report;
  try {
    report = project->MakeNewReport(hkr::String(options.report.c_str()), hkr::String(options.connection.c_str()),
                                    hkr::String(query.c_str()), hkr::smart_ptr<hkr::zsql::BindList>());
  } catch (hkr::xException const& error) {
    if (error.get_ErrorCode() != kNoSuchReport) throw;
    ShowReportNames(*project, options.report);
    return kExitFailed;
  }
  int const status = PrintReport(*report, options, type);
  report = nullptr;  // the report before its project
  return status;
}

int PrintLayout(Options const& options, std::string const& query, PrintType const& type) {
  if (!FileExists(options.db)) {
    std::cerr << "zreport-print: no database file \"" << options.db << "\"\n";
    return kExitFailed;
  }
  if (!FileExists(options.layout)) {
    std::cerr << "zreport-print: no layout file \"" << options.layout << "\"\n";
    return kExitFailed;
  }
  hkr::smart_ptr<hkr::zsql::I_DataSource> source = hkr::zsql::Create_DataSource_SQLite(hkr::String(options.db.c_str()));
  // A report reads: unless asked, its query (and the report's own queries
  // on this connection) cannot change the file.
  if (!options.writable)
    source->SqlSelect(hkr::String("PRAGMA query_only = ON"), hkr::zsql::kClientSide, hkr::zsql::kReadOnly,
                      hkr::zsql::kRandom, hkr::smart_ptr<hkr::zsql::BindList>());
  // A layout that sorts or groups has the report query the rows again, and
  // its own cursor is all it reads: this query then reads no row.
  hkr::smart_ptr<hkr::zsql::I_DataSourceCursor> cursor =
      hkr::zsql::SelectWhenRead(source, hkr::String(query.c_str()), hkr::zsql::kClientSide, hkr::zsql::kReadOnly,
                                hkr::zsql::kRandom, hkr::smart_ptr<hkr::zsql::BindList>());
  hkr::smart_ptr<hkr::zsql::I_ZReportEx> report(
      hkr::zsql::CreateZReport(nullptr, std::move(cursor), hkr::CreateDiskLocation(options.layout.c_str())));
  return PrintReport(*report, options, type);
}

int Print(Options const& options, PrintType const& type) {
  std::string query = options.query;
  if (!options.queryFile.empty() && !ReadTextFile(options.queryFile, query)) {
    std::cerr << "zreport-print: cannot read the query file \"" << options.queryFile << "\"\n";
    return kExitFailed;
  }
  return options.project.empty() ? PrintLayout(options, query, type) : PrintFromProject(options, query, type);
}

// The host's kernel runs from before the first project or report is made
// until after the last one is released, also when printing fails.
class KernelRun {
 public:
  KernelRun() { hkr::zsql::ZReport_Init(); }
  ~KernelRun() { hkr::zsql::ZReport_Shutdown(); }
  KernelRun(KernelRun const&) = delete;
  KernelRun& operator=(KernelRun const&) = delete;
};

}  // namespace

int main(int argc, char** argv) {
  Options options;
  PrintType const* type = nullptr;
  try {
    if (!ParseArguments(argc, argv, options)) {
      ShowUsage();
      return kExitOk;
    }
    type = &ChooseType(options);
  } catch (UsageError const& error) {
    std::cerr << "zreport-print: " << error.what() << "\n"
              << "Try 'zreport-print --help'.\n";
    return kExitUsage;
  }
  KernelRun kernel;
  try {
    return Print(options, *type);
  } catch (hkr::xException const& error) {
    std::cerr << "zreport-print: " << error.get_ErrorString().toUTF8() << "\n";
    if (error.get_ErrorCode() == kUnknownScheme)
      std::cerr << "zreport-print: 'zreport-print --help' lists the connection strings\n";
  } catch (std::exception const& error) {
    std::cerr << "zreport-print: " << error.what() << "\n";
  }
  return kExitFailed;
}
