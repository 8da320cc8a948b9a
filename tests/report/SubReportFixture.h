#pragma once

// Master/detail layouts over customers and orders that the sqlite3 tool
// makes: a master listing customers with a sub-report control whose child
// lists that customer's orders between a header and a footer label.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "report/ZControl_SubReport.h"
#include "report/GenerationFixture.h"
#include "report/ZReportData.h"

namespace zrtest {

// A customer without orders (4), one whose id is NULL, an order without a
// customer, and a column whose name holds the double quote.
inline char const kShopScript[] =
    "CREATE TABLE customers(id INTEGER, name TEXT, region TEXT);\n"
    "INSERT INTO customers VALUES (1, 'Ann', 'north'), (2, 'Bob', 'south'), (3, 'Cyd', 'north'),\n"
    "  (4, 'Dee', 'south'), (NULL, 'Nil', 'south');\n"
    "CREATE TABLE orders(id INTEGER, customer_id INTEGER, region TEXT, item TEXT, \"cust\"\"no\" INTEGER);\n"
    "INSERT INTO orders VALUES (1, 1, 'north', 'anvil', 1), (2, 2, 'south', 'bucket', 2),\n"
    "  (3, 1, 'north', 'chisel', 1), (4, 3, 'north', 'drill', 3), (5, 1, 'south', 'easel', 1),\n"
    "  (6, 2, 'south', 'funnel', 2), (7, NULL, 'south', 'gasket', NULL), (8, 3, 'south', 'hammer', 3),\n"
    "  (9, 1, 'north', 'ingot', 1);\n";

inline std::wstring const kOrdersQuery = L"select id, customer_id, region, item, \"cust\"\"no\" from orders order by id";
inline std::wstring const kCustomersQuery = L"select id, name, region from customers order by id";

// A packed query document: the query and its parameter document.
inline std::wstring Packed(std::wstring const& query, std::wstring const& params = L"") {
  return L"<q><datasource value=\"\"/><query value=\"" + Nested(query) + L"\"/><params value=\"" + Nested(params) +
         L"\"/></q>";
}

using Pairs = std::vector<std::pair<std::wstring, std::wstring>>;

// "map_fields": one group per (master, detail) pair, keys in pair order.
inline std::wstring FieldMap(Pairs const& pairs) {
  std::wstring xml = L"<t>";
  for (std::size_t i = 0; i < pairs.size(); ++i) {
    wchar_t key[16];
    std::swprintf(key, 16, L"pair%02zu", i);
    xml += std::wstring(L"<") + key + L"><Main value=\"" + Nested(pairs[i].first) + L"\"/><Sub value=\"" +
           Nested(pairs[i].second) + L"\"/></" + key + L">";
  }
  return xml + L"</t>";
}

// "map_parameters": name = master expression.
inline std::wstring ParamMap(Pairs const& params) {
  std::wstring xml = L"<t>";
  for (auto const& [name, master] : params) xml += L"<" + name + L" value=\"" + Nested(master) + L"\"/>";
  return xml + L"</t>";
}

// A report item on A4 with 10 mm margins.
inline std::wstring ReportItem(std::wstring const& name, int height, std::wstring const& more = L"") {
  return At(L"report", name, 0, 0, 760, height,
            P(L"^paper_width", L"210") + P(L"^paper_height", L"297") + P(L"margin_top", L"10") +
                P(L"margin_bottom", L"10") + P(L"margin_left", L"10") + P(L"margin_right", L"10") + more);
}

// The child: "HEAD", one "item" per order, "FOOT".
inline std::wstring OrdersLayout(std::wstring const& name = L"C", std::wstring const& more = L"") {
  return Layout(Bar(L"reportheader", L"CH", 0) + Label(L"chead", 0, 2, 200, 20, L"HEAD") +
                Bar(L"reportbody", L"CB", 22) + Field(L"item", 0, 24, 200, 20, L"item") +
                Bar(L"reportfooter", L"CF", 44) + Label(L"cfoot", 0, 46, 200, 20, L"FOOT") +
                ReportItem(name, 66, more));
}

struct SubReportSetup {
  std::wstring child = OrdersLayout();
  std::wstring query = kOrdersQuery;
  Pairs fields = {{L"id", L"customer_id"}};
  Pairs params;
  std::wstring paramDoc;
  std::wstring more;
};

inline std::wstring SubReportItem(SubReportSetup const& s, int x = 60, int y = 22) {
  std::wstring props = P(L"^report_data", s.child) + P(L"^query_text", Packed(s.query, s.paramDoc)) + s.more;
  if (!s.fields.empty()) props += P(L"map_fields", FieldMap(s.fields));
  if (!s.params.empty()) props += P(L"map_parameters", ParamMap(s.params));
  return At(L"subreport", L"sub", x, y, 600, 20, props);
}

// The master: each customer's name with the sub-report below it.
inline std::wstring CustomersLayout(SubReportSetup const& s) {
  return Layout(Bar(L"reportbody", L"BODY", 0) + Field(L"cname", 0, 2, 200, 20, L"name") + SubReportItem(s) +
                ReportItem(L"M", 42));
}

inline ZControl_SubReport* SubReportOf(ZReport& report) {
  for (ZControl* control : report.get_ReportData()->mControls)
    if (auto* sub = dynamic_cast<ZControl_SubReport*>(control)) return sub;
  return nullptr;
}

class SubReports : public SqliteReportTest {
 protected:
  explicit SubReports(char const* script = kShopScript) : SqliteReportTest("shop.db", script) {}

  // The texts the master and child print, in page order.
  std::vector<std::wstring> Printed(ZReport& report) {
    std::vector<std::wstring> texts;
    for (auto const& page : ShownOnPages(report, {L"cname", L"chead", L"item", L"cfoot"}))
      for (Shown const& s : page) texts.push_back(s.text);
    return texts;
  }

  // What the tool says each customer's block holds: the name, then the
  // child's lines for the tool's answer to the detail query of that id.
  std::vector<std::wstring> Expected(std::wstring const& detailQuery, bool headFootWhenEmpty = true) {
    std::vector<std::wstring> texts;
    for (auto const& row : ToolRows(L"select coalesce(id, 'NULL'), name from customers order by id")) {
      texts.push_back(hkr::String(row.at(1).c_str()).toWString());
      std::wstring query = detailQuery;
      std::wstring const id = hkr::String(row.at(0).c_str()).toWString();
      for (std::size_t at = query.find(L"#"); at != std::wstring::npos; at = query.find(L"#", at + id.size()))
        query.replace(at, 1, id);
      Rows const items = ToolRows(query);
      if (items.empty() && !headFootWhenEmpty) continue;
      texts.push_back(L"HEAD");
      for (auto const& item : items) texts.push_back(hkr::String(item.at(0).c_str()).toWString());
      texts.push_back(L"FOOT");
    }
    return texts;
  }
};

}  // namespace zrtest
