/*
 * Runs the surface plot command by walking its element list twice over the same tokens: first to
 * parse records and read data files, then, with the ranges known, to sample the functions.
 * splot_request prepares the axes and reads the bracketed ranges, and eval_3dplots then takes the
 * chain through parsing, sampling, parametric merging, axis settling and contours before drawing
 * or table output. The passes share the chain at first_3dplot, the cursor c_token and the
 * iteration state. Each record keeps its end token and iteration, which is how the second pass
 * steps from element to element without parsing options again.
 */
#include "plot/data/plot3d.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <utility>

#include "plot/data/contour.h"
#include "plot/data/datafile.h"
#include "plot/data/plot2d.h"
#include "plot/data/plot_request.h"
#include "plot/data/surface_records.h"
#include "plot/data/table.h"
#include "plot/language/command.h"
#include "plot/language/error.h"
#include "plot/language/eval.h"
#include "plot/language/functions.h"
#include "plot/language/iteration.h"
#include "plot/language/parse.h"
#include "plot/language/reset_steps.h"
#include "plot/language/run_scope.h"
#include "plot/language/scanner.h"
#include "plot/language/set.h"
#include "plot/language/set_geometry.h"
#include "plot/language/set_key.h"
#include "plot/language/set_label.h"
#include "plot/language/set_styles.h"
#include "plot/language/style.h"
#include "plot/language/util.h"
#include "plot/render/axis.h"
#include "plot/render/axis_range.h"
#include "plot/render/graph3d.h"
#include "plot/render/hidden3d.h"
#include "plot/render/image.h"
#include "plot/render/plot_state.h"
#include "plot/render/pm3d.h"
#include "plot/render/term.h"
#include "plot/render/term_layer.h"
#include "plot/render/tics.h"

namespace zplot {

// Records to draw, counted from the head of the chain. It stays 0 until a plot has settled its
// axes, and after a parametric plot the chain is longer than this, since the merged x and y
// records hang behind the drawn ones.
int plot3d_num = 0;

namespace {

// "reset" and a fresh state let the last splot's records go.
void FreeSurfaceList() {
  sp_free(first_3dplot);
  first_3dplot = nullptr;
  plot3d_num = 0;
}
reset_step const surface_list_reset(reset_kind::settings, reset_rank::plain, FreeSurfaceList);

// The function being sampled; dummy 0 is u (or x), dummy 1 is v (or y).
udf_entry plot_func;

// Masks tested against the style number itself, so a style's value tells whether it draws points
// or error bars.
enum { STYLE_POINT_BIT = 2, STYLE_ERROR_BIT = 4 };

bool HasBit(int style, int bit) { return (style & bit) != 0; }

// Both ends are excluded, and a NaN fails both comparisons, so it counts as outside.
bool InBand(double v) { return v > -HUGE_COORD && v < HUGE_COORD; }

bool IsImageStyle(int style) { return style == IMAGE || style == RGBIMAGE || style == RGBA_IMAGE; }

bool IsStringToken(int t) { return isstring(t) || type_udv(t) == STRING; }

[[noreturn]] void Duplicated() { int_error(c_token, "duplicated or contradicting arguments in plot options"); }

void Once(bool* seen) {
  if (*seen) Duplicated();
  *seen = true;
}

// One run of the splot list: counters and where the next record goes.
struct splot_list {
  // Counts records, not surfaces: a parametric surface adds three here until MergeParametric takes
  // two off again.
  int plot_num = 0;
  // The line type for the next element; it moves on in CompleteOptions, once for a whole
  // parametric triple.
  int line_num = 0;
  int point_num = 0;
  int crnt_param = 0;  // parametric phase: 0 → 2 (x) → 1 (y) → 0 (z)
  // Where the current element begins. NextElement rewinds to it for another iteration, and
  // automatic titles are captured from it; within a parametric triple it stays at the x function.
  int start_token = 0;
  bool some_functions = false;
  bool some_data_files = false;
  // The address of the link to fill next, so the first record needs no special case and appending
  // needs no walk.
  surface_points** position = &first_3dplot;
};

// The record at the chain position (its curves made again), or a new one
// linked there; the position moves past it.
surface_points* RecordAt(splot_list& list, int samples_1, int iso_1, int samples_2, int iso_2) {
  surface_points* sp = *list.position;
  if (sp) {
    sp_replace(sp, samples_1, iso_1, samples_2, iso_2);
  } else {
    sp = sp_alloc(samples_1, iso_1, samples_2, iso_2);
    *list.position = sp;
  }
  list.position = &sp->next;
  return sp;
}

// Called before a function's record is made, so crnt_param names the coordinate that function
// gives: 0 becomes 2 (x), 2 becomes 1 (y) and 1 becomes 0 (z). A value of 0 afterwards means the
// triple is complete.
void AdvancePhase(splot_list& list) {
  if (parametric) list.crnt_param = (list.crnt_param + 2) % 3;
}

// Turns the autoscaled ends inside out, so the first value stored sets them whatever it is. Fixed
// ends are kept.
void EmptyXYAutoscaledEnds() {
  for (int ax : {FIRST_X_AXIS, FIRST_Y_AXIS}) {
    axis& a = axis_array[ax];
    if (a.autoscale & AUTOSCALE_MIN) a.min = HUGE_COORD;
    if (a.autoscale & AUTOSCALE_MAX) a.max = -HUGE_COORD;
  }
}

// The label head of a labels surface: tag -1, centred, the plot's layer.
void LabelHead(surface_points* sp) {
  // Both the option loop and CompleteOptions call this, so a head that already holds parsed
  // options must be left as it is.
  if (sp->labels) return;
  sp->labels = new_text_label(-1);
  sp->labels->pos = CENTRE;
  sp->labels->layer = 99;
}

lp_style_type FreshLine(splot_list const& list) {
  lp_style_type lp;
  lp.l_type = list.line_num;
  lp.p_type = list.point_num;
  lp.p_size = PTSZ_DEFAULT;
  // Line styles are counted from 1 and line_num from 0, so the first element takes style 1.
  if (prefer_line_styles) lp_use_properties(&lp, list.line_num + 1);
  return lp;
}

// What the element has named so far. Once uses these flags to reject repeats, and CompleteOptions
// fills in defaults where they are still false.
struct given_options {
  bool title = false, with = false, lpstyle = false, labelstyle = false;
};

void ParseTitle(surface_points* sp, splot_list const& list, given_options& given) {
  // A title belongs to the z function, since the x and y records are dropped from the drawn chain
  // after merging.
  if (parametric && list.crnt_param != 0)
    int_error(c_token, "\"title\" allowed only after parametric function fully specified");
  Once(&given.title);
  sp->title_no_enhanced = !keyT.enhanced;
  ++c_token;
  if (almost_equals(c_token, "col$umnheader")) {
    df_set_key_title_columnhead(sp->plot_type);
    return;
  }
  // For data, a bare number is a column to take the title from; a function has no columns and goes
  // on to need a string.
  if (sp->plot_type == DATA3D && isanumber(c_token)) {
    column_for_key_title = int_expression();
    return;
  }
  char* const text = try_to_get_string();
  if (!text) int_error(c_token, "expecting \"title\" for plot");
  // The record owns its title, so the old one is freed before the new string is taken over.
  std::free(sp->title);
  sp->title = text;
}

void ParseWith(surface_points* sp, given_options& given) {
  Once(&given.with);
  int style = get_style();
  // Error bars and labels need extra data columns that a function cannot supply.
  if (sp->plot_type == FUNC3D && (HasBit(style, STYLE_ERROR_BIT) || style == LABELPOINTS)) {
    int_warn(c_token, "This plot style is only for datafiles , reverting to \"points\"");
    style = POINTSTYLE;
  }
  sp->plot_style = style;
  if (((style | data_style) & PM3DSURFACE) && equals(c_token, "at")) {
    ++c_token;
    get_pm3d_at_option(sp->pm3d_where);
  }
  if (IsImageStyle(style) && almost_equals(c_token, "failsafe")) {
    ++c_token;
    sp->image_failsafe = 1;
  }
}

// The element's options, until the statement ends or nothing is consumed.
void ParseOptions(surface_points* sp, splot_list& list, given_options& given) {
  while (!END_OF_COMMAND()) {
    if (almost_equals(c_token, "t$itle")) {
      ParseTitle(sp, list, given);
      continue;
    }
    if (almost_equals(c_token, "not$itle")) {
      Once(&given.title);
      ++c_token;
      // A string may follow and must be consumed, or the next round would take it for an unknown
      // option; its text is dropped.
      if (IsStringToken(c_token)) std::free(try_to_get_string());
      sp->title_is_suppressed = true;
      continue;
    }
    if (almost_equals(c_token, "w$ith")) {
      ParseWith(sp, given);
      continue;
    }
    if (almost_equals(c_token, "nohidden$3d")) {
      ++c_token;
      sp->no_hidden3d = true;
      continue;
    }
    if (almost_equals(c_token, "nocon$tours")) {
      ++c_token;
      sp->no_contours = true;
      continue;
    }
    if (almost_equals(c_token, "nosur$face")) {
      ++c_token;
      sp->no_surface = true;
      continue;
    }
    // The label, arrow and line parsers show that they took something by moving the cursor. If it
    // is still here at the end of the round, no parser knew the token and the loop stops.
    int const before = c_token;
    // Label options are tried first; a token they do not take falls through to the line properties
    // below.
    if (sp->plot_style == LABELPOINTS) {
      LabelHead(sp);
      parse_label_options(sp->labels);
      if (c_token != before) {
        Once(&given.labelstyle);
        continue;
      }
    }
    if (sp->plot_style == VECTOR) {
      // Defaults are set only until an arrow option has been taken; a later round would otherwise
      // wipe what was parsed.
      if (!given.lpstyle) {
        default_arrow_style(&sp->arrow_properties);
        sp->arrow_properties.lp_properties.l_type = list.line_num;
      }
      arrow_parse(&sp->arrow_properties, true);
      if (c_token != before) {
        Once(&given.lpstyle);
        sp->lp_properties = sp->arrow_properties.lp_properties;
      }
    } else {
      // Parsed into a scratch copy, so a round that consumes nothing leaves the record's own
      // properties untouched.
      lp_style_type lp = FreshLine(list);
      lp_parse(&lp, true, HasBit(sp->plot_style, STYLE_POINT_BIT));
      if (c_token != before) {
        Once(&given.lpstyle);
        sp->lp_properties = lp;
      }
    }
    if (c_token == before) break;
  }
}

// Titles, line properties and numbering after the options.
void CompleteOptions(surface_points* sp, splot_list& list, given_options const& given, int end_token) {
  sp->title_is_auto = false;
  if (!given.title) {
    sp->title_no_enhanced = true;
    if (keyT.auto_titles == 1) {
      // The automatic title is the source text itself. For the z function of a parametric triple
      // it covers all three expressions, because start_token still points at the first.
      m_capture(&sp->title, list.start_token, end_token);
      sp->title_is_auto = true;
    }
  }
  bool const point_style = HasBit(sp->plot_style, STYLE_POINT_BIT);
  if (!given.lpstyle) {
    if (sp->plot_style == VECTOR) {
      sp->arrow_properties.lp_properties.l_type = list.line_num;
      arrow_parse(&sp->arrow_properties, true);
      sp->lp_properties = sp->arrow_properties.lp_properties;
    } else {
      parse_element_lp(&sp->lp_properties, list.line_num, list.point_num, point_style);
    }
  }
  if (point_style) sp->lp_properties.pointflag = 1;
  // A variable point size is read from a data column; a function has none, so the size falls back
  // to 1.
  if (sp->plot_type == FUNC3D && sp->lp_properties.p_size == PTSZ_VARIABLE) sp->lp_properties.p_size = 1.0;
  // Plain lines ignore a nohidden3d given with the element.
  if (sp->plot_style == LINES) sp->no_hidden3d = false;
  // A labels surface needs its head even when no label option was given.
  if (sp->plot_style == LABELPOINTS) LabelHead(sp);
  int const style = sp->plot_style;
  if (list.crnt_param == 0 && style != PM3DSURFACE && !IsImageStyle(style)) {
    // One number for the surface and one more each for hidden3d and contours. With contours alone
    // the step is 2, so successive elements get line types 0, 2, 4.
    int const step = 1 + (hidden3d ? 1 : 0) + (draw_contour != 0 ? 1 : 0);
    list.line_num += step;
    if (point_style) list.point_num += step;
  }
  axis& cb = axis_array[COLOR_AXIS];
  // Fixed ends of the colour axis are respected; only autoscaled ones take the 0 to 255 range of
  // the colour components.
  if (style == RGBIMAGE || style == RGBA_IMAGE) {
    if (cb.autoscale & AUTOSCALE_MIN) cb.min = 0;
    if (cb.autoscale & AUTOSCALE_MAX) cb.max = 255;
  }
  if (style == IMAGE) sp->lp_properties.use_palette = true;
}

// Closes the data file on every way out of the reading.
struct file_scope {
  file_scope() = default;
  // A copy would close the file a second time when it went out of scope.
  file_scope(file_scope const&) = delete;
  file_scope& operator=(file_scope const&) = delete;
  ~file_scope() { df_close(); }
};

// A data element: every block of the file into a record of its own. The
// last record made.
surface_points* ReadDataElement(surface_points* first, splot_list& list, int specs) {
  file_scope const closing;
  int result = DF_END;
  // With a negative count there is nothing to read: result stays DF_END, the loop below is skipped
  // and the record is kept as NODATA.
  if (specs >= 0) result = read_data_surface(first);
  // The cursor is now past the options, so this is where SampleFunctions resumes after the
  // element.
  first->token = c_token;
  first->iteration = iteration;
  if (specs < 0 || first->iso_count == 0) first->plot_type = NODATA;
  ++list.plot_num;
  surface_points* last = first;
  // Two blank lines end a block, and what follows becomes another record in the same style.
  while (result == DF_SECOND_BLANK_LINE) {
    surface_points* const sp = RecordAt(list, 0, 0, 0, 0);
    std::free(sp->title);
    // The title stays with the first block alone, so the file gets a single title.
    sp->title = nullptr;
    sp->plot_type = DATA3D;
    // Iteration and token match those of the first block, which lets the second pass skip all the
    // blocks as one element.
    sp->iteration = iteration;
    sp->token = c_token;
    sp->plot_style = first->plot_style;
    sp->lp_properties = first->lp_properties;
    // The file's own options hold for all its blocks.
    sp->arrow_properties = first->arrow_properties;
    sp->noautoscale = first->noautoscale;
    sp->no_hidden3d = first->no_hidden3d;
    sp->no_contours = first->no_contours;
    sp->no_surface = first->no_surface;
    sp->image_failsafe = first->image_failsafe;
    std::memcpy(sp->pm3d_where, first->pm3d_where, sizeof sp->pm3d_where);
    if (first->labels) {
      sp->labels = new_text_label(-1);
      // The structure copy below would make both heads share one font string, so the new head gets
      // its own. Its next and text are then cleared to keep the first block's labels out of this
      // one.
      char* const font = first->labels->font ? gp_strdup(first->labels->font) : nullptr;
      *sp->labels = *first->labels;
      sp->labels->next = nullptr;
      sp->labels->text = nullptr;
      sp->labels->font = font;
    }
    result = read_data_surface(sp);
    if (sp->iso_count == 0) sp->plot_type = NODATA;
    ++list.plot_num;
    last = sp;
  }
  return last;
}

// After an element or a definition followed by a comma: false ends the list.
bool NextElement(splot_list& list) {
  // Inside a parametric triple the comma is required, and the iteration must not advance until the
  // z function is done.
  if (list.crnt_param != 0) {
    if (!equals(c_token, ",")) int_error(NO_CARET, "parametric function not fully specified");
    ++c_token;
    return true;
  }
  // Rewinds to the element's start for the next value. The comma is not consumed here; it is
  // reached again after the last iteration.
  if (next_iteration()) {
    c_token = list.start_token;
    return true;
  }
  if (!equals(c_token, ",")) return false;
  ++c_token;
  // The next element may open with an iteration clause of its own.
  check_for_iteration();
  return true;
}

// Tells both loops how to go on: parse an element here, go round again after a definition, or
// stop.
enum class element_start { element, definition, end };

// The head of an element, alike in both passes so that they walk the same
// tokens: where an iteration starts again, and a definition run and passed
// over (the list may end after it).
element_start StartElement(splot_list& list, bool& after_definition) {
  // A definition with no comma after it belongs to the element it precedes. In "n=2 n*x" the start
  // stays at "n=2", so a new iteration runs the definition again.
  if (list.crnt_param == 0 && !after_definition) list.start_token = c_token;
  after_definition = false;
  if (!is_definition(c_token)) return element_start::element;
  define();
  if (!equals(c_token, ",")) {
    after_definition = true;
    return element_start::definition;
  }
  return NextElement(list) ? element_start::definition : element_start::end;
}

// The first pass: every element parsed into records, data surfaces read.
void ParseList(splot_list& list) {
  bool after_definition = false;
  for (;;) {
    // Catches an empty list as well as a trailing comma, after which NextElement has promised
    // another element.
    if (END_OF_COMMAND()) int_error(c_token, "function to plot expected");
    element_start const start = StartElement(list, after_definition);
    if (start == element_start::end) break;
    if (start == element_start::definition) continue;
    // While this is set, the dummy names in the expression refer to plot_func's values. It is
    // cleared straight after, so expressions in the options do not.
    dummy_func = &plot_func;
    // A string result names a data file; null means the text was a function. The expression is
    // only passed over here, and its action table is fetched in the second pass.
    char* const name = string_or_express(nullptr);
    dummy_func = nullptr;
    surface_points* sp = nullptr;
    int specs = 0;
    if (name) {
      if (list.crnt_param != 0) int_error(c_token, "previous parametric function not fully specified");
      // Owned at once: the record's allocation may fail next.
      std::unique_ptr<char, decltype(&std::free)> const file(gp_strdup(name), &std::free);
      // Done at the first file only, as a later reset would throw away the extent already
      // gathered. Without any file the autoscaled x and y ends keep their set values, and
      // functions are sampled over those.
      if (!list.some_data_files) {
        EmptyXYAutoscaledEnds();
        list.some_data_files = true;
      }
      sp = RecordAt(list, 0, 0, 0, 0);
      sp->plot_type = DATA3D;
      sp->plot_style = data_style;
      df_set_plot_mode(MODE_SPLOT);
      specs = df_open(file.get(), MAXDATACOLS, sp);
      if (df_matrix) sp->grid_topology = true;
      sp->token = c_token - 1;
      sp->iteration = iteration;
      // With fewer than three columns named, x and y may not come from the file at all, so they
      // could not be read as times.
      if (specs < 3 && axis_array[FIRST_X_AXIS].is_time) int_error(c_token, "Need full using spec for x time data");
      if (specs < 3 && axis_array[FIRST_Y_AXIS].is_time) int_error(c_token, "Need full using spec for y time data");
      df_axis[0] = FIRST_X_AXIS;
      df_axis[1] = FIRST_Y_AXIS;
      df_axis[2] = FIRST_Z_AXIS;
    } else {
      AdvancePhase(list);
      ++list.plot_num;
      // With hidden3d there is one set of curves: iso samples of 10 and 20 give 20 curves of 10
      // points. Otherwise those 20 curves have samples_1 points each, and 10 crossing curves of
      // samples_2 points follow. SampleSurface must fill exactly this layout.
      sp = hidden3d ? RecordAt(list, iso_samples_1, 0, 0, iso_samples_2)
                    : RecordAt(list, samples_1, iso_samples_1, samples_2, iso_samples_2);
      sp->plot_type = FUNC3D;
      sp->plot_style = func_style;
      sp->grid_topology = true;
      sp->iso_count = iso_samples_2;
      list.some_functions = true;
    }
    // Taken before the options are parsed, so an automatic title leaves them out.
    int const end_token = c_token - 1;
    std::free(sp->title);
    sp->title = nullptr;
    sp->lp_properties.use_palette = false;
    sp->lp_properties.l_type = list.line_num;
    sp->lp_properties.p_type = list.point_num;
    if (prefer_line_styles) lp_use_properties(&sp->lp_properties, list.line_num + 1);
    given_options given;
    ParseOptions(sp, list, given);
    CompleteOptions(sp, list, given, end_token);
    surface_points* last = sp;
    if (sp->plot_type == DATA3D) {
      last = ReadDataElement(sp, list, specs);
    } else {
      sp->token = c_token;
      sp->iteration = iteration;
    }
    // An element whose iteration runs zero times is still parsed to get past its tokens; the last
    // record it made is then marked as having no data.
    if (empty_iteration()) last->plot_type = NODATA;
    if (!NextElement(list)) break;
  }
  if (list.crnt_param != 0) int_error(NO_CARET, "parametric function not fully specified");
}

// Evenly spaced positions min + i * step in the axis's internal scale, which is the logarithm on a
// log axis.
struct sampling_axis {
  int axis;
  double min, step;
  int count;
};

// The dummy's value at an internal-scale position of the axis.
double UserValue(int ax, double position) {
  return axis_array[ax].log ? std::exp(position * axis_ln_base(ax)) : position;
}

// Fills `iso.count` curves from *cursor on, each with `sample.count`
// points of the function; crossing curves run along the second dummy.
void calculate_set_of_isolines(at_type* function, int value_axis, bool cross, iso_curve** cursor,
                               sampling_axis const& iso, sampling_axis const& sample, bool palette) {
  // In parametric mode only the z function colours the surface, since the x and y records are not
  // drawn.
  bool const store_colour = palette && (!parametric || value_axis == FIRST_Z_AXIS);
  // One dummy is fixed for a whole curve while the other runs along it; cross swaps the two roles.
  gp_value* const iso_dummy = &plot_func.dummy_values[cross ? 0 : 1];
  gp_value* const sample_dummy = &plot_func.dummy_values[cross ? 1 : 0];
  for (int i = 0; i < iso.count; ++i) {
    check_deadline();
    iso_curve* const curve = *cursor;
    // The curves were sized in the first pass. A list that parses differently now must stop here,
    // before points are written past the end of the array.
    if (!curve || curve->p_max < sample.count) int_error(NO_CARET, "plot list changed between passes");
    double const p = i * iso.step + iso.min;
    Gcomplex(iso_dummy, UserValue(iso.axis, p), 0.0);
    for (int j = 0; j < sample.count; ++j) {
      coordinate& point = curve->points[j];
      double const q = j * sample.step + sample.min;
      Gcomplex(sample_dummy, UserValue(sample.axis, q), 0.0);
      // Grid positions in internal scale. For a parametric surface MergeParametric replaces them
      // with the x and y functions' values.
      point.x = cross ? p : q;
      point.y = cross ? q : p;
      gp_value a;
      evaluate_at(function, &a);
      // Checked before the value is read. The point stays in the curve as undefined, which keeps
      // the grid regular.
      if (undefined) {
        point.type = UNDEFINED;
        continue;
      }
      double const r = real(&a);
      // An imaginary part larger than the zero threshold makes the point undefined; a smaller one
      // is taken as rounding and ignored.
      bool const complex = std::fabs(imag(&a)) > zero;
      gpfree_string(&a);
      if (complex) {
        point.type = UNDEFINED;
        continue;
      }
      // The starting state; storing the value may then turn it into out of range or undefined.
      point.type = INRANGE;
      store_axis_value(value_axis, r, &point.z, &point.type, false);
      if (store_colour && InBand(r)) {
        // The colour gets its own copy of the state, so a colour out of range does not hide a
        // point whose z is in range.
        coord_type colour_state = point.type;
        store_axis_value(COLOR_AXIS, r, &point_colour(point), &colour_state, false);
      }
    }
    // Undefined points count too, so the curves of a set have equal length. The cursor then moves
    // on, and a second call continues with the crossing curves.
    curve->p_count = sample.count;
    *cursor = curve->next;
  }
}

struct sampling_ranges {
  int u_axis, v_axis;
  double u_min, u_max, v_min, v_max;
};

sampling_ranges SettleSamplingRanges(splot_list const& list) {
  // Functions of x and y are sampled over the axis ranges themselves, so these must be usable now,
  // after the data files have had their say.
  if (!parametric) {
    axis_checked_extend_empty_range(FIRST_X_AXIS, "x range is invalid");
    axis_checked_extend_empty_range(FIRST_Y_AXIS, "y range is invalid");
  } else if (!list.some_data_files) {
    // Here x and y come from the functions' values, so autoscaled ends start empty. With data
    // files the first pass has already emptied them and they hold the data's extent.
    EmptyXYAutoscaledEnds();
  }
  sampling_ranges r{};
  r.u_axis = parametric ? U_AXIS : FIRST_X_AXIS;
  r.v_axis = parametric ? V_AXIS : FIRST_Y_AXIS;
  r.u_min = axis_log_value_checked(r.u_axis, axis_array[r.u_axis].min, "x range");
  r.u_max = axis_log_value_checked(r.u_axis, axis_array[r.u_axis].max, "x range");
  r.v_min = axis_log_value_checked(r.v_axis, axis_array[r.v_axis].min, "y range");
  r.v_max = axis_log_value_checked(r.v_axis, axis_array[r.v_axis].max, "y range");
  // The steps divide by the count less one, so a single sample would divide by zero.
  if (samples_1 < 2 || samples_2 < 2 || iso_samples_1 < 2 || iso_samples_2 < 2)
    int_error(NO_CARET, "samples or iso_samples < 2. Must be at least 2.");
  return r;
}

void SampleSurface(surface_points* sp, at_type* function, int value_axis, sampling_ranges const& r) {
  int const n1 = hidden3d ? iso_samples_1 : samples_1;
  int const n2 = hidden3d ? iso_samples_2 : samples_2;
  double const u_span = r.u_max - r.u_min, v_span = r.v_max - r.v_min;
  bool const palette = sp->plot_style == PM3DSURFACE || pm3d.implicit || sp->lp_properties.use_palette;
  iso_curve* cursor = sp->iso_curves;
  // Both ends are sampled: v from 0 to 10 with 11 curves gives a step of 1, and the last curve
  // lies at 10.
  calculate_set_of_isolines(function, value_axis, false, &cursor,
                            {r.v_axis, r.v_min, v_span / (iso_samples_2 - 1), iso_samples_2},
                            {r.u_axis, r.u_min, u_span / (n1 - 1), n1}, palette);
  // The record was made without crossing curves, so there is nothing left to fill.
  if (hidden3d) return;
  calculate_set_of_isolines(function, value_axis, true, &cursor,
                            {r.u_axis, r.u_min, u_span / (iso_samples_1 - 1), iso_samples_1},
                            {r.v_axis, r.v_min, v_span / (n2 - 1), samples_2}, palette);
}

// The second pass: every function surface sampled over the settled ranges.
void SampleFunctions(splot_list& list, int command_start) {
  sampling_ranges const ranges = SettleSamplingRanges(list);
  // Back to the first element with the iteration and phase as ParseList had them; otherwise tokens
  // and records would fall out of step.
  c_token = command_start;
  check_for_iteration();
  list.crnt_param = 0;
  surface_points* sp = first_3dplot;
  bool after_definition = false;
  for (;;) {
    element_start const start = StartElement(list, after_definition);
    if (start == element_start::end) break;
    if (start == element_start::definition) continue;
    if (!sp) int_error(c_token, "plot list changed between passes");
    dummy_func = &plot_func;
    at_type* function = nullptr;
    char* const name = string_or_express(&function);
    dummy_func = nullptr;
    if (!name) {
      AdvancePhase(list);
      int const value_axis = !parametric || list.crnt_param == 0 ? FIRST_Z_AXIS
                             : list.crnt_param == 2         ? FIRST_X_AXIS
                                                            : FIRST_Y_AXIS;
      // A record turned into NODATA by an empty iteration is not sampled.
      if (sp->plot_type == FUNC3D) SampleSurface(sp, function, value_axis, ranges);
    }
    surface_points const* const done = sp;
    // Jumps over the options, which the first pass has already parsed.
    c_token = sp->token;
    // Passes every record this element made: a file of three blocks left three with the same token
    // and iteration. Later rounds of an iteration share the token but differ in iteration, so they
    // are not skipped.
    do sp = sp->next;
    while (sp && sp->token == done->token && sp->iteration == done->iteration);
    if (!NextElement(list)) break;
  }
}

// The worst of the three states.
coord_type Worst(coord_type a, coord_type b) { return a > b ? a : b; }

// Each parametric triple into its z record; x and y move behind the drawn
// records, so the chain still frees them.
void MergeParametric(splot_list& list) {
  surface_points** link = &first_3dplot;
  surface_points* removed = nullptr;
  // Counts the records still to visit: one for a data or empty record, three for a function
  // triple.
  int remaining = list.plot_num;
  while (*link && remaining > 0) {
    surface_points* const xp = *link;
    if (xp->plot_type != FUNC3D) {
      link = &xp->next;
      --remaining;
      continue;
    }
    surface_points* const yp = xp->next;
    surface_points* const zp = yp ? yp->next : nullptr;
    if (!zp) int_error(NO_CARET, "parametric function not fully specified");
    iso_curve const *xc = xp->iso_curves, *yc = yp->iso_curves;
    // The three functions were sampled over the same grid, so curve by curve and point by point
    // they belong to the same u and v.
    for (iso_curve* zc = zp->iso_curves; zc && xc && yc; zc = zc->next, xc = xc->next, yc = yc->next) {
      int const n = std::min(zc->p_count, std::min(xc->p_count, yc->p_count));
      for (int i = 0; i < n; ++i) {
        coordinate& p = zc->points[i];
        // Each function stored its value in z, whichever axis it was ranged against.
        p.x = xc->points[i].z;
        p.y = yc->points[i].z;
        // A point is only as good as its worst coordinate: an undefined x makes it undefined even
        // when z is in range.
        p.type = Worst(p.type, Worst(xc->points[i].type, yc->points[i].type));
      }
    }
    *link = zp;
    // The x and y pair goes in front of those removed earlier; the list is hung on the end of the
    // chain below.
    yp->next = removed;
    removed = xp;
    // One file and one parametric surface enter as 4 records and leave as 2.
    list.plot_num -= 2;
    remaining -= 3;
    link = &zp->next;
  }
  if (!removed) return;
  while (*link) link = &(*link)->next;
  *link = removed;
}

void TraceContours(int count) {
  surface_points* sp = first_3dplot;
  for (int i = 0; sp && i < count; ++i, sp = sp->next) {
    contour_free(sp->contours);
    sp->contours = nullptr;
    int const style = sp->plot_style;
    if (style == VECTOR || style == LABELPOINTS || IsImageStyle(style) || sp->no_contours) continue;
    if (sp->plot_type == NODATA) continue;
    // Contours are traced between neighbouring curves, which must therefore form a grid.
    if (!sp->grid_topology) {
      int_warn(NO_CARET, "Cannot contour non grid data. Please use \"set dgrid3d\".");
      continue;
    }
    // Just the curves along the first dummy; the crossing curves that follow in a function's list
    // are not counted.
    int const curves = sp->plot_type == DATA3D ? sp->iso_count : iso_samples_2;
    sp->contours = contour(curves, sp->iso_curves);
  }
}

// The order matters: empty ranges are widened first, then the ends are put in final form, and only
// then are tics worked out from them.
void SettleAxes(int count) {
  if (count == 0 || !first_3dplot) int_error(c_token, "no functions or data to plot");
  axis_checked_extend_empty_range(FIRST_X_AXIS, "All points x value undefined");
  axis_checked_extend_empty_range(FIRST_Y_AXIS, "All points y value undefined");
  bool const map = splot_map_is_active();
  axis_checked_extend_empty_range(FIRST_Z_AXIS, map ? nullptr : "All points z value undefined");
  for (int ax : {FIRST_X_AXIS, FIRST_Y_AXIS, FIRST_Z_AXIS}) axis_revert_and_unlog_range(ax);
  for (int ax : {FIRST_X_AXIS, FIRST_Y_AXIS, FIRST_Z_AXIS}) setup_tics(ax, 20);
  set_plot_with_palette(count, MODE_SPLOT);
  if (is_plot_with_palette()) {
    set_cbminmax();
    axis_checked_extend_empty_range(COLOR_AXIS, "All points of colorbox value undefined");
    setup_tics(COLOR_AXIS, 20);
  }
  axis& x = axis_array[FIRST_X_AXIS];
  // Saves the settled ends as the user's settings, but only where the axis scaled itself; a fixed
  // end keeps what was set.
  if (x.range_flags & RANGE_WRITEBACK) {
    if (x.autoscale & AUTOSCALE_MIN) x.set_min = x.min;
    if (x.autoscale & AUTOSCALE_MAX) x.set_max = x.max;
  }
}

void eval_3dplots() {
  dummy_func_scope const scope;
  // Always: an error leaves a partial chain with plot3d_num 0.
  FreeSurfaceList();
  x_axis = FIRST_X_AXIS;
  y_axis = FIRST_Y_AXIS;
  volatile_data = false;
  splot_list list;
  // The second pass rewinds to this token, ahead of any iteration clause.
  int const command_start = c_token;
  check_for_iteration();
  ParseList(list);
  if (list.some_functions) {
    SampleFunctions(list, command_start);
    if (parametric) MergeParametric(list);
  }
  SettleAxes(list.plot_num);
  if (draw_contour) TraceContours(list.plot_num);
  // The command's text is kept for replot once the list has proved valid; the mark is then cleared
  // so that it is captured just once.
  if (plot_token >= 0) {
    m_capture(&replot_line, plot_token, c_token - 1);
    plot_token = -1;
    fill_gpval_string("GPVAL_LAST_PLOT", replot_line);
  }
  plot3d_num = list.plot_num;
  // Table output ends here, so it leaves range writeback and the refresh state as they were.
  if (table_mode) {
    print_3dtable(plot3d_num);
    return;
  }
  do_3dplot(first_3dplot, plot3d_num, 0);
  for (int ax = 0; ax < AXIS_ARRAY_SIZE; ++ax) {
    if (!(axis_array[ax].range_flags & RANGE_WRITEBACK)) continue;
    set_writeback_min(ax);
    set_writeback_max(ax);
  }
  update_gpval_variables(1);
  refresh_nplots = plot3d_num;
  refresh_ok = 3;
}

void PrepareAxis(int ax) {
  axis& a = axis_array[ax];
  a.autoscale = a.set_autoscale;
  bool const fixed = !(a.autoscale & AUTOSCALE_MIN) && !(a.autoscale & AUTOSCALE_MAX);
  // A fixed range set backwards is held low to high: set ends of 10 and 0 become min 0 and max 10.
  if (fixed && a.set_min > a.set_max) {
    a.min = a.set_max;
    a.max = a.set_min;
  } else {
    a.min = a.set_min;
    a.max = a.set_max;
    // Ranges for z and colour come from the values stored, so their autoscaled ends start empty.
    // The x and y ends keep their set values, as functions may have to be sampled over them.
    if (ax == FIRST_Z_AXIS || ax == COLOR_AXIS) {
      if (a.autoscale & AUTOSCALE_MIN) a.min = HUGE_COORD;
      if (a.autoscale & AUTOSCALE_MAX) a.max = -HUGE_COORD;
    }
  }
  if (ax == U_AXIS || ax == V_AXIS) a.log = false;
  a.data_min = HUGE_COORD;
  a.data_max = -HUGE_COORD;
}

// "[...]" for the axis; `dummy` takes a leading "name =".
void ReadRange(int ax, char* dummy) {
  // A range is optional, so without a bracket the axis keeps what PrepareAxis gave it.
  if (!equals(c_token, "[")) return;
  ++c_token;
  // Two tokens of lookahead tell "[u=0:1]" from a range whose lower end starts with a variable.
  if (dummy && isletter(c_token) && equals(c_token + 1, "=")) {
    copy_str(dummy, c_token, MAX_ID_LEN);
    c_token += 2;
  }
  axis& a = axis_array[ax];
  a.autoscale = load_range(ax, &a.min, &a.max, a.autoscale);
  if (!equals(c_token, "]")) int_error(c_token, "']' expected");
  ++c_token;
}

// The map view is left while a y range is read.
void ReadYRange(int ax, char* dummy) {
  bool const map = splot_map == 1 && !parametric;
  if (map) splot_map_deactivate();
  ReadRange(ax, dummy);
  if (map) splot_map_activate();
}

}  // namespace

void splot_request() {
  if (splot_map == 1) splot_map_activate();
  // A first dummy of "t" is the curve parameter of 2D parametric plots; a surface needs two, so
  // the pair becomes u and v.
  if (parametric && std::strcmp(set_dummy_var[0], "t") == 0) {
    std::strcpy(set_dummy_var[0], "u");
    std::strcpy(set_dummy_var[1], "v");
  }
  for (int ax : {FIRST_X_AXIS, FIRST_Y_AXIS, FIRST_Z_AXIS, U_AXIS, V_AXIS, COLOR_AXIS}) PrepareAxis(ax);
  if (!term) int_error(c_token, "use 'set term' to set terminal type first");
  char dummy0[MAX_ID_LEN + 1] = "", dummy1[MAX_ID_LEN + 1] = "";
  // The brackets go by position: x, y, z normally, and u, v, x, y, z in parametric mode. Changing
  // the order of these calls changes the command's syntax.
  ReadRange(parametric ? U_AXIS : FIRST_X_AXIS, dummy0);
  ReadYRange(parametric ? V_AXIS : FIRST_Y_AXIS, dummy1);
  if (parametric) {
    ReadRange(FIRST_X_AXIS, nullptr);
    ReadYRange(FIRST_Y_AXIS, nullptr);
  }
  ReadRange(FIRST_Z_AXIS, nullptr);
  for (int ax : {FIRST_X_AXIS, FIRST_Y_AXIS, FIRST_Z_AXIS}) {
    axis& a = axis_array[ax];
    bool const fixed = !(a.autoscale & AUTOSCALE_MIN) && !(a.autoscale & AUTOSCALE_MAX);
    // Checked after the brackets are read, so "[10:0]" is stored as 0 to 10 and marked reversed.
    // The rest of the code can then rely on min not exceeding max for fixed ranges.
    if (fixed && a.min > a.max) {
      std::swap(a.min, a.max);
      a.reversed = true;
    } else {
      a.reversed = (a.range_flags & RANGE_REVERSE) != 0;
    }
  }
  for (int ax = 0; ax < AXIS_ARRAY_SIZE; ++ax) {
    axis& a = axis_array[ax];
    // Tics taken from an earlier plot's data are dropped before new files add theirs. If no user
    // tics remain, the axis goes back to computed ones.
    a.ticdef_.user = prune_dataticks(a.ticdef_.user);
    if (!a.ticdef_.user && a.ticdef_.type == TIC_USER) a.ticdef_.type = TIC_COMPUTED;
  }
  // A name given inside a range bracket holds for this command and wins over the one that was set.
  safe_strncpy(c_dummy_var[0], dummy0[0] ? dummy0 : set_dummy_var[0], MAX_ID_LEN);
  safe_strncpy(c_dummy_var[1], dummy1[0] ? dummy1 : set_dummy_var[1], MAX_ID_LEN);
  eval_3dplots();
}

// For refresh: stored points are judged again by the present ranges, with no file read or function
// sampled. The caller must have prepared the axes, since the autoscaled ends widen from what they
// hold.
void refresh_3dbounds(surface_points* first, int count) {
  for (surface_points* sp = first; sp && count > 0; sp = sp->next, --count) {
    // Images have their extent worked out as a whole, so their points are not checked one by one.
    if (IsImageStyle(sp->plot_style)) {
      if (axis_array[FIRST_X_AXIS].set_autoscale) plot_image_or_update_axes(sp, true);
      continue;
    }
    for (iso_curve* c = sp->iso_curves; c; c = c->next)
      for (int i = 0; i < c->p_count; ++i) refresh_point(&c->points[i], FIRST_X_AXIS, FIRST_Y_AXIS, sp->noautoscale);
  }
}

}  // namespace zplot
