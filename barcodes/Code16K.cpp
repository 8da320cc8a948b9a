#include <string>
#include <vector>

#include "barcodes/BarcodeEncoders.h"
#include "barcodes/BarcodeRows.h"
#include "barcodes/Code128Sets.h"
#include "barcodes/Code128Table.h"

namespace zsbar {

namespace {

// The eight row start and stop patterns, and which one each row takes.
char const* const kStartStop[8] = {"3211", "2221", "2122", "1411", "1132", "1231", "1114", "3112"};
int const kStartOfRow[16] = {0, 1, 2, 3, 4, 5, 6, 7, 0, 1, 2, 3, 4, 5, 6, 7};
int const kStopOfRow[16] = {0, 1, 2, 3, 4, 5, 6, 7, 4, 5, 6, 7, 0, 1, 2, 3};

constexpr int kPad = 106;
constexpr char kPadPattern[] = "211133";
constexpr std::size_t kMaxBytes = 157;
constexpr std::size_t kMaxCount = 77;

// 0 set A, 1 set B, 2 set C, 5 set B then C after one character, 6 after
// two.
int StartMode(std::string const& sets) {
  if (sets[0] == 'A') return 0;
  if (sets[0] == 'C') return 2;
  if (sets.size() > 1 && sets[1] == 'C') return 5;
  if (sets.size() > 2 && sets[1] == 'B' && sets[2] == 'C') return 6;
  return 1;
}

}  // namespace

int code_16k(zsBarSymbology& symbol, std::string const& data) {
  symbol.quiet_zone = 16;
  symbol.border_width = 2;
  symbol.frame = 2;
  if (data.empty() || data.size() > kMaxBytes) return 1;
  std::vector<int> chars;
  for (char c : data) chars.push_back(static_cast<unsigned char>(c));
  Code128Plan const plan = PlanSets(std::move(chars), false, true);
  int const mode = StartMode(plan.sets);
  char const force = mode == 0 ? 'A' : mode == 2 ? 'C' : 'B';
  std::size_t const impliedC = mode == 5 ? 1 : mode == 6 ? 2 : std::string::npos;

  std::vector<int> values(1, 0);  // the mode value, set once the rows are known
  if (DataValues(plan, force, impliedC, values)) return 1;
  if (values.size() > kMaxCount) return 1;
  // The row count comes from the values made, so none is ever dropped.
  std::size_t pads = (5 - (values.size() + 2) % 5) % 5;
  while (values.size() + pads < 8) pads += 5;
  values.insert(values.end(), pads, kPad);
  int const rows = static_cast<int>((values.size() + 2) / 5);
  if (rows < 2 || rows > 16 || symbol.rows + rows > kBarMaxRows) return 1;
  values[0] = 7 * (rows - 2) + mode;

  long c1 = 0, c2 = 0;
  for (std::size_t i = 0; i < values.size(); ++i) {
    c1 += static_cast<long>(i + 2) * values[i];
    c2 += static_cast<long>(i + 1) * values[i];
  }
  c1 %= 107;
  c2 = (static_cast<long>(values.size() + 1) * c1 + c2) % 107;
  values.push_back(static_cast<int>(c1));
  values.push_back(static_cast<int>(c2));

  for (int r = 0; r < rows; ++r) {
    std::string widths = kStartStop[kStartOfRow[r]];
    widths += "1";
    for (int j = 0; j < 5; ++j) {
      int const v = values[static_cast<std::size_t>(5 * r + j)];
      widths += v == kPad ? kPadPattern : kCode128Table[v];
    }
    widths += kStartStop[kStopOfRow[r]];
    int const row = symbol.rows;
    if (expand(symbol, widths)) return 1;
    symbol.row_heights[row] = 10;
  }
  symbol.text.clear();
  return 0;
}

}  // namespace zsbar
