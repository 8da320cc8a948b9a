// Time formats of the plotting engine, at a few instants and buffer sizes.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <string>

#include "fuzz/PlotFuzz.h"
#include "plot/language/gp_time.h"
#include "plot/language/time.h"

// Uses the input as the format for six instants and buffers of 0, 1, 7 and 256 bytes. One
// formatter takes the seconds directly, another a record that ggmtime filled, and the third a
// fixed date.
extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size) {
  std::string const format = zrfuzz::Text(data, size).c_str();
  zrfuzz::RunPlot([&] {
    char buffer[256];
    for (double seconds : {0.0, -1e11, 1e11, 86399.999, -0.5, std::nan("")}) {
      for (std::size_t room : {std::size_t(0), std::size_t(1), std::size_t(7), sizeof buffer}) {
        zplot::gstrftime(buffer, room, format.c_str(), seconds);
        std::tm record{};
        if (zplot::ggmtime(&record, seconds) == 0) zplot::xstrftime(buffer, room, format.c_str(), &record);
        std::tm c_record{};
        // tm_year counts from 1900 and tm_mon stays 0, so this is 1 January 2020.
        c_record.tm_year = 120;
        c_record.tm_mday = 1;
        zplot::gp_strftime(buffer, room, format.c_str(), &c_record);
      }
    }
  });
  return 0;
}
