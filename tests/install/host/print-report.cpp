// A host program built against the installed library only: prints a
// layout over the rows of an SQLite file to PDF, as the README shows.
//   print-report DATABASE LAYOUT QUERY OUT.pdf
#include <iostream>

#include "data/ZDataSourceFactories.h"
#include "host/shared/hkrDiskLocation.h"
#include "host/shared/hkrException.h"
#include "interfaces/I_ZReportEx.h"

using namespace hkr;

int main(int argc, char** argv) {
  if (argc != 5) {
    std::cerr << "usage: print-report DATABASE LAYOUT QUERY OUT.pdf\n";
    return 2;
  }
  try {
    smart_ptr<zsql::I_DataSource> source = zsql::Create_DataSource_SQLite(String(argv[1]));
    smart_ptr<zsql::I_DataSourceCursor> cursor = source->SqlSelect(
        String(argv[3]), zsql::kClientSide, zsql::kReadOnly, zsql::kRandom, smart_ptr<zsql::BindList>());
    smart_ptr<zsql::I_ZReportEx> report(zsql::CreateZReport(nullptr, cursor, CreateDiskLocation(argv[2])));
    std::cout << report->get_PageCount() << " pages\n";
    report->PrintToDisk(CreateDiskLocation(argv[4]), kPrintPDF, 0, 0);  // 0, 0: all pages
  } catch (xException const& error) {
    std::cerr << "print-report: " << error.get_ErrorString().toUTF8() << "\n";
    return 1;
  }
  return 0;
}
