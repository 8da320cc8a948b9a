/*
 * Writes 2D curves as text, one block per curve and one row per point or label. print_table picks
 * the stream, walks the chain, writes a heading and then passes the points to WritePoint, or
 * writes the labels itself. Numbers go through output_number, which turns stored axis values back
 * into user units. The heading from ColumnNames and the fields in WritePoint come from separate
 * switches over the same style, so a change in one needs the same change in the other. Write
 * errors stay on the stream until end_table_output raises them.
 */
#include "plot/data/table.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "plot/data/plot_records.h"
#include "plot/language/alloc.h"
#include "plot/language/error.h"
#include "plot/language/gprintf.h"
#include "plot/language/reset_steps.h"
#include "plot/language/set_styles.h"
#include "plot/language/streams.h"
#include "plot/language/time.h"
#include "plot/render/axis.h"
#include "plot/render/axis_range.h"
#include "plot/render/startup.h"

namespace zplot {

FILE* table_outfile = nullptr;
bool table_mode = false;

namespace {

// Reset keeps the table output; a fresh state closes it.
void CloseTable() {
  if (table_outfile) std::fclose(table_outfile);
  // Null sends the next table to the engine's output and keeps a second reset from closing the
  // file twice.
  table_outfile = nullptr;
  table_mode = false;
}
reset_step const table_reset(reset_kind::fresh, reset_rank::environment, CloseTable);

// The text follows "x y" directly in the heading, hence the leading blank. Filled curves leave it
// out on purpose: "1 y2" makes the heading "x y1 y2 type".
char const* ColumnNames(int style) {
  switch (style) {
    case XERRORBARS: case BOXES: return " xlow xhigh";
    case YERRORBARS: case BOXERROR: return " ylow yhigh";
    case XYERRORBARS: case BOXXYERROR: return " xlow xhigh ylow yhigh";
    case VECTOR: return " delta_x delta_y";
    case CANDLESTICKS: return " open ylow yhigh yclose width";
    case FINANCEBARS: return " open ylow yhigh yclose";
    case FILLEDCURVES: return "1 y2";
    case LABELPOINTS: return " label";
    default: return "";
  }
}

// True for the styles whose columns are complete, either plain x and y or with a heading of their
// own; the others get a message in print_table.
bool NamedStyle(int style) {
  switch (style) {
    case LINES: case POINTSTYLE: case IMPULSES: case LINESPOINTS: case DOTS: case STEPS: case FSTEPS: case HISTEPS:
      return true;
    default: return *ColumnNames(style) != '\0';
  }
}

char StateLetter(coord_type type) { return type == INRANGE ? 'i' : type == OUTRANGE ? 'o' : 'u'; }

void WriteTitle(FILE* out, char const* title) {
  if (!title || !*title) return;
  std::unique_ptr<char, decltype(&std::free)> const text(expand_newline(title), &std::free);
  std::fprintf(out, "\n# Curve title: \"%s\"", text.get());
}

void WritePoint(FILE* out, curve_points const* plot, coordinate const& p, int style) {
  int const xa = plot->x_axis, ya = plot->y_axis;
  output_number(out, xa, p.x);
  output_number(out, ya, p.y);
  switch (style) {
    case FILLEDCURVES: output_number(out, ya, p.yhigh); break;
    case XERRORBARS: case BOXES:
      output_number(out, xa, p.xlow);
      output_number(out, xa, p.xhigh);
      break;
    case YERRORBARS: case BOXERROR:
      output_number(out, ya, p.ylow);
      output_number(out, ya, p.yhigh);
      break;
    case XYERRORBARS: case BOXXYERROR:
      output_number(out, xa, p.xlow);
      output_number(out, xa, p.xhigh);
      output_number(out, ya, p.ylow);
      output_number(out, ya, p.yhigh);
      break;
    case VECTOR:
      // xhigh and yhigh hold the head of the vector, so the row gives its offset from the tail.
      output_number(out, xa, p.xhigh - p.x);
      output_number(out, ya, p.yhigh - p.y);
      break;
    case CANDLESTICKS:
      output_number(out, ya, p.ylow);
      output_number(out, ya, p.yhigh);
      output_number(out, ya, p.z);
      // xlow is the left edge of the box and x its middle: x = 5 and xlow = 4.75 give a width of
      // 0.5.
      output_number(out, xa, 2 * (p.x - p.xlow));
      break;
    case FINANCEBARS:
      output_number(out, ya, p.ylow);
      output_number(out, ya, p.yhigh);
      output_number(out, ya, p.z);
      break;
    default: break;
  }
  char const state[] = {' ', StateLetter(p.type), '\n', '\0'};
  std::fputs(state, out);
}

}  // namespace

void write_table_title(FILE* out, char const* text) { WriteTitle(out, text); }

char table_state_letter(int type) { return StateLetter(static_cast<coord_type>(type)); }

void end_table_output(FILE* out) {
  // Buffered output may fail only when flushed, so both checks are needed. The error flag is
  // cleared first because os_error ends the command, and a flag left on the stream would fail the
  // next table too.
  if (std::fflush(out) != 0 || std::ferror(out)) {
    std::clearerr(out);
    os_error(NO_CARET, "Cannot write table output");
  }
}

char* expand_newline(char const* text) {
  std::size_t const length = std::strlen(text);
  // Room for the worst case, where every character is a newline and takes two.
  auto* const copy = static_cast<char*>(gp_alloc(2 * length + 1, "expand_newline"));
  char* o = copy;
  for (char const* s = text; *s; ++s) {
    if (*s == '\n') {
      *o++ = '\\';
      *o++ = 'n';
    } else {
      *o++ = *s;
    }
  }
  *o = '\0';
  return copy;
}

void output_number(FILE* stream, int ax, double value) {
  char buffer[150];
  bool const on_axis = ax >= 0 && ax < AXIS_ARRAY_SIZE;
  axis const* const a = on_axis ? &axis_array[ax] : nullptr;
  if (a && a->is_time) {
    // A bare "%s" time format writes the seconds as a whole number without quotes; other formats
    // give quoted text.
    if (std::strcmp(a->formatstring, "%s") == 0) {
      std::fprintf(stream, "%.0f ", value);
      return;
    }
    char text[148];
    gstrftime(text, sizeof text, a->formatstring, value);
    // A line break in the tic format would split the row.
    for (char* c = text; *c; ++c)
      if (*c == '\n') *c = ' ';
    std::fprintf(stream, "\"%s\" ", text);
    return;
  }
  // Log axes store logarithms: with base 10, a stored 2 becomes exp(2 * 2.302585) = 100.
  if (a && a->log) value = std::exp(value * axis_ln_base(ax));
  gprintf(buffer, sizeof buffer, a ? a->formatstring : "% g", 1.0, value);
  std::fputs(buffer, stream);
  std::putc(' ', stream);
}

void print_table(curve_points* first, int count) {
  FILE* const out = table_outfile ? table_outfile : engine_output();
  curve_points* plot = first;
  for (int i = 0; plot && i < count; ++i, plot = plot->next) {
    std::fprintf(out, "\n# Curve %d of %d, %d points", i, count, plot->p_count);
    WriteTitle(out, plot->title);
    int style = plot->plot_style;
    // From here on such a histogram counts as YERRORBARS for heading, message and columns alike.
    if (style == HISTOGRAMS && plot->histogram && plot->histogram->type == 4) style = YERRORBARS;
    std::fprintf(out, "\n# x y%s type\n", ColumnNames(style));
    if (!NamedStyle(style) && interactive) {
      char const* const name = style == HISTOGRAMS ? "histograms" : style == IMAGE ? "image" :
                               style == RGBIMAGE ? "rgbimage" : "this";
      diag_printf("Tabular output of %s plot style not fully implemented\n", name);
    }
    if (style == LABELPOINTS) {
      // Starts after the head of the list, which is not written.
      for (text_label const* label = plot->labels ? plot->labels->next : nullptr; label; label = label->next) {
        output_number(out, plot->x_axis, label->place.x);
        output_number(out, plot->y_axis, label->place.y);
        std::unique_ptr<char, decltype(&std::free)> const text(expand_newline(label->text ? label->text : ""),
                                                               &std::free);
        std::fprintf(out, " \"%s\"\n", text.get());
      }
    } else {
      for (int k = 0; k < plot->p_count; ++k) WritePoint(out, plot, plot->points[k], style);
    }
    // Together with the newline that opens the next heading, this leaves two blank lines between
    // curves.
    std::fputc('\n', out);
    if (std::ferror(out)) break;
  }
  end_table_output(out);
}

}  // namespace zplot
