// Reports made by a project from "postgresql://" and "mysql://" connection
// strings, printed to PDF: pdftotext shows the rows the servers' own
// clients return.
#include <gtest/gtest.h>

#include "PrintedReport.h"
#include "ProjectFixture.h"
#include "data/ServerFixture.h"

namespace {

using namespace zrtest;

std::string Quoted(std::string const& value) {
  std::string out = "'";
  for (char c : value) {
    if (c == '\'' || c == '\\') out += '\\';
    out += c;
  }
  return out + "'";
}

class ServerReports : public ProjectTest {
 protected:
  void SetUp() override {
    ProjectTest::SetUp();
    mProject = NewProject();
    std::string const id = mProject->CreateDocument(String("/"), String("Report"), String("Items")).toUTF8();
    ASSERT_TRUE(mProject->put_Data(String(id.c_str()), String(LayoutXml(L"", {L"name", L"qty"}))));
  }

  void PrintsAsTheClientReads(std::string const& connection, std::string const& query,
                              std::vector<std::vector<std::string>> const& expected) {
    ASSERT_FALSE(expected.empty());
    smart_ptr<I_ZReportEx> report = mProject->MakeNewReport(String("Items"), String(connection.c_str()),
                                                            String(query.c_str()), smart_ptr<hkr::zsql::BindList>());
    ASSERT_TRUE(report);
    Printed const printed = PrintPdf(*report, mDir + "/server.pdf");
    EXPECT_TRUE(printed.valid) << "qpdf --check fails";
    EXPECT_EQ(printed.lines, LinesOf(expected));
  }

  smart_ptr<I_ZProjectEx> mProject;
};

// Names with a quote, amounts, a non-ASCII name.
std::string ItemsSql(std::string const& table) {
  return "CREATE TABLE " + table + " (id INT, name VARCHAR(40), qty INT);\n"
         "INSERT INTO " + table + " VALUES (1, 'nut', 3), (2, 'O''Brien', 12), (3, 'Zoë', 7);\n";
}

TEST_F(ServerReports, PostgresqlScheme) {
  ZR_REQUIRE_TOOL("psql");
  ZR_REQUIRE_TOOL("pdftotext");
  PgServer const pg;
  std::string const table = Unique("items");
  pg.Exec(ItemsSql(table));
  std::string const connection = "postgresql://host=" + pg.host + " port=" + pg.port + " user=" + Quoted(pg.user) +
                                 " password=" + Quoted(pg.password) + " dbname=" + Quoted(pg.db);
  std::string const query = "SELECT name, qty FROM " + table + " ORDER BY qty";
  PrintsAsTheClientReads(connection, query, pg.Rows(query));
}

TEST_F(ServerReports, MysqlScheme) {
  ZR_REQUIRE_TOOL("mariadb");
  ZR_REQUIRE_TOOL("pdftotext");
  MyServer const my;
  std::string const table = Unique("items");
  my.Exec(ItemsSql(table));
  std::string const connection = "mysql://host=" + my.host + " port=" + my.port + " user=" + Quoted(my.user) +
                                 " password=" + Quoted(my.password) + " dbname=" + Quoted(my.db);
  std::string const query = "SELECT name, qty FROM " + table + " ORDER BY qty";
  PrintsAsTheClientReads(connection, query, my.Rows(query));
}

}  // namespace
