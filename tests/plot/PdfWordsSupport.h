#pragma once

// The words of a PDF page with their boxes, as pdftotext reads them: an
// independent check of where the engine put its texts.
#include <cstdio>
#include <map>
#include <string>

#include "common/TestSupport.h"

namespace zptest {

// In PDF points from the top left of the page.
struct pdf_box {
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  double cx() const { return (x1 + x2) / 2; }
  double cy() const { return (y1 + y2) / 2; }
};

inline std::multimap<std::string, pdf_box> PdfWords(std::string const& pdf) {
  std::multimap<std::string, pdf_box> words;
  std::string const html = zrtest::Run("pdftotext -bbox '" + pdf + "' -").output;
  for (size_t at = html.find("<word "); at != std::string::npos; at = html.find("<word ", at + 1)) {
    pdf_box b;
    int text_at = 0;
    if (std::sscanf(html.c_str() + at, "<word xMin=\"%lf\" yMin=\"%lf\" xMax=\"%lf\" yMax=\"%lf\">%n", &b.x1, &b.y1,
                    &b.x2, &b.y2, &text_at) < 4 || text_at == 0)
      continue;
    size_t const start = at + static_cast<size_t>(text_at);
    words.emplace(html.substr(start, html.find('<', start) - start), b);
  }
  return words;
}

}  // namespace zptest
