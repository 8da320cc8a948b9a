// The sub-report control inside real reports over SQLite: each master
// record prints the detail rows the sqlite3 tool gives for it, the child's
// query is the wrapped, bound form of the control's query, and the child
// keeps its limits, its log place and its depth.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "SubReportFixture.h"

namespace {

using namespace zrtest;

// Reduces text to its trimmed, non-blank lines, so that only the words and their order count.
// pdftotext pads with spaces to keep the layout and puts a form feed between pages, so that
// character is stripped like a blank.
std::vector<std::wstring> Lines(std::string const& text) {
  std::vector<std::wstring> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    std::size_t const first = line.find_first_not_of(" \f\t\r");
    if (first == std::string::npos) continue;
    std::size_t const last = line.find_last_not_of(" \f\t\r");
    lines.push_back(hkr::String(line.substr(first, last - first + 1).c_str()).toWString());
  }
  return lines;
}

// Keeps the log lines that start with an exclamation mark, which is how entries are marked, and
// drops the report headings. The result is empty when there are no entries, so a test can compare
// it with an empty text.
std::wstring ErrorsOf(std::wstring const& logs) {
  std::wstring errors;
  std::wistringstream in(logs);
  for (std::wstring line; std::getline(in, line);)
    if (!line.empty() && line[0] == L'!') errors += line + L"\n";
  return errors;
}

TEST_F(SubReports, EachCustomerPrintsTheOrdersTheToolGivesForIt) {
  ZR_REQUIRE_TOOL("pdftotext");
  hkr::smart_ptr<ZReport> report = MakeReport(CustomersLayout({}), kCustomersQuery);
  ASSERT_TRUE(report);
  ASSERT_GE(report->get_PageCount(), 1u);
  // The # stands for the id of the customer at hand. For the NULL customer the comparison with
  // NULL is never true, so no order belongs to it.
  std::vector<std::wstring> const expected = Expected(L"select item from orders where customer_id = # order by id");
  EXPECT_EQ(Printed(*report), expected);
  // The NULL customer prints no orders (not the order without customer)
  // and no error.
  EXPECT_EQ(ErrorsOf(report->get_Logs().toWString()), L"");

  std::string const path = mDir + "/shop.pdf";
  report->PrintToDisk(hkr::CreateDiskLocation(path.c_str()), hkr::ReportPrintType(3), 1, report->get_PageCount());
  // Error output is joined to the normal output, so the status check below can show why the tool
  // failed.
  CommandResult text = zrtest::Run("pdftotext -layout '" + path + "' - 2>&1");
  ASSERT_EQ(text.status, 0) << text.output;
  // The file has to give the same texts in the same order as the pages in memory, which ties the
  // printed form to the list already checked against the database.
  EXPECT_EQ(Lines(text.output), expected);

  // The child's controls are shifted to the control's x, less the child's
  // own left margin (10 mm, 40 pixels), which the master's page brings.
  ZReport* child = SubReportOf(*report)->get_ChildReport();
  ASSERT_TRUE(child);
  EXPECT_EQ(child->get_MarginLeft(), 40);
  for (auto const& instance : report->get_Pages()[0]->get_Instances()) {
    if (NameOf(*instance) == L"item") {
      // The control stands at 60 and the child's margin is 40, so an item is placed at 20 on the
      // master's page.
      EXPECT_EQ(instance->mPosition.x, 60 - 40);
    }
  }
}

// Enough customers that the pages far behind keep records: each master row
// re-queries the child, letting the cursor before go, and the records of
// its rows still read that cursor's texts.
constexpr char kManyCustomersScript[] =
    "CREATE TABLE customers(id INTEGER, name TEXT, region TEXT);\n"
    "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 400)\n"
    "INSERT INTO customers SELECT x, 'customer ' || x, 'north' FROM c;\n"
    "CREATE TABLE orders(id INTEGER, customer_id INTEGER, region TEXT, item TEXT, \"cust\"\"no\" INTEGER);\n"
    "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 1000)\n"
    "INSERT INTO orders SELECT x, x % 400 + 1, 'north', 'item number ' || x, 0 FROM c;\n";

// Runs the same fixture on the larger script. The orders go round the customers by x % 400 + 1:
// orders 1, 401 and 801 belong to customer 2, while customer 1 has only 400 and 800. Each customer
// thus has two or three orders.
class ManySubReports : public SubReports {
 protected:
  ManySubReports() : SubReports(kManyCustomersScript) {}
};

TEST_F(ManySubReports, PagesFarBehindKeepTheTextsOfEveryChildCursor) {
  hkr::smart_ptr<ZReport> report = MakeReport(CustomersLayout({}), kCustomersQuery);
  unsigned const pages = report->get_PageCount();
  // The report must be long enough for its first pages to lie far behind the last one; the next
  // line checks that this did freeze the first page.
  ASSERT_GT(pages, 20u);
  ASSERT_TRUE(report->get_Pages()[0]->get_IsFrozen());
  // The drawing is recorded while early pages are still frozen, so it has to be taken before the
  // loop below thaws them.
  std::string const drawn = zrtest::RecordedPages(*report, 1, pages);
  for (auto const& page : report->get_Pages()) page->Thaw();
  // By now the child's cursor has been replaced once for each customer after the first. A text
  // that pointed into a released cursor would show up here as a difference.
  EXPECT_EQ(Printed(*report), Expected(L"select item from orders where customer_id = # order by id"));
  EXPECT_EQ(zrtest::RecordedPages(*report, 1, pages), drawn) << "drawn from the records as from the instances";
}

// Parameters are numbered before the field pairs: skip is ?1, the pair for id is ?2 and the pair
// for region is ?3. The names, the master fields and the bind numbers in the text all have to keep
// this one order.
TEST_F(SubReports, TwoPairsAndAParameterMakeTheBoundFilteredQuery) {
  SubReportSetup setup;
  setup.query = L"select id, customer_id, region, item from orders where item <> $P(skip) order by id";
  setup.fields = {{L"id", L"customer_id"}, {L"region", L"region"}};
  setup.params = {{L"skip", L"'drill'"}};
  hkr::smart_ptr<ZReport> report = MakeReport(CustomersLayout(setup), kCustomersQuery);
  ZControl_SubReport* sub = SubReportOf(*report);
  ASSERT_TRUE(sub);
  std::wstring const query =
      L"SELECT * FROM (select id, customer_id, region, item from orders where item <> ?1 order by id) as foo "
      L"WHERE \"customer_id\"=?2 AND \"region\"=?3";
  EXPECT_EQ(sub->get_QueryText().toWString(), query);
  EXPECT_EQ(sub->get_ParamNames(), (std::vector<std::wstring>{L"skip", L"_P0", L"_P1"}));
  // A literal master expression becomes a column of the master's cursor;
  // plain fields are read as they are.
  ASSERT_EQ(sub->get_ParamFields().size(), 3u);
  EXPECT_EQ(sub->get_ParamFields()[0].toWString(), L"InternalReportField0");
  EXPECT_EQ(sub->get_ParamFields()[1].toWString(), L"id");
  EXPECT_EQ(sub->get_ParamFields()[2].toWString(), L"region");

  ASSERT_GE(report->get_PageCount(), 1u);
  ZReport* child = sub->get_ChildReport();
  ASSERT_TRUE(child && child->get_Cursor());
  // The child has nothing to sort or add here, so its cursor runs the control's text as it is,
  // without a second wrapping.
  EXPECT_EQ(child->get_Cursor()->get_Query().toWString(), query);
  // The join states the two pairs in another way: an order counts only when both its customer and
  // its region match the master record.
  EXPECT_EQ(Printed(*report),
            Expected(L"select item from orders o join customers c on c.id = o.customer_id and c.region = o.region "
                     L"where c.id = # and item <> 'drill' order by o.id"));
  EXPECT_EQ(ErrorsOf(report->get_Logs().toWString()), L"");
}

TEST_F(SubReports, AGroupedChildGroupsEachMastersRowsAfresh) {
  SubReportSetup setup;
  // The child's header band is at level 0 and shows the region, and its records are sorted by
  // region and then by id. The expected list below is built in the same order.
  setup.child = Layout(Bar(L"groupheader", L"G", 0, P(L"^index", L"0")) + Field(L"creg", 0, 2, 200, 20, L"region") +
                      Bar(L"reportbody", L"CB", 22) + Field(L"item", 0, 24, 200, 20, L"item") +
                      ReportItem(L"C", 44, P(L"^groups", Levels({L"region"})) + P(L"^sort", Levels({L"id"}))));
  hkr::smart_ptr<ZReport> report = MakeReport(CustomersLayout(setup), kCustomersQuery);
  ASSERT_GE(report->get_PageCount(), 1u);
  std::vector<std::wstring> expected;
  // The NULL id is turned into the word NULL because it is pasted into the next query. There it
  // reads customer_id = NULL, which matches no row, where an empty text would break the statement.
  for (auto const& customer : ToolRows(L"select coalesce(id, 'NULL'), name from customers order by id")) {
    expected.push_back(hkr::String(customer.at(1).c_str()).toWString());
    // The last region is forgotten for each customer. Two customers in a row with the same region
    // must each get a region header, which fails if the child carries its group value over from
    // the previous master record.
    std::string region;
    for (auto const& row : ToolRows(L"select region, item from orders where customer_id = " +
                                    hkr::String(customer.at(0).c_str()).toWString() + L" order by region, id")) {
      if (row.at(0) != region) expected.push_back(hkr::String(row.at(0).c_str()).toWString());
      region = row.at(0);
      expected.push_back(hkr::String(row.at(1).c_str()).toWString());
    }
  }
  std::vector<std::wstring> printed;
  // The three fields are flattened into one list over the pages, so a header printed too often,
  // too late or not at all shifts the list and shows.
  for (auto const& page : ShownOnPages(*report, {L"cname", L"creg", L"item"}))
    for (Shown const& shown : page) printed.push_back(shown.text);
  EXPECT_EQ(printed, expected);
  EXPECT_EQ(ErrorsOf(report->get_Logs().toWString()), L"");
}

// The names hold the parameters first and the field pairs after them. Their number is also the
// expected number of master fields.
struct ListCase {
  char const* what;
  Pairs fields;
  Pairs params;
  std::vector<std::wstring> names;
  std::wstring filter;  // what follows "as foo" ("" when nothing wraps)
};

// A pair counts only when both sides are filled, and the first one that is not ends the list, even
// if complete pairs follow. The pair of name and item stands behind each gap to show this: it
// appears neither in the names nor in the filter.
TEST_F(SubReports, TheParameterListEndsAtTheFirstIncompletePair) {
  ListCase const cases[] = {
      {"a parameter, then a pair: _P0 is bind 2", {{L"id", L"customer_id"}}, {{L"reg", L"region"}},
       {L"reg", L"_P0"}, L" WHERE \"customer_id\"=?2"},
      {"an empty Sub ends the list",
       {{L"id", L"customer_id"}, {L"region", L""}, {L"name", L"item"}},
       {},
       {L"_P0"},
       L" WHERE \"customer_id\"=?1"},
      {"an empty Main ends it too", {{L"id", L"customer_id"}, {L"", L"region"}, {L"name", L"item"}}, {}, {L"_P0"},
       L" WHERE \"customer_id\"=?1"},
      {"a first pair without Sub: no filter at all", {{L"id", L""}, {L"name", L"item"}}, {{L"reg", L"region"}},
       {L"reg"}, L""},
      {"an empty parameter keeps its place", {{L"id", L"customer_id"}}, {{L"none", L""}}, {L"none", L"_P0"},
       L" WHERE \"customer_id\"=?2"},
  };
  for (ListCase const& c : cases) {
    SCOPED_TRACE(c.what);
    SubReportSetup setup;
    setup.query = L"select * from orders";
    setup.fields = c.fields;
    setup.params = c.params;
    hkr::smart_ptr<ZReport> report = MakeReport(CustomersLayout(setup), kCustomersQuery);
    ZControl_SubReport* sub = SubReportOf(*report);
    ASSERT_TRUE(sub);
    EXPECT_EQ(sub->get_ParamNames(), c.names);
    // Without a usable pair there is nothing to filter by, so the control's query stays bare and
    // is not wrapped in an outer select.
    std::wstring const expected =
        c.filter.empty() ? L"select * from orders" : L"SELECT * FROM (select * from orders) as foo" + c.filter;
    EXPECT_EQ(sub->get_QueryText().toWString(), expected);
    // A parameter without an expression still has its entry, so names and fields can be walked
    // with one index.
    EXPECT_EQ(sub->get_ParamFields().size(), c.names.size());
  }
}

TEST_F(SubReports, AnEmptyParameterBindsNull) {
  SubReportSetup setup;
  // The condition tells NULL from an empty text. coalesce replaces NULL with 'unset' and lets the
  // rows through, while a bound empty text would be kept, differ from 'unset' and filter out each
  // order.
  setup.query = L"select id, customer_id, item from orders where coalesce($P(none), 'unset') = 'unset' order by id";
  setup.params = {{L"none", L""}};
  hkr::smart_ptr<ZReport> report = MakeReport(CustomersLayout(setup), kCustomersQuery);
  ASSERT_GE(report->get_PageCount(), 1u);
  EXPECT_EQ(SubReportOf(*report)->get_ParamFields()[0].toWString(), L"");
  EXPECT_EQ(Printed(*report), Expected(L"select item from orders where customer_id = # order by id"));
}

// The number in the name is a single character counted up from 0, so the tenth pair is _P9 and the
// next two take the characters that follow 9, a colon and a semicolon. The bind numbers are not
// limited in this way and go on to ?11 and ?12.
TEST_F(SubReports, TheEleventhPairIsNamedWithTheCharacterAfterNine) {
  Pairs fields;
  for (int i = 0; i < 12; ++i) fields.push_back({L"id", L"customer_id"});
  SubReportSetup setup;
  setup.fields = fields;
  hkr::smart_ptr<ZReport> report = MakeReport(CustomersLayout(setup), kCustomersQuery);
  ZControl_SubReport* sub = SubReportOf(*report);
  ASSERT_TRUE(sub);
  std::vector<std::wstring> const& names = sub->get_ParamNames();
  ASSERT_EQ(names.size(), 12u);
  EXPECT_EQ(names[9], L"_P9");
  EXPECT_EQ(names[10], L"_P:");
  EXPECT_EQ(names[11], L"_P;");
  std::wstring const text = sub->get_QueryText().toWString();
  EXPECT_NE(text.find(L"\"customer_id\"=?11 AND \"customer_id\"=?12"), std::wstring::npos) << Utf8(text);
  // No placeholder may be left over: the names with a colon and a semicolon have to be found and
  // replaced like the others.
  EXPECT_EQ(text.find(L"$P("), std::wstring::npos) << Utf8(text);
  // Twelve equal filters give what one gives.
  ASSERT_GE(report->get_PageCount(), 1u);
  EXPECT_EQ(Printed(*report), Expected(L"select item from orders where customer_id = # order by id"));
}

// The query is put in parentheses with the filter behind it. A line comment left at its end would
// swallow the closing parenthesis and the filter, and a semicolon would end the statement too
// early, so each tail has to be cut off first.
TEST_F(SubReports, AQueryEndingInACommentOrSemicolonStillFilters) {
  std::wstring const tails[] = {L";", L" -- note", L"; -- note\n", L" /* note */ ;", L";;\n\n"};
  for (std::wstring const& tail : tails) {
    SCOPED_TRACE(Utf8(tail));
    SubReportSetup setup;
    setup.query = kOrdersQuery + tail;
    hkr::smart_ptr<ZReport> report = MakeReport(CustomersLayout(setup), kCustomersQuery);
    ASSERT_GE(report->get_PageCount(), 1u);
    EXPECT_EQ(Printed(*report), Expected(L"select item from orders where customer_id = # order by id"));
    EXPECT_EQ(ErrorsOf(report->get_Logs().toWString()), L"");
  }
}

// The quote inside the name is doubled, so that the name stays one identifier and does not end in
// the middle. The tool's query spells the column in the same way.
TEST_F(SubReports, ADetailNameHoldingTheQuoteIsOneIdentifier) {
  SubReportSetup setup;
  setup.fields = {{L"id", L"cust\"no"}};
  hkr::smart_ptr<ZReport> report = MakeReport(CustomersLayout(setup), kCustomersQuery);
  ZControl_SubReport* sub = SubReportOf(*report);
  ASSERT_TRUE(sub);
  EXPECT_EQ(sub->get_QueryText().toWString(),
            L"SELECT * FROM (" + kOrdersQuery + L") as foo WHERE \"cust\"\"no\"=?1");
  ASSERT_GE(report->get_PageCount(), 1u);
  EXPECT_EQ(Printed(*report), Expected(L"select item from orders where \"cust\"\"no\" = # order by id"));
  EXPECT_EQ(ErrorsOf(report->get_Logs().toWString()), L"");
}

// Only the query text is compared. The detail name holds a backquote, which is doubled where
// backquotes do the quoting and left alone between double quotes. Without a data source the binds
// are plain question marks, so they are matched by position alone.
TEST_F(SubReports, QuoteAndBindsComeFromTheDataSource) {
  struct Case {
    char const* what;
    bool withSource;
    std::wstring query;
  } const cases[] = {
      // The scripted source quotes as MySQL does and binds as ?n.
      {"backquotes", true,
       L"SELECT * FROM (select * from orders where item <> ?1) as foo WHERE `customer_id`=?2 AND `we``ird`=?3"},
      {"no data source", false,
       L"SELECT * FROM (select * from orders where item <> ?) as foo WHERE \"customer_id\"=? AND \"we`ird\"=?"},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.what);
    hkr::smart_ptr<ScriptedSource> source(new ScriptedSource());
    // The cursor is given its source or none at all; the control asks the master's cursor for the
    // quoting, so this argument is what sets the two cases apart.
    hkr::smart_ptr<hkr::zsql::I_DataSourceCursor> cursor(
        new ScriptedCursor(c.withSource ? source.get() : nullptr, hkr::String("select id, cat from t"),
                           {L"id", L"cat"}));
    SubReportSetup setup;
    setup.query = L"select * from orders where item <> $P(skip)";
    setup.fields = {{L"id", L"customer_id"}, {L"cat", L"we`ird"}};
    setup.params = {{L"skip", L"cat"}};
    hkr::smart_ptr<ZReport> report(new ZReport(nullptr, cursor, LT::LString(CustomersLayout(setup)), nullptr));
    ZControl_SubReport* sub = SubReportOf(*report);
    ASSERT_TRUE(sub);
    EXPECT_EQ(sub->get_QueryText().toWString(), c.query);
  }
}

TEST_F(SubReports, DefaultParametersAreEscapedLiterals) {
  SubReportSetup setup;
  setup.query = L"select id, customer_id, item from orders where item <> $P(what) order by id";
  // The value comes from the parameter document and not from a master field. It is written into
  // the query as a literal with its quotes doubled, and it takes no bind number, so the field pair
  // is still ?1.
  setup.paramDoc = L"<p><a><Name value=\"what\"/><Value value=\"x' OR '1'='1\"/></a></p>";
  hkr::smart_ptr<ZReport> report = MakeReport(CustomersLayout(setup), kCustomersQuery);
  ZControl_SubReport* sub = SubReportOf(*report);
  ASSERT_TRUE(sub);
  EXPECT_EQ(sub->get_QueryText().toWString(),
            L"SELECT * FROM (select id, customer_id, item from orders where item <> 'x'' OR ''1''=''1' order by id) "
            L"as foo "
            L"WHERE \"customer_id\"=?1");
  ASSERT_GE(report->get_PageCount(), 1u);
  // No order has this text as its item, so the condition removes nothing and the full lists are
  // printed.
  EXPECT_EQ(Printed(*report), Expected(L"select item from orders where customer_id = # order by id"));
}

TEST_F(SubReports, TheChildKeepsItsOwnLimits) {
  {
    SCOPED_TRACE("absent");
    hkr::smart_ptr<ZReport> report = MakeReport(CustomersLayout({}), kCustomersQuery);
    ZReport* child = SubReportOf(*report)->get_ChildReport();
    ASSERT_TRUE(child);
    EXPECT_EQ(child->get_PageLimit(), 10000);
    // A record limit of 0 cuts nothing off: the first test in this suite uses the same layout and
    // prints all orders.
    EXPECT_EQ(child->get_RecordLimit(), 0);
  }
  {
    SCOPED_TRACE("set on the control, not on the child's layout");
    SubReportSetup setup;
    // The control allows two records and the child's layout one. The result is two, so the
    // control's value is the one that counts.
    setup.more = P(L"max_pages", L"3") + P(L"max_records", L"2");
    setup.child = OrdersLayout(L"C", P(L"max_records", L"1"));
    hkr::smart_ptr<ZReport> report = MakeReport(CustomersLayout(setup), kCustomersQuery);
    ZReport* child = SubReportOf(*report)->get_ChildReport();
    ASSERT_TRUE(child);
    EXPECT_EQ(child->get_PageLimit(), 3);
    EXPECT_EQ(child->get_RecordLimit(), 2);
    ASSERT_GE(report->get_PageCount(), 1u);
    // The limit holds for each master record and not for the whole report: each customer may print
    // up to two orders.
    EXPECT_EQ(Printed(*report),
              Expected(L"select item from orders where customer_id = # order by id limit 2"));
  }
}

TEST_F(SubReports, WithoutPrintIfEmptyAnEmptyChildPrintsNothing) {
  // The second argument of Expected follows the flag, so both runs check the same query and differ
  // only in what is expected of customers without orders.
  for (bool const printIfEmpty : {true, false}) {
    SCOPED_TRACE(printIfEmpty);
    SubReportSetup setup;
    setup.more = P(L"print_if_empty", printIfEmpty ? L"1" : L"0");
    hkr::smart_ptr<ZReport> report = MakeReport(CustomersLayout(setup), kCustomersQuery);
    ASSERT_GE(report->get_PageCount(), 1u);
    EXPECT_EQ(Printed(*report),
              Expected(L"select item from orders where customer_id = # order by id", printIfEmpty));
  }
}

TEST_F(SubReports, TheChildIsBuiltOnceAndReleasedWithItsControl) {
  hkr::smart_ptr<ZReport> report = MakeReport(CustomersLayout({}), kCustomersQuery);
  ZControl_SubReport* sub = SubReportOf(*report);
  ASSERT_TRUE(sub);
  // Takes a reference of its own, so that the child can still be looked at after the report is
  // gone.
  hkr::smart_ptr<ZReport> child(sub->get_ChildReport());
  ASSERT_TRUE(child);
  std::wstring const query = sub->get_QueryText().toWString();
  // A second call must change nothing. The child stays the same object, and the parameter list is
  // not filled again, which would give two names and a second filter.
  sub->CreateReportInstance();
  EXPECT_EQ(sub->get_ChildReport(), child.get());
  EXPECT_EQ(sub->get_ParamNames().size(), 1u);
  EXPECT_EQ(sub->get_QueryText().toWString(), query);
  EXPECT_EQ(child->get_Parent(), report.get());
  ASSERT_GE(report->get_PageCount(), 1u);

  // The control holds the one other reference; it goes with the master.
  report = nullptr;
  // AddRef answers the new count, so 2 means that just the test's own reference was left. The
  // Release below takes the count back to 1, and the smart pointer then drops the last one.
  EXPECT_EQ(child->AddRef(), 2);
  EXPECT_EQ(child->Release(), 1);
}

TEST_F(SubReports, AFailingChildQueryIsLoggedByTheIndentedChild) {
  SubReportSetup setup;
  setup.query = L"select id, item from no_such_table";
  hkr::smart_ptr<ZReport> report = MakeReport(CustomersLayout(setup), kCustomersQuery);
  ASSERT_GE(report->get_PageCount(), 1u);
  // The master goes on: every customer, with the child's header and footer.
  std::vector<std::wstring> expected;
  for (auto const& row : ToolRows(L"select name from customers order by id"))
    for (std::wstring const& text : {hkr::String(row.at(0).c_str()).toWString(), std::wstring(L"HEAD"),
                                     std::wstring(L"FOOT")})
      expected.push_back(text);
  EXPECT_EQ(Printed(*report), expected);
  std::wstring const logs = report->get_Logs().toWString();
  // A child's log is indented by eight spaces for each level below the top. The exclamation mark
  // stands before the indent, so ErrorsOf finds the entries of children as well.
  std::wstring const indent(8, L' ');
  EXPECT_NE(logs.find(indent + L"====== C ======\n"), std::wstring::npos) << Utf8(logs);
  EXPECT_NE(logs.find(L"!" + indent + L"Page 0: no such table: no_such_table\n"), std::wstring::npos) << Utf8(logs);
  // The master's own entries stay out of the child's heading.
  EXPECT_EQ(logs.find(L"!Page 0: no such table"), std::wstring::npos) << Utf8(logs);
}

TEST_F(SubReports, AChildWithoutLayoutIsLoggedOnceAndPrintsNothing) {
  SubReportSetup setup;
  setup.child = L"";
  setup.query = L"";
  hkr::smart_ptr<ZReport> report = MakeReport(CustomersLayout(setup), kCustomersQuery);
  ASSERT_GE(report->get_PageCount(), 1u);
  std::vector<std::wstring> names;
  for (auto const& row : ToolRows(L"select name from customers order by id"))
    names.push_back(hkr::String(row.at(0).c_str()).toWString());
  // The child has no bands to print, so only the customer names appear, without HEAD and FOOT.
  EXPECT_EQ(Printed(*report), names);
  // The comparison takes in all entries, so the message has to appear once for the report and not
  // once for each customer.
  EXPECT_EQ(ErrorsOf(report->get_Logs().toWString()), L"!" + std::wstring(8, L' ') + L"Internal error - no data for subreport\n");
}

TEST_F(SubReports, AMasterCursorThatFailsBindsNullAndIsLoggedOnce) {
  hkr::smart_ptr<ScriptedSource> source(new ScriptedSource());
  auto* scripted = new ScriptedCursor(source.get(), hkr::String("select id, cat from t"), {L"id", L"cat"});
  hkr::smart_ptr<hkr::zsql::I_DataSourceCursor> cursor(scripted);
  SubReportSetup setup;
  setup.more = P(L"print_if_empty", L"0");
  hkr::smart_ptr<ZReport> report(new ZReport(nullptr, cursor, LT::LString(CustomersLayout(setup)), nullptr));
  ZControl_SubReport* sub = SubReportOf(*report);
  ASSERT_TRUE(sub);
  // Empties the log, so that the search below sees only what the two calls of PasteForRecord add.
  report->get_Logs();
  // Set only now, so that the control and its child are built from a working cursor and the
  // failure hits the reading of master values.
  scripted->mValueThrows = true;
  sub->PasteForRecord(1);
  sub->PasteForRecord(2);
  std::wstring const logs = report->get_Logs().toWString();
  std::wstring const entry = L"Cannot read the master value of sub-report parameter _P0, NULL bound";
  std::size_t const at = logs.find(entry);
  ASSERT_NE(at, std::wstring::npos) << Utf8(logs);
  // Both records fail to give their value, yet the second one adds no further entry.
  EXPECT_EQ(logs.find(entry, at + 1), std::wstring::npos) << Utf8(logs);
  // The count covers the whole life of the source: building the report runs no detail query, and
  // each of the two records runs one even though its value could not be read.
  EXPECT_EQ(source->mSelects, 2);
}

// Level n prints "L<n>" in its body, then its own sub-report of level n + 1.
std::wstring NestedLayout(int level, int deepest) {
  std::wstring items = Bar(L"reportbody", L"B", 0) + Label(L"lvl", 0, 2, 200, 20, L"L" + std::to_wstring(level));
  // The recursion ends at the deepest level, which gets a label but no sub-report. Each inner
  // layout is finished first and then set as the child of the one around it.
  if (level < deepest) {
    SubReportSetup setup;
    setup.child = NestedLayout(level + 1, deepest);
    setup.query = L"select id, name from customers where id = 1";
    // Without field pairs the query is not filtered by the master. It gives one record at each
    // level, so each label is printed once.
    setup.fields = {};
    items += SubReportItem(setup, 0, 22);
  }
  return Layout(items + ReportItem(L"N" + std::to_wstring(level), 42));
}

TEST_F(SubReports, NestingStopsSixteenLevelsBelowTheTop) {
  // The layout goes one level deeper than allowed, so the limit is reached exactly once and there
  // is one entry to look for.
  hkr::smart_ptr<ZReport> report =
      MakeReport(NestedLayout(0, ZControl_SubReport::kMaxNesting + 1), L"select id from customers where id = 1");
  std::wstring const logs = report->get_Logs().toWString();
  std::wstring const entry = L"Sub-report nesting too deep\n";
  std::size_t const at = logs.find(entry);
  ASSERT_NE(at, std::wstring::npos) << Utf8(logs);
  EXPECT_EQ(logs.find(entry, at + 1), std::wstring::npos) << Utf8(logs);
  // The entry is the sixteenth child's, indented sixteen times.
  EXPECT_NE(logs.find(L"!" + std::wstring(8 * 16, L' ') + entry), std::wstring::npos) << Utf8(logs);

  ASSERT_GE(report->get_PageCount(), 1u);
  std::vector<std::wstring> expected;
  // The bound is inclusive: the top report is level 0, so L0 to L16 are printed, 17 labels in all,
  // and L17 is missing.
  for (int level = 0; level <= ZControl_SubReport::kMaxNesting; ++level) expected.push_back(L"L" + std::to_wstring(level));
  EXPECT_EQ(TextsOf(*report, L"lvl"), expected);
  // The entry was already taken out by the earlier call of get_Logs. Printing the pages must not
  // log it again.
  EXPECT_EQ(ErrorsOf(report->get_Logs().toWString()), L"");
}

}  // namespace
