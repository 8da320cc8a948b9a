// make-sample-project: builds a report project from text sources.
//
// Run at build time to make the sample project: it creates a new project
// file through the project interface and stores in it a query document (the
// query text, with an empty parameter list) and a report whose layout names
// that query document by its ID, so that a host asking for the report by
// name gets the report's own query.
#include <cstdio>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "LT/LContainer.h"
#include "data/project/ZReportFactory.h"
#include "data/project/ZReportInit.h"
#include "examples/ExampleFiles.h"
#include "host/shared/hkrDiskLocation.h"
#include "host/shared/hkrException.h"
#include "host/shared/hkrSmartPtr.h"
#include "host/shared/hkrString.h"

namespace {

using example::FileExists;
using example::ReadTextFile;

char const kUsage[] =
    "Usage: make-sample-project --out FILE.zsp --layout FILE --query-file FILE\n"
    "                           [--report NAME] [--query-name NAME] [--datasource TEXT]\n"
    "\n"
    "Creates a new report project holding one report and its query document.\n"
    "\n"
    "  --out FILE          the project file to create (it must not exist)\n"
    "  --layout FILE       the report's layout (XML)\n"
    "  --query-file FILE   the report's query\n"
    "  --report NAME       the report's name (default \"Stock list\")\n"
    "  --query-name NAME   the query document's name (default \"Stock query\")\n"
    "  --datasource TEXT   the data source the query document names\n"
    "                      (default \"sqlite://inventory.db\"); hosts give their own\n";

struct Options {
  std::string out, layout, queryFile;
  std::string report = "Stock list";
  std::string queryName = "Stock query";
  std::string datasource = "sqlite://inventory.db";
};

// The layout's text with "/queryID" set to the query document's ID.
hkr::String LayoutNamingQuery(std::string const& layout, hkr::String const& queryId) {
  LT::LContainer tree;
  std::vector<char> utf8(layout.begin(), layout.end());
  utf8.push_back('\0');
  tree.LoadFromXML(utf8.data());
  tree.Write(L"/queryID", queryId.toWString());
  std::wstring xml;
  tree.SaveToXML(xml);
  return hkr::String(xml);
}

// A packed query document: data source, query and parameter list.
hkr::String QueryDocument(std::string const& datasource, std::string const& query) {
  std::wstring params;
  LT::LContainer().SaveToXML(params);
  LT::LContainer doc;
  doc.Write(L"/datasource", hkr::String(datasource.c_str()).toWString());
  doc.Write(L"/query", hkr::String(query.c_str()).toWString());
  doc.Write(L"/params", params);
  std::wstring xml;
  doc.SaveToXML(xml);
  return hkr::String(xml);
}

// Returns the process's exit status.
int Make(Options const& options) {
  std::string layout, query;
  if (!ReadTextFile(options.layout, layout) || layout.empty()) {
    std::cerr << "make-sample-project: cannot read the layout \"" << options.layout << "\"\n";
    return 1;
  }
  if (!ReadTextFile(options.queryFile, query) || query.empty()) {
    std::cerr << "make-sample-project: cannot read the query \"" << options.queryFile << "\"\n";
    return 1;
  }

  // Never over an existing file, so that a failure removes only what this
  // run made.
  if (FileExists(options.out)) {
    std::cerr << "make-sample-project: \"" << options.out << "\" exists already\n";
    return 1;
  }

  hkr::zsql::ZReport_Init();
  int status = 0;
  try {
    hkr::smart_ptr<hkr::zsql::I_ZProjectEx> project =
        hkr::zsql::CreateZProject(hkr::CreateDiskLocation(options.out.c_str()));
    project->Create();
    if (!project->get_IsOpen()) throw std::runtime_error("cannot create the project \"" + options.out + "\"");
    hkr::String const root("/");
    hkr::String const queryId = project->CreateDocument(root, hkr::String("Query"), hkr::String(options.queryName.c_str()));
    hkr::String const reportId = project->CreateDocument(root, hkr::String("Report"), hkr::String(options.report.c_str()));
    if (queryId.isEmpty() || reportId.isEmpty() ||
        !project->put_Data(queryId, QueryDocument(options.datasource, query)) ||
        !project->put_Data(reportId, LayoutNamingQuery(layout, queryId)))
      throw std::runtime_error("cannot store the documents in \"" + options.out + "\"");
    project->Flush();
    std::cout << "make-sample-project: wrote " << options.out << " (report \"" << options.report << "\")\n";
  } catch (hkr::xException const& error) {
    std::cerr << "make-sample-project: " << error.get_ErrorString().toUTF8() << "\n";
    status = 1;
  } catch (std::exception const& error) {
    std::cerr << "make-sample-project: " << error.what() << "\n";
    status = 1;
  }
  // After the project is released: the kernel outlives every project.
  hkr::zsql::ZReport_Shutdown();
  if (status != 0) std::remove(options.out.c_str());
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    std::string const arg = argv[i];
    if (arg == "-h" || arg == "--help") {
      std::cout << kUsage;
      return 0;
    }
    std::string* target = arg == "--out"          ? &options.out
                          : arg == "--layout"     ? &options.layout
                          : arg == "--query-file" ? &options.queryFile
                          : arg == "--report"     ? &options.report
                          : arg == "--query-name" ? &options.queryName
                          : arg == "--datasource" ? &options.datasource
                                                  : nullptr;
    if (!target || i + 1 >= argc) {
      std::cerr << "make-sample-project: " << (target ? arg + " needs a value" : "unknown option \"" + arg + "\"")
                << "\n" << kUsage;
      return 2;
    }
    *target = argv[++i];
  }
  if (options.out.empty() || options.layout.empty() || options.queryFile.empty()) {
    std::cerr << "make-sample-project: --out, --layout and --query-file are needed\n" << kUsage;
    return 2;
  }
  return Make(options);
}
