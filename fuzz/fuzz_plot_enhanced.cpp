// Enhanced-text markup from outside input (labels and titles come from
// layouts and data) drawn on a small dumb page, and handed to the parser's
// driving loop with the cairo row's fragment hooks. The first byte picks the
// encoding.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/PlotFuzz.h"
#include "plot/language/set_output.h"
#include "plot/render/enhanced.h"
#include "plot/render/term.h"

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size) {
  if (size == 0) return 0;
  int const encoding = data[0] % 2 ? zplot::S_ENC_UTF8 : zplot::S_ENC_ISO8859_1;
  std::string const text = zrfuzz::Text(data + 1, size - 1).c_str();
  zplot::engine_session session(zrfuzz::FuzzOptions());
  session.do_string("set terminal dumb enhanced size 30, 6");
  session.run([&] {
    zplot::encoding = encoding;
    zplot::term_start_plot();
    zplot::term->put_text(3, 2, text.c_str());
    zplot::write_multiline(10, 4, text.c_str(), 1, 1, 0, nullptr);
    zplot::term_end_plot();
  });
  session.do_string("set terminal cairo");
  session.run([&] { zplot::enhanced_put(text.c_str(), "Sans", 10.0, false); });
  session.run_script({});
  session.run([] { zplot::encoding = zplot::S_ENC_DEFAULT; });
  return 0;
}
