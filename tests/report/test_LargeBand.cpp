// A band of a hundred thousand controls: its parts share their anchors, so
// loading and placing it takes memory linear in the controls.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>

#include "GenerationFixture.h"
#include "report/ZPage.h"
#include "report/ZReport.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZR_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define ZR_ASAN 1
#endif

#ifdef ZR_ASAN
// The sanitizer's allocator counts what is in use; glibc's does not see it.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#else
#include <malloc.h>
#endif

namespace {

std::size_t HeapInUse() {
#ifdef ZR_ASAN
  return __sanitizer_get_current_allocated_bytes();
#else
  return mallinfo2().uordblks;
#endif
}

class LargeBand : public zrtest::SqliteReportTest {};

TEST_F(LargeBand, HundredThousandLabelsTakeLinearMemory) {
  constexpr int kLabels = 100000;
  // Twenty rows of labels, 5,000 side by side in each (they overlap): each
  // is anchored beside the labels of its row and below those of the rows
  // above it.
  std::wstring items = zrtest::Bar(L"reportbody", L"BODY", 0);
  items.reserve(std::size_t(kLabels) * 160);
  for (int i = 0; i < kLabels; ++i)
    items += zrtest::Label(L"l" + std::to_wstring(i), (i % 90) * 4, 2 + (i % 20) * 4, 4, 3, L"x");
  std::wstring const layout = zrtest::Layout(items + zrtest::Report(84));

  std::size_t const before = HeapInUse();
  hkr::smart_ptr<ZReport> report = MakeReport(layout, L"select id from items where id <= 2 order by id");
  ASSERT_EQ(report->get_PageCount(), 1u);
  std::size_t const used = HeapInUse() - before;
  // One loaded control and two placed instances per label: about 1.5 KB.
  // Copying the anchors into every part took 32 bytes per pair of labels,
  // 160 GB here.
  EXPECT_LT(used / kLabels, 4096u) << used << " bytes";
  EXPECT_EQ(report->get_Pages()[0]->get_Instances().size(), 2u * kLabels);
}

}  // namespace
