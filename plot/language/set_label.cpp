/*
 * Parses the commands that put text on a plot. Free labels live in a linked list sorted by tag,
 * while the title, the time stamp and the axis labels are fixed records marked by tag -2.
 * set_label and set_xyzlabel run parse_label_options once before the text and once after it, so
 * options may stand on either side. The parsing moves one shared cursor, c_token. A reset step
 * empties the list and restores the fixed records.
 */
#include "plot/language/set_label.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "plot/language/alloc.h"
#include "plot/language/error.h"
#include "plot/language/eval.h"
#include "plot/language/gprintf.h"
#include "plot/language/parse.h"
#include "plot/language/reset_steps.h"
#include "plot/language/scanner.h"
#include "plot/language/unset.h"
#include "plot/language/util.h"
#include "plot/render/axis.h"

namespace zplot {

namespace {

// The -2 tag is what parse_label_options tests to turn away "at", "front", "back" and "point" for
// these labels.
text_label AxisStyleLabel() {
  text_label l;
  l.tag = -2;
  l.pos = CENTRE;
  l.textcolor.type = TC_LT;
  l.textcolor.lt = -2;
  return l;
}

text_label gAxisLabels[AXIS_ARRAY_SIZE] = {
    AxisStyleLabel(), AxisStyleLabel(), AxisStyleLabel(), AxisStyleLabel(), AxisStyleLabel(), AxisStyleLabel(),
    AxisStyleLabel(), AxisStyleLabel(), AxisStyleLabel(), AxisStyleLabel(), AxisStyleLabel(),
};

void Replace(char** field, char* text) {
  std::free(*field);
  *field = text;
}

using owned_text = std::unique_ptr<char, decltype(&std::free)>;

// The label form of "'pattern', value, 'pattern', value ...": each value
// formatted into the pattern before it, a last pattern kept as it is.
char* FillNumbers(char* first_pattern) {
  owned_text pattern(first_pattern, &std::free);
  std::string output;
  for (;;) {
    // At the start of each round the cursor is on the comma after a pattern. With 'x=%g', 2, ' cm'
    // the first round formats 2, then finds no comma after ' cm' and appends that unformatted.
    ++c_token;
    if (isstring(c_token)) int_error(c_token, "constant expression expected");
    double const value = real_expression();
    std::size_t const room = std::strlen(pattern.get()) + 30;
    std::string piece(room, '\0');
    gprintf(piece.data(), room, pattern.get(), 1.0, value);
    output += piece.c_str();
    if (!equals(c_token, ",")) break;
    ++c_token;
    if (!isstring(c_token)) int_error(c_token, "string expected");
    pattern.reset(try_to_get_string());
    if (!equals(c_token, ",")) {
      output += pattern.get();
      break;
    }
  }
  return gp_strdup(output.c_str());
}

// True for an option word, which tells set_label that the tag was left out; "set label at 1,2"
// would otherwise read "at" as a tag expression.
bool StartsOption(int t) {
  static char const* const words[] = {"at", "left", "center", "centre", "right", "front", "back", "rot$ate",
                                      "norot$ate", "lt", "linet$ype", "pt", "pointt$ype", "tc", "text$color", "font"};
  for (char const* w : words)
    if (almost_equals(t, w)) return true;
  return false;
}

// Needs the list in ascending order: it stops at the first gap, so tags 1, 2, 4 give 3. The wide
// type lets the count pass INT_MAX without overflow, for set_label to refuse.
long long FirstFreeLabelTag() {
  long long tag = 1;
  for (text_label const* l = first_label; l && l->tag == tag; l = l->next) ++tag;
  return tag;
}

}  // namespace

text_label* first_label = nullptr;
text_label title = AxisStyleLabel();
text_label timelabel = AxisStyleLabel();
bool timelabel_rotate = false;
bool timelabel_bottom = true;

namespace {

reset_default const timelabel_rotate_default(timelabel_rotate, reset_kind::settings, reset_rank::labels);
reset_default const timelabel_bottom_default(timelabel_bottom, reset_kind::settings, reset_rank::labels);

void ResetLabels() {
  while (first_label) delete_label(nullptr, first_label);
  for (text_label* l : {&title, &timelabel}) {
    // The strings are freed by hand because assigning a fresh label only overwrites the pointers.
    std::free(l->text);
    std::free(l->font);
    *l = AxisStyleLabel();
  }
  for (int ax = 0; ax < AXIS_ARRAY_SIZE; ++ax) reset_axis_label(ax);
}
reset_step const labels_reset(reset_kind::settings, reset_rank::labels, ResetLabels);

}  // namespace

text_label default_axis_label() { return AxisStyleLabel(); }

text_label& axis_label(int axis) { return gAxisLabels[axis]; }

// Built by placement new in gp_alloc memory so that the member defaults apply; free_label
// therefore runs the destructor and then std::free, not delete.
text_label* new_text_label(int tag) {
  auto* const l = new (gp_alloc(sizeof(text_label), "text_label")) text_label();
  l->tag = tag;
  return l;
}

void free_label(text_label* label) {
  if (!label) return;
  std::free(label->text);
  std::free(label->font);
  label->~text_label();
  std::free(label);
}

// Stops without an error at a token it does not know or at a repeated option, and leaves it for
// the caller. Values are gathered in locals and stored at the end only where given, so a second
// call does not undo the first. The enhanced words alone may repeat and are written at once.
void parse_label_options(text_label* label) {
  bool const axis_style = label->tag == -2;
  bool set_place = false, set_just = false, set_rot = false, set_font = false, set_layer = false, set_offset = false,
       set_color = false;
  position place;
  int just = LEFT, rotate = 0, layer = 0;
  owned_text font(nullptr, &std::free);
  position offset;
  offset.scalex = offset.scaley = offset.scalez = character;
  colorspec color;
  lp_style_type lp;
  // -2 stands for no point option seen yet; "point" makes it 1 and "nopoint" 0, and either shuts
  // out a second one.
  lp.pointflag = -2;
  lp.l_type = lp.p_type = -2;
  lp.l_width = 1.0;
  lp.p_size = -2;
  while (!END_OF_COMMAND()) {
    if (!set_place && !axis_style && equals(c_token, "at")) {
      ++c_token;
      get_position(&place);
      set_place = true;
    } else if (!set_just && (almost_equals(c_token, "l$eft") || almost_equals(c_token, "c$entre") ||
                             almost_equals(c_token, "c$enter") || almost_equals(c_token, "r$ight"))) {
      just = almost_equals(c_token, "l$eft") ? LEFT : almost_equals(c_token, "r$ight") ? RIGHT : CENTRE;
      ++c_token;
      set_just = true;
    } else if (!set_rot && almost_equals(c_token, "rot$ate")) {
      ++c_token;
      rotate = TEXT_VERTICAL;
      if (equals(c_token, "by")) {
        ++c_token;
        rotate = int_expression();
      }
      set_rot = true;
    } else if (!set_rot && almost_equals(c_token, "norot$ate")) {
      ++c_token;
      rotate = 0;
      set_rot = true;
    } else if (!set_font && equals(c_token, "font")) {
      ++c_token;
      char* const f = try_to_get_string();
      if (!f) int_error(c_token, "'fontname,fontsize' expected");
      font.reset(f);
      set_font = true;
    } else if (!set_layer && !axis_style && (equals(c_token, "back") || equals(c_token, "front"))) {
      layer = equals(c_token, "front") ? 1 : 0;
      ++c_token;
      set_layer = true;
    } else if (!axis_style && lp.pointflag == -2 && almost_equals(c_token, "po$int")) {
      ++c_token;
      lp_style_type copy = lp;
      copy.pointflag = 1;
      int const before = c_token;
      lp_parse(&copy, true, true);
      // When lp_parse consumes nothing after a bare "point", the copy is dropped and the unset
      // values stay.
      lp = c_token != before ? copy : lp;
      lp.pointflag = 1;
    } else if (!axis_style && lp.pointflag == -2 && almost_equals(c_token, "nopo$int")) {
      ++c_token;
      lp.pointflag = 0;
    } else if (!set_offset && almost_equals(c_token, "of$fset")) {
      ++c_token;
      get_position_default(&offset, character);
      set_offset = true;
    } else if (!set_color && (equals(c_token, "tc") || almost_equals(c_token, "text$color"))) {
      parse_colorspec(&color, TC_Z);
      set_color = true;
    } else if (almost_equals(c_token, "noenh$anced")) {
      ++c_token;
      label->noenhanced = true;
    } else if (almost_equals(c_token, "enh$anced")) {
      ++c_token;
      label->noenhanced = false;
    } else {
      break;
    }
  }
  if (set_place) label->place = place;
  if (set_just) label->pos = just;
  if (set_rot) label->rotate = rotate;
  if (set_layer) label->layer = layer;
  if (set_font) Replace(&label->font, font.release());
  if (set_color) label->textcolor = color;
  if (lp.pointflag != -2) label->lp_properties = lp;
  if (set_offset) label->offset = offset;
  // Runs after the position is stored, and on calls without a colour too, so a label coloured by z
  // follows a later "at".
  if (label->textcolor.type == TC_Z) label->textcolor.value = label->place.z;
}

void set_xyzlabel(text_label* label) {
  ++c_token;
  if (END_OF_COMMAND()) {
    Replace(&label->text, nullptr);
    return;
  }
  parse_label_options(label);
  if (!END_OF_COMMAND())
    if (char* const text = try_to_get_string()) Replace(&label->text, text);
  // An offset may follow the text without its keyword, as in 'Time' 0,-1. The minus sign is a
  // token of its own, so a negative first number needs a separate test.
  if (isanumber(c_token) || equals(c_token, "-")) get_position_default(&label->offset, character);
  parse_label_options(label);
}

void set_label() {
  ++c_token;
  long long tag = 0;
  if (END_OF_COMMAND() || isstring(c_token) || type_udv(c_token) == STRING || StartsOption(c_token)) {
    tag = FirstFreeLabelTag();
  } else {
    int const start = c_token;
    value_holder value;
    const_express(value.get());
    if (value->type == STRING) {
      // The expression turned out to be the text, not a tag, so the cursor goes back for the text
      // to be read below.
      c_token = start;
      tag = FirstFreeLabelTag();
    } else {
      tag = int_from_double(real(value.get()));
      if (tag <= 0) int_error(c_token, "tag must be > zero");
    }
  }
  if (tag > INT_MAX) int_error(c_token, "tag must be > zero");
  // Holding the address of the link lets one piece of code insert anywhere. With tags 1 and 3
  // present, tag 2 stops at the link to 3 and goes in before it.
  text_label** link = &first_label;
  while (*link && (*link)->tag < tag) link = &(*link)->next;
  text_label* label = *link;
  if (!label || label->tag != tag) {
    label = new_text_label(static_cast<int>(tag));
    label->next = *link;
    *link = label;
  }
  // A label named by its tag alone is created if missing and otherwise left as it is.
  if (END_OF_COMMAND()) return;
  parse_label_options(label);
  if (char* const text = END_OF_COMMAND() ? nullptr : try_to_get_string()) {
    if (equals(c_token, ",")) {
      Replace(&label->text, FillNumbers(text));
    } else {
      Replace(&label->text, text);
    }
  }
  parse_label_options(label);
}

// The first plain string is the format and a later one the font. A token that is neither keyword
// nor string is read as an offset.
void set_timestamp() {
  ++c_token;
  bool got_format = false;
  while (!END_OF_COMMAND()) {
    if (almost_equals(c_token, "t$op")) {
      timelabel_bottom = false;
      ++c_token;
    } else if (almost_equals(c_token, "b$ottom")) {
      timelabel_bottom = true;
      ++c_token;
    } else if (almost_equals(c_token, "r$otate")) {
      timelabel_rotate = true;
      ++c_token;
    } else if (almost_equals(c_token, "n$orotate")) {
      timelabel_rotate = false;
      ++c_token;
    } else if (almost_equals(c_token, "off$set")) {
      ++c_token;
      get_position_default(&timelabel.offset, character);
    } else if (equals(c_token, "font")) {
      ++c_token;
      Replace(&timelabel.font, END_OF_COMMAND() ? nullptr : try_to_get_string());
    } else if (char* const text = try_to_get_string()) {
      if (!got_format) {
        Replace(&timelabel.text, text);
        got_format = true;
      } else {
        Replace(&timelabel.font, text);
      }
    } else {
      get_position_default(&timelabel.offset, character);
    }
  }
  // Only a stamp without any text gets this; a format from an earlier command stays.
  if (!timelabel.text) timelabel.text = gp_strdup("%a %b %d %H:%M:%S %Y");
}

}  // namespace zplot
