// The unset command: one setting off or back to its default.
#include "plot/language/reset_steps.h"
#include "plot/language/unset.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "plot/data/datafile.h"
#include "plot/data/fit.h"
#include "plot/data/table.h"
#include "plot/language/command.h"
#include "plot/language/commands.h"
#include "plot/language/error.h"
#include "plot/language/eval.h"
#include "plot/language/functions.h"
#include "plot/language/gprintf.h"
#include "plot/language/iteration.h"
#include "plot/language/parse.h"
#include "plot/language/paths.h"
#include "plot/language/scanner.h"
#include "plot/language/set.h"
#include "plot/language/set_axes.h"
#include "plot/language/set_geometry.h"
#include "plot/language/set_key.h"
#include "plot/language/set_label.h"
#include "plot/language/set_object.h"
#include "plot/language/set_output.h"
#include "plot/language/set_styles.h"
#include "plot/language/streams.h"
#include "plot/language/util.h"
#include "plot/render/axis.h"
#include "plot/render/hidden3d.h"
#include "plot/render/palette.h"
#include "plot/render/pm3d.h"
#include "plot/render/term.h"

namespace zplot {

namespace {

template <class Node>
void FreeNode(Node* node) {
  // free does not run destructors, so the node is destroyed by hand first. Its memory must have
  // come from malloc or a relative, not from new.
  node->~Node();
  std::free(node);
}

// Tells unset_command which known rows to refuse before UnsetRow sees them; the negated per-axis
// rows are among them.
bool OnlyForSet(int row) {
  if (axis_row_of(row).negated) return true;
  // Rows that only set takes, and those that set rejects too.
  for (int r : {S_NONE, S_ALL, S_ACTION_TABLE, S_AT, S_BIND, S_DATA, S_FONTPATH, S_FUNCTION, S_FUNCTIONS,
                S_LINESTYLE, S_LS, S_MARGIN, S_COLORNAMES, S_COLORS, S_PLOT, S_TERMOPTIONS, S_VARIABLES, S_VERSION})
    if (row == r) return true;
  return false;
}

// prev must be the node directly before the arrow, or null when the arrow is the head. The link is
// redirected before the node is freed, because its next field is read for that.
void DeleteArrow(arrow_def* prev, arrow_def* arrow) {
  (prev ? prev->next : first_arrow) = arrow->next;
  FreeNode(arrow);
}

// "with a tag: more tokens are an error; without: everything".
template <class Node, class Delete>
bool DeleteByTag(Node*& head, char const* extraneous, Delete del) {
  // del has to move the head on by itself: this loop passes null as the previous node and ends
  // only when the head becomes null. An empty list counts as success.
  if (END_OF_COMMAND()) {
    while (head) del(nullptr, head);
    return true;
  }
  int const tag = int_expression();
  if (!END_OF_COMMAND()) int_error(c_token, "%s", extraneous);
  Node* prev = nullptr;
  for (Node* n = head; n; prev = n, n = n->next)
    if (n->tag == tag) {
      // The node is gone after del, so the search must leave at once; the loop's step would read
      // its next field. Only the first node with the tag is removed.
      del(prev, n);
      return true;
    }
  return false;
}

void UnsetArrow() {
  if (!DeleteByTag(first_arrow, "extraneous arguments to unset arrow", DeleteArrow))
    int_error(c_token, "arrow not found");
}

// The result is dropped, so a label tag that does not exist is ignored, while arrows and objects
// raise an error for it.
void UnsetLabel() { DeleteByTag(first_label, "extraneous arguments to unset label", delete_label); }

void UnsetObject() {
  if (!DeleteByTag(first_object, "extraneous arguments to unset rectangle", delete_object))
    int_error(c_token, "object not found");
}

void UnsetAutoscale() {
  if (END_OF_COMMAND()) {
    for (axis& a : axis_array) a.set_autoscale = AUTOSCALE_NONE;
    return;
  }
  if (equals(c_token, "xy") || equals(c_token, "yx")) {
    axis_array[FIRST_X_AXIS].set_autoscale = axis_array[FIRST_Y_AXIS].set_autoscale = AUTOSCALE_NONE;
    ++c_token;
    return;
  }
  int const ax = lookup_table(axisname_tbl, c_token);
  // A word that names no axis changes nothing and stays unread at c_token.
  if (ax < 0) return;
  axis_array[ax].set_autoscale = AUTOSCALE_NONE;
  ++c_token;
}

void UnsetClip() {
  if (END_OF_COMMAND()) {
    clip_points = clip_lines1 = clip_lines2 = false;
    return;
  }
  if (almost_equals(c_token, "p$oints"))
    clip_points = false;
  else if (almost_equals(c_token, "o$ne"))
    clip_lines1 = false;
  else if (almost_equals(c_token, "t$wo"))
    clip_lines2 = false;
  else
    int_error(c_token, "expecting 'points', 'one', or 'two'");
  ++c_token;
}

void UnsetDatafile() {
  // The Fortran flag is cleared on both paths. Without that word the missing-value string, the
  // separator, the comment characters and the binary settings go back as well.
  bool const fortran_only = almost_equals(c_token, "fort$ran");
  df_fortran_constants = false;
  if (fortran_only) {
    ++c_token;
    return;
  }
  std::free(missing_val);
  missing_val = nullptr;
  df_separator = 0;
  // The new string is made before the old one is freed, so df_commentschars does not point at
  // freed memory while gp_strdup runs.
  char* const comments = gp_strdup("#");
  std::free(df_commentschars);
  df_commentschars = comments;
  df_unset_datafile_binary();
}

void FormatOf(int ax) {
  copy_utf8_cut(axis_array[ax].formatstring, sizeof axis_array[ax].formatstring, "% g");
  // The flag must change together with the format string, since "% g" formats a number even if the
  // axis had a time format before.
  axis_array[ax].format_is_numeric = true;
}

void UnsetFormat() {
  if (END_OF_COMMAND()) {
    // The bare command covers these six axes only, whereas autoscale and logscale walk the whole
    // axis array.
    for (int ax : {FIRST_X_AXIS, FIRST_Y_AXIS, FIRST_Z_AXIS, SECOND_X_AXIS, SECOND_Y_AXIS, COLOR_AXIS}) FormatOf(ax);
    return;
  }
  if (equals(c_token, "xy") || equals(c_token, "yx")) {
    FormatOf(FIRST_X_AXIS);
    FormatOf(FIRST_Y_AXIS);
    ++c_token;
    return;
  }
  int const ax = lookup_table(axisname_tbl, c_token);
  if (ax < 0) return;
  FormatOf(ax);
  ++c_token;
}

void UnsetLogscale() {
  if (END_OF_COMMAND()) {
    for (axis& a : axis_array) a.log = false;
    return;
  }
  // The names are gathered before any axis changes, so an error raised while reading them leaves
  // every log flag as it was.
  bool marked[AXIS_ARRAY_SIZE] = {};
  read_axis_names(marked);
  for (int i = 0; i < AXIS_ARRAY_SIZE; ++i)
    if (marked[i]) axis_array[i].log = false;
}

void UnsetOutput() {
  // Checked before anything is touched, so a refused command keeps the current output.
  if (multiplot) int_error(c_token, "you can't change the output in multiplot mode");
  term_set_output(nullptr);
}

void UnsetTerminal() {
  if (multiplot) int_error(c_token, "You can't change the terminal in multiplot mode");
  list_terms();
  screen_ok = false;
}

void UnsetPm3d() {
  pm3d.implicit = 0;
  // A default style that draws pm3d surfaces falls back to the same style that a bare "unset
  // style" gives; any other chosen style is kept.
  if (data_style == PM3DSURFACE) data_style = POINTSTYLE;
  if (func_style == PM3DSURFACE) func_style = LINES;
}

// Relies on delete_linestyle moving first_linestyle on, as it is handed the head's address;
// otherwise the loop would not end.
void DeleteAllLineStyles() {
  while (first_linestyle) delete_linestyle(&first_linestyle, nullptr, first_linestyle);
}

void DefaultHistogram() {
  // The font string is freed first because the assignment below overwrites the only pointer to it
  // held here.
  std::free(histogram_opts.title_font);
  histogram_style* const drawn = histogram_opts.next;  // the last plot's histograms stay
  histogram_opts = histogram_style();
  histogram_opts.next = drawn;
}

void UnsetStyle() {
  // The bare command resets data, function, line, fill, object and histogram styles. The user's
  // arrow styles stay until they are named.
  if (END_OF_COMMAND()) {
    data_style = POINTSTYLE;
    func_style = LINES;
    DeleteAllLineStyles();
    default_fillstyle = fill_style_type();
    reset_object_styles();
    DefaultHistogram();
    return;
  }
  if (almost_equals(c_token, "d$ata")) {
    data_style = POINTSTYLE;
  } else if (almost_equals(c_token, "f$unction")) {
    func_style = LINES;
  } else if (almost_equals(c_token, "l$ine")) {
    // This branch returns by itself: int_expression has already moved c_token past the tag, and
    // the shared increment at the end would skip one token more.
    ++c_token;
    if (END_OF_COMMAND()) {
      DeleteAllLineStyles();
      return;
    }
    int const tag = int_expression();
    linestyle_def* prev = nullptr;
    for (linestyle_def* s = first_linestyle; s; prev = s, s = s->next)
      if (s->tag == tag) {
        delete_linestyle(&first_linestyle, prev, s);
        // Leaves at once because s has been deleted. A tag without a style is ignored.
        break;
      }
    return;
  } else if (equals(c_token, "fill") || equals(c_token, "fs")) {
    default_fillstyle = fill_style_type();
  } else if (almost_equals(c_token, "ar$row")) {
    free_arrowstyle(first_arrowstyle);
    // free_arrowstyle gets the pointer by value and cannot clear the head, which would otherwise
    // point at freed nodes.
    first_arrowstyle = nullptr;
  } else if (almost_equals(c_token, "rect$angle")) {
    reset_object_styles();
  } else if (almost_equals(c_token, "hist$ogram")) {
    DefaultHistogram();
  } else {
    int_error(c_token, "expecting 'data', 'function', 'line', 'fill' or 'arrow'");
  }
  ++c_token;
}

void UnsetTicscale() {
  // The old syntax still takes effect after the warning, on every axis.
  int_warn(c_token, "Deprecated syntax - please use 'set tics scale default'");
  for (axis& a : axis_array) {
    a.ticscale = 1;
    a.miniticscale = 0.5;
  }
}

void UnsetTimedata(int ax) {
  axis_array[ax].is_time = false;
  // The T and U axes follow x and the V axis follows y, so their time flags have to be cleared
  // together with it.
  if (ax == FIRST_X_AXIS) axis_array[T_AXIS].is_time = axis_array[U_AXIS].is_time = false;
  if (ax == FIRST_Y_AXIS) axis_array[V_AXIS].is_time = false;
}

void UnsetRow(int row) {
  // Rows that belong to one axis are settled first and return from this switch; only the group
  // none goes on to the general settings below.
  axis_row const per_axis = axis_row_of(row);
  switch (per_axis.group) {
    case axis_row_group::time_data: return UnsetTimedata(per_axis.axis);
    case axis_row_group::label: return reset_axis_label(per_axis.axis);
    case axis_row_group::range: axis_array[per_axis.axis].range_flags = 0; return;
    // A freshly built axis supplies the default, so the value is not written down a second time
    // here.
    case axis_row_group::zero_axis: axis_array[per_axis.axis].zeroaxis = axis().zeroaxis; return;
    case axis_row_group::minor_tics:
      axis_array[per_axis.axis].minitics = MINI_OFF;
      axis_array[per_axis.axis].mtic_freq = 10;
      return;
    case axis_row_group::tics: return unset_tics(per_axis.axis);
    case axis_row_group::day_tics:
    // Only the kind of tics goes back to computed; ticmode is left alone, so tics that were on
    // stay on.
    case axis_row_group::month_tics: axis_array[per_axis.axis].ticdef_.type = TIC_COMPUTED; return;
    case axis_row_group::none: break;
  }
  switch (row) {
    case S_ANGLES: ang2rad = 1; break;
    case S_ARROW: UnsetArrow(); break;
    case S_AUTOSCALE: UnsetAutoscale(); break;
    case S_BARS: bar_size = 0; break;
    case S_BORDER: draw_border = user_border = 0; break;
    case S_BOXWIDTH:
      boxwidth = -1;
      boxwidth_is_absolute = true;
      break;
    case S_CLABEL: label_contours = false; break;
    case S_CLIP: UnsetClip(); break;
    case S_CNTRPARAM: reset_cntrparam(); break;
    case S_CONTOURS: draw_contour = 0; break;
    case S_DATAFILE: UnsetDatafile(); break;
    case S_DGRID3D: reset_dgrid3d(); break;
    case S_DUMMY:
      std::strcpy(set_dummy_var[0], "x");
      std::strcpy(set_dummy_var[1], "y");
      break;
    case S_ENCODING: encoding = S_ENC_DEFAULT; break;
    case S_DECIMALSIGN:
      // Both pointers become null after their free, so a repeated command frees null, which does
      // nothing.
      std::free(decimalsign);
      decimalsign = nullptr;
      std::free(numeric_locale);
      numeric_locale = nullptr;
      break;
    case S_FIT:
      std::free(fitlogfile);
      fitlogfile = nullptr;
      fit_errorvariables = false;
      break;
    case S_FORMAT: UnsetFormat(); break;
    case S_GRID:
      for (axis& a : axis_array) a.gridmajor = a.gridminor = false;
      break;
    case S_HIDDEN3D: hidden3d = false; break;
    // Relies on int_error not returning: there is no break, and control would otherwise run on
    // into the isosamples reset.
    case S_HISTORYSIZE: int_error(c_token, "Command 'unset historysize' requires history support.");
    case S_ISOSAMPLES:
      restore_default(&iso_samples_1);
      restore_default(&iso_samples_2);
      break;
    case S_KEY: keyT.visible = false; break;
    case S_KEYTITLE: keyT.title[0] = 0; break;
    case S_LABEL: UnsetLabel(); break;
    case S_LOADPATH: loadpath_handler(ACTION_CLEAR, nullptr); break;
    case S_LOCALE: locale_handler(ACTION_INIT, nullptr); break;
    case S_LOGSCALE: UnsetLogscale(); break;
    case S_MACROS: expand_macros = false; break;
    case S_MAPPING:
    case S_MAPPING3D: mapping3d = 0; break;
    case S_LMARGIN: lmargin = default_margin; break;
    case S_RMARGIN: rmargin = default_margin; break;
    case S_TMARGIN: tmargin = default_margin; break;
    case S_BMARGIN: bmargin = default_margin; break;
    case S_MULTIPLOT: term_end_multiplot(); break;
    case S_OFFSETS: loff.x = roff.x = toff.y = boff.y = 0; break;
    case S_ORIGIN: xoffset = yoffset = 0; break;
    case S_OUTPUT: UnsetOutput(); break;
    case S_PARAMETRIC: unset_parametric(); break;
    case S_PM3D: UnsetPm3d(); break;
    // Only prints a message; the palette stays as it is and no error is raised.
    case S_PALETTE: diag_puts("you can't unset the palette.\n"); break;
    case S_COLORBOX:
      // The order matters: the copy restores the whole box and would overwrite the 'n' if it came
      // second.
      color_box = default_color_box;
      color_box.where = 'n';
      break;
    case S_POINTSIZE: pointsize = 1; break;
    case S_POLAR: unset_polar(); break;
    case S_PRINT: print_set_output(nullptr, false); break;
    case S_OBJECT: UnsetObject(); break;
    case S_SAMPLES:
      restore_default(&samples_1);
      restore_default(&samples_2);
      break;
    case S_SIZE: xsize = ysize = 1; break;
    case S_STYLE: UnsetStyle(); break;
    case S_SURFACE: draw_surface = false; break;
    case S_TABLE:
      // fclose must not be given null, and the command may come when no table file is open.
      if (table_outfile) std::fclose(table_outfile);
      table_outfile = nullptr;
      table_mode = false;
      break;
    case S_TERMINAL: UnsetTerminal(); break;
    // AXIS_ARRAY_SIZE is one past the last axis and stands for all of them in unset_tics.
    case S_TICS: unset_tics(AXIS_ARRAY_SIZE); break;
    case S_TICSCALE: UnsetTicscale(); break;
    case S_TICSLEVEL:
    case S_XYPLANE: xyplane = xyplane_struct(); break;
    case S_TIMEFMT: unset_timefmt(); break;
    case S_TIMESTAMP:
      unset_axislabel_or_title(&timelabel);
      timelabel_rotate = false;
      timelabel_bottom = true;
      break;
    case S_TITLE: unset_axislabel_or_title(&title); break;
    case S_VIEW: reset_view(); break;
    case S_ZEROAXIS:
      for (axis& a : axis_array) a.zeroaxis = axis().zeroaxis;
      break;
    case S_ZERO: restore_default(&zero); break;
    default: int_error(c_token, "Unrecognized option.  See 'help unset'.");
  }
}

}  // namespace

void reset_axis_label(int ax) {
  text_label& l = axis_label(ax);
  // Both strings are freed before the assignment replaces their pointers. The rotation is set
  // after it, because the default label would undo it.
  std::free(l.text);
  std::free(l.font);
  l = default_axis_label();
  if (ax == FIRST_Y_AXIS || ax == SECOND_Y_AXIS || ax == COLOR_AXIS) l.rotate = TEXT_VERTICAL;
}

void unset_parametric() {
  // Without this test, repeating the command would overwrite dummy names chosen in the meantime.
  // In polar mode the names are kept even when parametric mode ends.
  if (!parametric) return;
  parametric = false;
  if (!polar) {
    std::strcpy(set_dummy_var[0], "x");
    std::strcpy(set_dummy_var[1], "y");
  }
}

void unset_polar() {
  if (!polar) return;
  polar = false;
  axis& t = axis_array[T_AXIS];
  // While parametric mode goes on, a T axis with either end autoscaled gets the range -5 to 5. A
  // range fixed at both ends is left alone.
  if (parametric && (t.set_autoscale & AUTOSCALE_BOTH)) {
    t.set_min = -5;
    t.set_max = 5;
  }
  if (!parametric) std::strcpy(set_dummy_var[0], "x");
}

void unset_tics(int ax) {
  // One index gives a loop of a single pass; AXIS_ARRAY_SIZE gives the range from 0 to the last
  // axis.
  int const first = ax == AXIS_ARRAY_SIZE ? 0 : ax;
  int const last = ax == AXIS_ARRAY_SIZE ? AXIS_ARRAY_SIZE - 1 : ax;
  for (int i = first; i <= last; ++i) {
    axis& a = axis_array[i];
    a.ticmode = 0;
    std::free(a.ticdef_.font);
    a.ticdef_.font = nullptr;
    a.ticdef_.textcolor = colorspec();
    a.ticdef_.offset = position();
    // The scales are set after the fresh position, which would replace them, so that a later
    // offset is measured in characters on all three coordinates.
    a.ticdef_.offset.scalex = a.ticdef_.offset.scaley = a.ticdef_.offset.scalez = character;
    a.ticdef_.rangelimited = false;
    a.tic_rotate = 0;
    a.ticscale = 1;
    a.miniticscale = 0.5;
    a.tic_in = true;
    free_marklist(a.ticdef_.user);
    // The list has just been freed, so the pointer must be cleared before the tics are used or
    // unset again.
    a.ticdef_.user = nullptr;
  }
}

void unset_timefmt() {
  if (END_OF_COMMAND()) {
    for (axis& a : axis_array) reset_timefmt(&a);
    return;
  }
  int const ax = lookup_table(axisname_tbl, c_token);
  if (ax < 0) {
    // An unknown axis name only warns, and the token is left unread.
    int_warn(c_token, "expected optional axis name");
    return;
  }
  reset_timefmt(&axis_array[ax]);
  ++c_token;
}

void unset_axislabel_or_title(text_label* label) {
  // Clears the text, font, offset and colour in place. Unlike reset_axis_label it keeps the other
  // fields, the rotation among them.
  std::free(label->text);
  label->text = nullptr;
  std::free(label->font);
  label->font = nullptr;
  label->offset = position();
  label->offset.scalex = label->offset.scaley = label->offset.scalez = character;
  label->textcolor = colorspec();
}

void delete_label(text_label* prev, text_label* label) {
  // Null is accepted and ignored. Otherwise the label is unlinked before it is freed, and a null
  // prev moves first_label on, which DeleteByTag counts on when it empties the list.
  if (!label) return;
  (prev ? prev->next : first_label) = label->next;
  free_label(label);
}

void delete_object(t_object* prev, t_object* object) {
  // Works like delete_label, with first_object as the head to move.
  if (!object) return;
  (prev ? prev->next : first_object) = object->next;
  free_object(object);
}

void free_arrowstyle(arrowstyle_def* first) {
  while (first) {
    // The next pointer has to be saved first, because the node cannot be read once it is freed.
    arrowstyle_def* const next = first->next;
    FreeNode(first);
    first = next;
  }
}

void unset_command() {
  ++c_token;
  check_for_iteration();
  // An iteration without any pass changes no setting, but the variables are still updated.
  if (skip_empty_iteration()) {
    update_gpval_variables(0);
    return;
  }
  int const row = lookup_table(set_tbl, c_token);
  // Tested before c_token moves on, so that the error points at the option word itself.
  if (OnlyForSet(row)) int_error(c_token, "Unrecognized option.  See 'help unset'.");
  // Each pass starts again from the token after the option word, so its arguments are evaluated
  // anew: with i running from 1 to 3, "arrow i" deletes the arrows 1, 2 and 3. A command without
  // iteration makes the one pass that the do loop guarantees.
  int const start = ++c_token;
  do {
    c_token = start;
    UnsetRow(row);
  } while (next_iteration());
  update_gpval_variables(0);
}

}  // namespace zplot
