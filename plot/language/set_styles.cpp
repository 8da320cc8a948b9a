/*
 * Handles the arrow, style, error-bar and point-size options of the set command and holds the
 * global defaults they change. Arrows, arrow styles and line styles live in singly linked lists
 * sorted by tag: a handler reads or picks a tag, finds or inserts the node, then parses the
 * remaining options directly into it. The sort order is what lets a free tag be found in one pass.
 * Plain defaults and the lists are registered separately for the settings reset, because the lists
 * own memory.
 */
#include "plot/language/set_styles.h"

#include <climits>
#include <cstdlib>
#include <new>

#include "plot/language/alloc.h"
#include "plot/language/error.h"
#include "plot/language/parse.h"
#include "plot/language/reset_steps.h"
#include "plot/language/scanner.h"
#include "plot/render/plot_state.h"
#include "plot/language/set.h"
#include "plot/language/set_label.h"
#include "plot/language/set_object.h"
#include "plot/language/tables.h"
#include "plot/language/unset.h"
#include "plot/language/util.h"
#include "plot/render/axis.h"
#include "plot/render/term.h"

namespace zplot {

// Head of the arrow list, in ascending tag order without duplicates. Nodes are built by placement
// new in gp_alloc storage, so they are released by a destructor call and std::free, not by delete.
arrow_def* first_arrow = nullptr;
fill_style_type default_fillstyle;
filledcurves_opts filledcurves_opts_data;
filledcurves_opts filledcurves_opts_func;
histogram_style histogram_opts;
// Starts at 0.02 in graph coordinates; the lambda is there to change just these two fields of a
// default position.
position default_circle_radius = [] {
  position p;
  p.scalex = graph;
  p.x = 0.02;
  return p;
}();
double bar_size = 1.0;
int bar_layer = 1;
double pointsize = 1.0;

namespace {

// These objects stand below the variables they refer to. Within one source file initialization
// follows that order, so the variables already hold their starting values when these constructors
// run.
reset_default const default_fillstyle_default(default_fillstyle, reset_kind::settings, reset_rank::styles);
reset_default const filledcurves_opts_data_default(filledcurves_opts_data, reset_kind::settings, reset_rank::styles);
reset_default const filledcurves_opts_func_default(filledcurves_opts_func, reset_kind::settings, reset_rank::styles);
reset_default const default_circle_radius_default(default_circle_radius, reset_kind::settings, reset_rank::styles);
reset_default const bar_size_default(bar_size, reset_kind::settings, reset_rank::styles);
reset_default const bar_layer_default(bar_layer, reset_kind::settings, reset_rank::styles);
reset_default const pointsize_default(pointsize, reset_kind::settings, reset_rank::styles);

// Empties the three lists and resets histogram_opts, which has no reset_default above because it
// owns strings and a list.
void ResetStyleLists() {
  while (first_arrow) {
    // The link is read before the node is destroyed.
    arrow_def* const next = first_arrow->next;
    first_arrow->~arrow_def();
    std::free(first_arrow);
    first_arrow = next;
  }
  free_arrowstyle(first_arrowstyle);
  first_arrowstyle = nullptr;
  while (first_linestyle) delete_linestyle(&first_linestyle, nullptr, first_linestyle);
  // The list and the title font are released first, since the assignment below overwrites the
  // pointers to them.
  free_histlist(&histogram_opts);
  std::free(histogram_opts.title_font);
  histogram_opts = histogram_style();
}
reset_step const style_lists_reset(reset_kind::settings, reset_rank::styles, ResetStyleLists);

}  // namespace

namespace {

enum { SHOW_STYLE_DATA = 1, SHOW_STYLE_FUNCTION, SHOW_STYLE_LINE, SHOW_STYLE_FILLING, SHOW_STYLE_ARROW,
       SHOW_STYLE_CIRCLE, SHOW_STYLE_RECTANGLE, SHOW_STYLE_INCREMENT, SHOW_STYLE_HISTOGRAM };

keyword_table const show_style_tbl[] = {
    {"d$ata", SHOW_STYLE_DATA},         {"f$unction", SHOW_STYLE_FUNCTION}, {"l$ines", SHOW_STYLE_LINE},
    {"fill", SHOW_STYLE_FILLING},       {"fs", SHOW_STYLE_FILLING},         {"ar$row", SHOW_STYLE_ARROW},
    {"incr$ement", SHOW_STYLE_INCREMENT}, {"hist$ogram", SHOW_STYLE_HISTOGRAM}, {"circ$le", SHOW_STYLE_CIRCLE},
    {"rect$angle", SHOW_STYLE_RECTANGLE}, {nullptr, 0},
};

// The first tag from 1 up that no node of the sorted list holds; counted in
// 64 bits, so a list that holds the largest tag gives a tag that is refused.
template <class Node>
long long FirstFreeTag(Node const* head) {
  // Tags 1, 2 and 4 give 3, and an empty list gives 1. The walk stops at the first gap, so it
  // relies on ascending tags without duplicates.
  long long tag = 1;
  for (Node const* n = head; n && n->tag == tag; n = n->next) ++tag;
  return tag;
}

// The node of `tag` in a list sorted by tag, or a new one linked in place.
template <class Node, class Init>
Node* FindOrInsert(Node** head, int tag, char const* label, Init init) {
  // Walking the links instead of the nodes makes inserting at the head the same as anywhere else.
  // For tag 3 in a list of 1 and 4, link ends at the next pointer of node 1.
  Node** link = head;
  while (*link && (*link)->tag < tag) link = &(*link)->next;
  // An existing node is returned without calling init, so its settings are kept and the caller's
  // options are applied on top.
  if (*link && (*link)->tag == tag) return *link;
  auto* const node = new (gp_alloc(sizeof(Node), label)) Node();
  // The tag has to be set before init runs, because the line style initializer derives its types
  // from it.
  node->tag = tag;
  init(node);
  node->next = *link;
  *link = node;
  return node;
}

// Reads a tag given by the user. The message is passed through "%s" so that it is not taken as a
// format string.
int PositiveTag(char const* message) {
  int const tag = int_expression();
  if (tag <= 0) int_error(c_token, "%s", message);
  return tag;
}

// Narrows the result of FirstFreeTag: if tags 1 to INT_MAX were taken, it would be 2147483648,
// which is refused instead of wrapping.
int CheckedTag(long long tag, char const* message) {
  if (tag > INT_MAX) int_error(c_token, "%s", message);
  return static_cast<int>(tag);
}

// Without a tag a new style is made under the first free one. A tag with nothing after it, or with
// "default", puts that style back to the defaults.
void SetStyleArrow() {
  ++c_token;
  int const tag = END_OF_COMMAND() ? CheckedTag(FirstFreeTag(first_arrowstyle), "tag must be > zero")
                                   : PositiveTag("tag must be > zero");
  arrowstyle_def* const style = FindOrInsert(&first_arrowstyle, tag, "arrowstyle", [](arrowstyle_def* s) {
    default_arrow_style(&s->arrow_properties);
  });
  if (END_OF_COMMAND()) {
    default_arrow_style(&style->arrow_properties);
  } else if (almost_equals(c_token, "def$ault")) {
    ++c_token;
    default_arrow_style(&style->arrow_properties);
  } else {
    arrow_parse(&style->arrow_properties, false);
  }
  if (!END_OF_COMMAND()) int_error(c_token, "extraneous or out-of-order arguments in set arrowstyle");
}

void HistogramTitle() {
  text_label title;
  title.tag = -2;
  // Starting from the current offset keeps it when the title options do not give a new one.
  title.offset = histogram_opts.title_offset;
  // Frees the strings set_xyzlabel may have put in the label on every way out, including an
  // exception.
  struct Release {
    text_label& l;
    ~Release() {
      std::free(l.text);
      std::free(l.font);
    }
  } release{title};
  set_xyzlabel(&title);
  histogram_opts.title_color = title.textcolor;
  histogram_opts.title_offset = title.offset;
  char const* const font = axis_label(FIRST_X_AXIS).font;
  char* const copy = font ? gp_strdup(font) : nullptr;
  // The copy is made before the old font is freed, and histogram_opts then owns it.
  std::free(histogram_opts.title_font);
  histogram_opts.title_font = copy;
}

void SetStyleHistogram() {
  // Each command starts again from clustered, while gap, line width and title keep their earlier
  // values unless named.
  histogram_opts.type = 3;
  ++c_token;
  while (!END_OF_COMMAND()) {
    if (almost_equals(c_token, "clust$ered")) {
      histogram_opts.type = 3;
    } else if (almost_equals(c_token, "error$bars")) {
      histogram_opts.type = 4;
    } else if (almost_equals(c_token, "rows$tacked")) {
      histogram_opts.type = 1;
    } else if (almost_equals(c_token, "columns$tacked")) {
      histogram_opts.type = 2;
    } else if (equals(c_token, "gap")) {
      ++c_token;
      if (!isanumber(c_token)) int_error(c_token, "expected gap value");
      histogram_opts.gap = int_expression();
      continue;
    } else if (almost_equals(c_token, "ti$tle")) {
      HistogramTitle();
      continue;
    } else if ((equals(c_token, "lw") || almost_equals(c_token, "linew$idth")) && histogram_opts.type == 4) {
      ++c_token;
      double const lw = real_expression();
      // Zero and negative widths become 1.0. The option is recognized only once the type is 4, so
      // "errorbars" has to come before "lw".
      histogram_opts.bar_lw = lw > 0 ? lw : 1.0;
      continue;
    } else {
      // An unknown word ends the loop without an error and is left at c_token for the caller.
      break;
    }
    ++c_token;
  }
}

void SetStyleFunctionOrData(bool function) {
  int const style = get_style();
  // The test comes before the assignment, so a refused style leaves func_style as it was.
  if (function && ((style & 4) || style == LABELPOINTS || style == HISTOGRAMS))
    int_error(c_token, "style not usable for function plots, left unchanged");
  (function ? func_style : data_style) = style;
  if (style == FILLEDCURVES) {
    filledcurves_opts& o = function ? filledcurves_opts_func : filledcurves_opts_data;
    get_filledcurves_style_options(&o);
    // Without an explicit option closeto returns to 0 instead of keeping the choice of an earlier
    // command.
    if (!o.opt_given) o.closeto = 0;
  }
}

}  // namespace

// prev has to be the node directly before, or null when node is the head, in which case *head is
// moved on. A null node is ignored.
void delete_linestyle(linestyle_def** head, linestyle_def* prev, linestyle_def* node) {
  if (!node) return;
  (prev ? prev->next : *head) = node->next;
  node->~linestyle_def();
  std::free(node);
}

void set_linestyle() {
  ++c_token;
  if (END_OF_COMMAND()) int_error(c_token, "tag must be > zero");
  int const tag = PositiveTag("tag must be > zero");
  linestyle_def* const style = FindOrInsert(&first_linestyle, tag, "linestyle", [](linestyle_def* s) {
    s->lp_properties = lp_style_type();
    // A new line style takes its line and point type from its own tag, so styles differ before any
    // option is given.
    s->lp_properties.l_type = s->lp_properties.p_type = style_index(s->tag);
  });
  if (almost_equals(c_token, "def$ault")) {
    ++c_token;
    // The list has no back links, so the predecessor is searched for from the head. The loop
    // always meets style, which FindOrInsert has just found or linked in.
    linestyle_def* prev = nullptr;
    for (linestyle_def* s = first_linestyle; s != style; s = s->next) prev = s;
    delete_linestyle(&first_linestyle, prev, style);
  } else {
    lp_parse(&style->lp_properties, false, true);
  }
  if (!END_OF_COMMAND()) int_error(c_token, "Extraneous arguments to set style line");
}

void set_style() {
  ++c_token;
  // The handlers for line, arrow and histogram step over their keyword themselves, so c_token must
  // still be on it when they are called. Circle, rectangle and increment advance it here.
  switch (lookup_table(show_style_tbl, c_token)) {
    case SHOW_STYLE_DATA: SetStyleFunctionOrData(false); break;
    case SHOW_STYLE_FUNCTION: SetStyleFunctionOrData(true); break;
    case SHOW_STYLE_LINE: set_linestyle(); break;
    case SHOW_STYLE_FILLING:
      // Starts on the word itself, "fill" or "fs".
      parse_fillstyle(&default_fillstyle, default_fillstyle.fillstyle, default_fillstyle.filldensity,
                      default_fillstyle.fillpattern, default_fillstyle.border_color);
      break;
    case SHOW_STYLE_ARROW: SetStyleArrow(); break;
    case SHOW_STYLE_CIRCLE:
      ++c_token;
      if (almost_equals(c_token, "r$adius")) {
        ++c_token;
        get_position(&default_circle_radius);
      }
      break;
    case SHOW_STYLE_RECTANGLE:
      ++c_token;
      set_obj(-2, OBJ_RECTANGLE);
      break;
    case SHOW_STYLE_INCREMENT:
      ++c_token;
      if (END_OF_COMMAND() || almost_equals(c_token, "def$ault"))
        prefer_line_styles = false;
      else if (almost_equals(c_token, "u$serstyles"))
        prefer_line_styles = true;
      if (!END_OF_COMMAND()) ++c_token;
      break;
    case SHOW_STYLE_HISTOGRAM: SetStyleHistogram(); break;
    default: int_error(c_token, "expecting 'data', 'function', 'line', 'fill', 'rectangle', or 'arrow'");
  }
}

void set_arrow() {
  ++c_token;
  static char const* const words[] = {"back$head", "front", "from", "size", "to", "rto", "filled", "empty", "as",
                                      "arrowstyle", "head$s", "nohead"};
  // The tag is left out when the command ends or an option word follows. With arrows 1 and 2
  // present, "set arrow from 0,0 to 1,1" creates arrow 3, while "set arrow 2 nohead" edits arrow
  // 2.
  bool free_tag = END_OF_COMMAND();
  for (char const* w : words) free_tag = free_tag || almost_equals(c_token, w);
  int const tag = free_tag ? CheckedTag(FirstFreeTag(first_arrow), "tag must be > 0") : PositiveTag("tag must be > 0");
  arrow_def* const arrow =
      FindOrInsert(&first_arrow, tag, "arrow", [](arrow_def* a) { default_arrow_style(&a->arrow_properties); });
  // These flags only catch a second "from" or a second "to" or "rto" within one command; a later
  // command may change the same arrow again.
  bool set_start = false, set_end = false;
  while (!END_OF_COMMAND()) {
    if (equals(c_token, "from")) {
      if (set_start) int_error(c_token, "duplicate or contradictory arguments");
      set_start = true;
      ++c_token;
      if (END_OF_COMMAND()) int_error(c_token, "start coordinates expected");
      get_position(&arrow->start);
    } else if (equals(c_token, "to") || equals(c_token, "rto")) {
      if (set_end) int_error(c_token, "duplicate or contradictory arguments");
      set_end = true;
      // Read before c_token moves off the word; it decides whether end is an offset or a position.
      arrow->relative = equals(c_token, "rto");
      ++c_token;
      if (END_OF_COMMAND()) int_error(c_token, "end coordinates expected");
      get_position(&arrow->end);
    } else {
      int const before = c_token;
      arrow_parse(&arrow->arrow_properties, true);
      // If arrow_parse takes no token, the word is unknown. Without this test the loop would never
      // end.
      if (c_token == before && !END_OF_COMMAND()) int_error(c_token, "wrong argument in set arrow");
    }
  }
}

// Options are read in any order, so "set bars 0.5 back" gives size 0.5 and layer 0. With no option
// only the size is reset; the layer stays.
void set_bars() {
  ++c_token;
  if (END_OF_COMMAND()) bar_size = 1.0;
  while (!END_OF_COMMAND()) {
    if (almost_equals(c_token, "s$mall")) {
      bar_size = 0.0;
    } else if (almost_equals(c_token, "l$arge")) {
      bar_size = 1.0;
    } else if (almost_equals(c_token, "full$width")) {
      bar_size = -1.0;
    } else if (equals(c_token, "front")) {
      bar_layer = 1;
    } else if (equals(c_token, "back")) {
      bar_layer = 0;
    } else {
      bar_size = real_expression();
      // The expression has already moved c_token, so the increment below must be skipped.
      continue;
    }
    ++c_token;
  }
}

void set_pointsize() {
  ++c_token;
  double const s = END_OF_COMMAND() ? 1.0 : real_expression();
  // Zero and negative sizes become 1.0. NaN is the one value that differs from itself, and s != s
  // lets it through unchanged.
  pointsize = (s > 0 || s != s) ? s : 1.0;
}

}  // namespace zplot
