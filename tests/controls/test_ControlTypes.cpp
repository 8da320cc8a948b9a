/*
 * Checks the lookups between control type names, numeric codes and display texts against a table
 * written out by hand. One test walks the table from name to code and from code to display text,
 * another feeds in names and codes that have no entry, and the last mixes hits and misses from
 * eight threads. The table is constant, so the threads read it without a lock and report
 * mismatches through an atomic counter.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "controls/ZControlFactory.h"
#include "controls/ZControlTypes.h"

namespace {

// The name is the key used in layouts and the display text may differ from it: 8006 is
// "columnfooter" but shows as "column footer".
struct TypeRow {
  unsigned long code;
  wchar_t const* name;
  wchar_t const* display;
};

// The layout vocabulary of kinds, written out independently of the code.
TypeRow const kRows[] = {
    {8001, L"barcode", L"barcode"},           {8002, L"break", L"break"},
    {8003, L"button", L"button"},             {8004, L"chart", L"chart"},
    {8005, L"circle", L"circle"},             {8006, L"columnfooter", L"column footer"},
    {8007, L"columnheader", L"column header"}, {8008, L"expression", L"expression"},
    {8009, L"field", L"field"},               {8010, L"fieldbool", L"boolean field"},
    {8011, L"fieldpict", L"picture field"},   {8012, L"form", L"form"},
    {8013, L"groupfooter", L"group footer"},  {8014, L"groupheader", L"group header"},
    {8015, L"html", L"html"},                 {8017, L"label", L"label"},
    {8018, L"line", L"line"},                 {8019, L"pagefooter", L"page footer"},
    {8020, L"pageheader", L"page header"},    {8021, L"panel", L"panel"},
    {8022, L"picture", L"picture"},           {8023, L"rect", L"rect"},
    {8024, L"report", L"report"},             {8025, L"reportbody", L"report body"},
    {8026, L"reportheader", L"report header"}, {8027, L"reportlabel", L"report label"},
    {8028, L"reportfooter", L"report footer"}, {8029, L"shape", L"shape"},
    {8030, L"subreport", L"subreport"},       {8031, L"summary", L"summary"},
};

TEST(ControlTypes, EveryNameAndCodeMapBothWays) {
  for (TypeRow const& row : kRows) {
    SCOPED_TRACE(testing::Message() << row.code);
    EXPECT_EQ(GetControlTypeByTypeName(row.name), row.code);
    EXPECT_EQ(GetControlDisplayTypeNameByType(row.code), LT::LString(row.display));
  }
}

TEST(ControlTypes, UnknownNamesAndCodes) {
  // Exact match only: case and blanks count.
  for (wchar_t const* name : {L"Label", L"", L"label ", L"LABEL", L"text"})
    EXPECT_EQ(GetControlTypeByTypeName(name), 8000u) << testing::PrintToString(std::wstring(name));

  // Unknown codes share one empty text, the same on every call.
  LT::LString const& first = GetControlDisplayTypeNameByType(9999);
  // 8016 is a gap inside the range, 8000 is the code returned for unknown names, and 8032 lies
  // just past the last kind.
  for (unsigned long code : {8016ul, 8000ul, 9999ul, 0ul, 8032ul}) {
    LT::LString const& name = GetControlDisplayTypeNameByType(code);
    EXPECT_TRUE(name.empty()) << code;
    EXPECT_EQ(&name, &first) << code;
  }
}

TEST(ControlTypes, LookupsFromEightThreadsAtOnce) {
  // The first lookups race on building the tables; misses must not write.
  constexpr int kThreads = 8;
  std::atomic<int> ready{0};
  std::atomic<int> wrong{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      ready.fetch_add(1);
      // Spins until all eight threads have started, so that their first lookups overlap.
      while (ready.load() < kThreads) {
      }
      for (int round = 0; round < 200; ++round) {
        // The thread number shifts the starting row, so in one round the threads ask for different
        // kinds. With 30 rows, thread 3 in round 28 takes row 1.
        TypeRow const& row = kRows[(t + round) % std::size(kRows)];
        if (GetControlTypeByTypeName(row.name) != row.code) wrong.fetch_add(1);
        if (GetControlDisplayTypeNameByType(row.code) != row.display) wrong.fetch_add(1);
        if (!GetControlDisplayTypeNameByType(9000ul + round).empty()) wrong.fetch_add(1);
        if (GetControlTypeByTypeName(L"Barcode") != 8000u) wrong.fetch_add(1);
        // The factory's lookup ignores the case that the plain one above insists on.
        if (ZControlFactory::ResolveTypeName(L"GroupHeader") != 8014u) wrong.fetch_add(1);
      }
    });
  }
  for (std::thread& th : threads) th.join();
  EXPECT_EQ(wrong.load(), 0);
}

}  // namespace
