// orders-straight DB OUT.pdf: the orders list drawn straight with cairo, for
// the memory script to measure beside the report.
#include <cstdio>

#include "bench/orders/StraightOrders.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: orders-straight DB OUT.pdf\n");
    return 2;
  }
  FILE* out = std::fopen(argv[2], "wb");
  if (!out) return 1;
  int const pages = orders::PrintStraight(argv[1], orders::WriteToFile, out);
  bool const closed = std::fclose(out) == 0;
  if (pages == 0 || !closed) return 1;
  std::printf("orders-straight: wrote %s (%d pages)\n", argv[2], pages);
  return 0;
}
