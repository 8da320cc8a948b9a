// Reports made by a project from "postgresql://" and "mysql://" connection
// strings, printed to PDF: pdftotext shows the rows the servers' own
// clients return.
#include <gtest/gtest.h>

#include "PrintedReport.h"
#include "ProjectFixture.h"
#include "data/ServerFixture.h"

namespace {

using namespace zrtest;

// Names with a quote, amounts, a non-ASCII name.
std::string ItemsSql(std::string const& table) {
  return "CREATE TABLE " + table + " (id INT, name VARCHAR(40), qty INT);\n"
         "INSERT INTO " + table + " VALUES (1, 'nut', 3), (2, 'O''Brien', 12), (3, 'Zoë', 7);\n";
}

class ServerReports : public ProjectTest {
 protected:
  void SetUp() override {
    ProjectTest::SetUp();
    mProject = NewProject();
    std::string const id = mProject->CreateDocument(String("/"), String("Report"), String("Items")).toUTF8();
    ASSERT_TRUE(mProject->put_Data(String(id.c_str()), String(LayoutXml(L"", {L"name", L"qty"}))));
  }

  // A table made by the server's client, printed through the scheme with
  // the test login, against the client's rows.
  template <class Server>
  void PrintsAsTheClientReads(Server const& server, std::string const& scheme) {
    ZR_REQUIRE_TOOL("pdftotext");
    std::string const table = Unique("items");
    server.Exec(ItemsSql(table));
    std::string const connection = scheme + "host=" + server.host + " port=" + server.port +
                                   " user=" + QuotedValue(server.user) + " password=" + QuotedValue(server.password) +
                                   " dbname=" + QuotedValue(server.db);
    std::string const query = "SELECT name, qty FROM " + table + " ORDER BY qty";
    auto const expected = server.Rows(query);
    ASSERT_EQ(expected.size(), 3u);
    smart_ptr<I_ZReportEx> report = mProject->MakeNewReport(String("Items"), String(connection.c_str()),
                                                            String(query.c_str()), smart_ptr<hkr::zsql::BindList>());
    ASSERT_TRUE(report);
    Printed const printed = PrintPdf(*report, mDir + "/server.pdf");
    EXPECT_TRUE(printed.valid) << "qpdf --check fails";
    EXPECT_EQ(printed.lines, LinesOf(expected));
  }

  smart_ptr<I_ZProjectEx> mProject;
};

TEST_F(ServerReports, PostgresqlScheme) {
  ZR_REQUIRE_TOOL("psql");
  PrintsAsTheClientReads(PgServer(), "postgresql://");
}

TEST_F(ServerReports, MysqlScheme) {
  ZR_REQUIRE_TOOL("mariadb");
  PrintsAsTheClientReads(MyServer(), "mysql://");
}

}  // namespace
