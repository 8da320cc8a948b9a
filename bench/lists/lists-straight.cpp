// lists-straight LIST DB OUT.pdf: one of the lists of bench/lists ("plain",
// "grouped" or "notes") drawn straight with cairo, for the memory script and
// the output check to run beside the report.
#include <cstdio>

#include "bench/lists/StraightLists.h"

int main(int argc, char** argv) {
  lists::PrintFunction const print = argc == 4 ? lists::Straight(argv[1]) : nullptr;
  if (!print) {
    std::fprintf(stderr, "usage: lists-straight plain|grouped|notes DB OUT.pdf\n");
    return 2;
  }
  FILE* out = std::fopen(argv[3], "wb");
  if (!out) return 1;
  int const pages = print(argv[2], orders::WriteToFile, out);
  bool const closed = std::fclose(out) == 0;
  if (pages == 0 || !closed) return 1;
  std::printf("lists-straight: wrote %s (%d pages)\n", argv[3], pages);
  return 0;
}
