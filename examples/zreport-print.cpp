// zreport-print: prints a report to a file, either a report of a project
// asked for by name, or a layout file over an SQLite database.
//
// A small host program: it does what an application embedding the engine
// does, in the same order - starts the kernel, opens the project, asks it
// for the report by name with a connection string (or opens a data source,
// runs the query and creates the report over the cursor), asks the report
// for output, releases everything and stops the kernel - and nothing more.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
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
#include "report/I_ZReportEx.h"

namespace {

using example::FileExists;
using example::ReadTextFile;

// Exit codes.
constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;  // the report could not be made or printed
constexpr int kExitUsage = 2;   // bad command line
constexpr int kExitStopped = 3; // written, but the report stopped early: pages are missing

// The report's log entry when it stopped making pages before the data's end.
constexpr char kStoppedEntry[] = "Page generation stopped: ";

// What MakeNewReport throws for a name that is not in the project.
constexpr unsigned kNoSuchReport = 0x95501;

char const kUsage[] =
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
    "  -c, --connection STR   where the report's data is, e.g. sqlite://shop.db\n"
    "  -d, --db FILE          SQLite database the layout reads\n"
    "  -l, --layout FILE      report layout (XML)\n"
    "  -q, --query SQL        the report's query; with --project it replaces the\n"
    "                         query the report names\n"
    "      --query-file FILE  read the query from a file\n"
    "  -o, --out FILE         file to write\n"
    "  -t, --type TYPE        pdf, ps, svg, html, png, jpeg, tiff, bmp or record\n"
    "                         (recorded drawing); default: from the --out extension\n"
    "  -p, --pages A[-B]      pages to print, from 1 (default: all). SVG and the\n"
    "                         images hold one page: the first of the range\n"
    "  -z, --zoom PERCENT     preview zoom, 1 to 400 (default 100): the pixel size\n"
    "                         of images, SVG, HTML and the recorded drawing\n"
    "      --landscape        turn the paper\n"
    "      --log              write the report's log to standard error\n"
    "  -h, --help             show this text\n"
    "\n"
    "Exit status: 0 printed, 1 the report could not be made or printed,\n"
    "2 bad command line, 3 printed but the report stopped early (for example\n"
    "at its page limit), so pages are missing.\n"
    "\n"
    "Examples:\n"
    "  zreport-print -P shop.zsp -r 'Stock list' -c sqlite://shop.db -o stock.pdf\n"
    "  zreport-print -d shop.db -l stock.xml -q 'SELECT * FROM products' -o stock.pdf\n";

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

void ParsePages(std::string const& text, Options& options) {
  if (text == "all") return;
  std::size_t const dash = text.find('-');
  constexpr unsigned kMaxPage = 1000000;
  options.first = ParseNumber(text.substr(0, dash), "--pages", 1, kMaxPage);
  options.last = dash == std::string::npos ? options.first : ParseNumber(text.substr(dash + 1), "--pages", 1, kMaxPage);
  if (options.last < options.first) throw UsageError("--pages " + text + ": the last page comes before the first");
}

// False for --help.
bool ParseArguments(int argc, char** argv, Options& options) {
  auto value = [&](int& i) -> std::string {
    if (i + 1 >= argc) throw UsageError(std::string(argv[i]) + " needs a value");
    return argv[++i];
  };
  for (int i = 1; i < argc; ++i) {
    std::string const arg = argv[i];
    if (arg == "-h" || arg == "--help") return false;
    if (arg == "-P" || arg == "--project") options.project = value(i);
    else if (arg == "-r" || arg == "--report") options.report = value(i);
    else if (arg == "-c" || arg == "--connection") options.connection = value(i);
    else if (arg == "-d" || arg == "--db") options.db = value(i);
    else if (arg == "-l" || arg == "--layout") options.layout = value(i);
    else if (arg == "-q" || arg == "--query") options.query = value(i);
    else if (arg == "--query-file") options.queryFile = value(i);
    else if (arg == "-o" || arg == "--out") options.out = value(i);
    else if (arg == "-t" || arg == "--type") options.type = Lower(value(i));
    else if (arg == "-p" || arg == "--pages") ParsePages(value(i), options);
    else if (arg == "-z" || arg == "--zoom") options.zoom = ParseNumber(value(i), "--zoom", 1, 400);
    else if (arg == "--landscape") options.landscape = true;
    else if (arg == "--log") options.log = true;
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
  std::string const out = Lower(options.out);
  for (PrintType const& t : kTypes)
    for (char const* extension : t.extensions)
      if (EndsWith(out, extension)) return t;
  throw UsageError("cannot tell the output type from \"" + options.out + "\": give --type");
}

// Error entries ("!") always, once each with their count; the whole log on
// request. True when an entry says page generation stopped early.
bool ShowLog(hkr::zsql::I_ZReportEx& report, bool all) {
  std::istringstream lines(report.get_Logs().toUTF8());
  std::vector<std::pair<std::string, int>> errors;
  bool stopped = false;
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty() && line[0] == '!' && line.find(kStoppedEntry) != std::string::npos) stopped = true;
    if (all) std::cerr << line << "\n";
    if (all || line.empty() || line[0] != '!') continue;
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
  return stopped;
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
  report.PrintToDisk(hkr::CreateDiskLocation(options.out.c_str()), type.type, first, end);
  bool const stopped = ShowLog(report, options.log);

  std::cout << "zreport-print: wrote " << options.out << " (" << type.label << ", ";
  if (first == end)
    std::cout << "page " << first;
  else
    std::cout << "pages " << first << " to " << end;
  std::cout << " of " << pages << ")\n";
  if (stopped) {
    std::cerr << "zreport-print: the report stopped early: its pages after page " << pages << " are missing\n";
    return kExitStopped;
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
      std::cout << kUsage;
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
  } catch (std::exception const& error) {
    std::cerr << "zreport-print: " << error.what() << "\n";
  }
  return kExitFailed;
}
