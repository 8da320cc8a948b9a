// The SQL Server source on the roads that need no server: the settings
// file it writes for db-lib, the texts its handlers record, bind writing,
// and connections that fail (nothing listening, a listener that never
// answers, a host that would add settings).
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <clocale>

#include "data/ServerFixture.h"
#include "data/ZCON_DataSource_MSSQL.h"
#include "data/ZCON_DataSource_MSSQLCursor.h"
#include "data/ZDataSourceFactories.h"
#include "data/ZQueryBinds.h"

using hkr::smart_ptr;
using hkr::String;

namespace {

TEST(MSSQLSource, SettingsFileNamesServerPortTimeoutAndNoLogin) {
  std::string const text = hkr::zsql::MSSQLConfigText(String("db.example-1"), String(), 0);
  EXPECT_EQ(text,
            "\n# The connection options used by ZReport to connect to the SQL SERVER\n[ZReport_Connection]\n"
            "\thost = db.example-1\n\tport = 1433\n\tconnect timeout = 0\n\ttds version = 7.4\n\n"
            "\tuse ntlmv2 = yes\n\tencryption = request\n\tclient charset = UTF-8\n");
  EXPECT_NE(hkr::zsql::MSSQLConfigText(String("10.0.0.7"), String("14330"), 15).find("\tport = 14330\n\tconnect timeout = 15\n"),
            std::string::npos);
  // A line break or a blank in the host could add settings (a dump file).
  for (char const* host : {"h\n\tdump file = /tmp/x", "h x", "", "h;x"}) {
    zrtest::Thrown const f = zrtest::ThrownBy([&] { hkr::zsql::MSSQLConfigText(String(host), String(), 5); });
    EXPECT_EQ(f.code, 0x95514u) << host;
  }
  EXPECT_EQ(zrtest::ThrownBy([] { hkr::zsql::MSSQLConfigText(String("h"), String("1433\n"), 5); }).code, 0x95514u);
}

TEST(MSSQLSource, HandlerTexts) {
  EXPECT_EQ(hkr::zsql::MSSQLMessageText("Invalid object name 'x'.", "peer", "proc", 12),
            "[FreeTDS][MSSQL Server] , Server peer, Procedure proc, Line 12\nInvalid object name 'x'.");
  EXPECT_EQ(hkr::zsql::MSSQLMessageText("m", "", "", 0), "[FreeTDS][MSSQL Server] \nm");
  EXPECT_EQ(hkr::zsql::MSSQLErrorText("Unable to connect", -1, nullptr), "DB-Library error: Unable to connect\n");
  EXPECT_EQ(hkr::zsql::MSSQLErrorText("Unable to connect", 111, "Connection refused"),
            "DB-Library error: Unable to connect\nOperating-system error: Connection refused\n");
}

TEST(MSSQLSource, BindsNamedWithAtOrDollarBecomeLiterals) {
  smart_ptr<hkr::zsql::BindList> binds(new hkr::zsql::BindList);
  binds->AddItem(hkr::CreateValueString(String("it's")));
  binds->AddItem(hkr::CreateValueLong(7));
  LT::LString query(L"SELECT @1, $2, @@1, @@ROWCOUNT, '@1' WHERE a = @2");
  hkr::zsql::ApplyBinds(query, binds, hkr::zsql::eLiteral_Standard, L'@');
  EXPECT_EQ(query, LT::LString(L"SELECT 'it''s', 7, @@1, @@ROWCOUNT, '@1' WHERE a = 7"));
}

TEST(MSSQLSource, FieldTypes) {
  struct {
    int dbType;
    uint32_t code;
  } const cases[] = {{50, 2},  {48, 3},  {52, 4},  {56, 8},  {38, 8},  {59, 12}, {62, 13}, {108, 13}, {58, 18},
                     {61, 18}, {34, 25}, {60, 41}, {122, 41}, {36, 42}, {35, 24}, {39, 20}, {45, 21},  {47, 19}};
  for (auto const& c : cases) EXPECT_EQ(hkr::zsql::MSSQLFieldType(c.dbType), c.code) << c.dbType;
}

struct ProcessState {
  std::string locale = std::setlocale(LC_ALL, nullptr);
  std::vector<void (*)(int)> handlers;
  ProcessState() {
    for (int s : {SIGPIPE, SIGINT, SIGTERM, SIGALRM, SIGCHLD}) {
      struct sigaction a = {};
      sigaction(s, nullptr, &a);
      handlers.push_back(a.sa_handler);
    }
  }
  bool operator==(ProcessState const& o) const { return locale == o.locale && handlers == o.handlers; }
};

TEST(MSSQLSource, FailedConnectionsGiveTheReasonAndLeaveTheProcessAlone) {
  ProcessState const before;
  zrtest::StderrCapture capture;
  int const closed = zrtest::ClosedPort();
  zrtest::Thrown f = zrtest::ThrownBy([&] {
    hkr::zsql::Create_DataSource_MSSQL(String("127.0.0.1"), String("sa"), String("pa ss'word"), String("shop"),
                                       String(std::to_string(closed).c_str()), 5);
  });
  EXPECT_EQ(f.code, 0x95514u);
  EXPECT_EQ(f.text.rfind("[FreeTDS] Unable to connect: 127.0.0.1 :: shop\n", 0), 0u) << f.text;
  EXPECT_NE(f.text.find("DB-Library error: "), std::string::npos) << f.text;
  EXPECT_EQ(f.text.find("pa ss"), std::string::npos) << f.text;

  zrtest::SilentListener silent;
  auto const start = std::chrono::steady_clock::now();
  f = zrtest::ThrownBy([&] {
    hkr::zsql::Create_DataSource_MSSQL(String("127.0.0.1"), String("sa"), String("pw"), String("shop"),
                                       String(std::to_string(silent.port()).c_str()), 2);
  });
  double const seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_EQ(f.code, 0x95514u);
  EXPECT_LT(seconds, 30.0);
  EXPECT_EQ(capture.Stop(), "");
  EXPECT_TRUE(ProcessState() == before);
}

}  // namespace
