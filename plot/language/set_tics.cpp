/*
 * Parses the tic options of the set command and stores them straight into the records of
 * axis_array, for one named axis, for all axes at once, or for the old scale command. All
 * functions read through the shared cursor c_token: a helper starts on the current token and
 * leaves the cursor behind what it consumed. In the per-axis form a parenthesised list goes to
 * UserList, which gathers marks and hands them over together, and whatever no keyword claims goes
 * to Series. Options take effect as they are read, and nothing here takes back earlier ones when a
 * later one raises an error.
 */
#include "plot/language/set_tics.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <utility>

#include "plot/language/alloc.h"
#include "plot/language/error.h"
#include "plot/language/eval.h"
#include "plot/language/iteration.h"
#include "plot/language/parse.h"
#include "plot/language/run_scope.h"
#include "plot/language/scanner.h"
#include "plot/language/set.h"
#include "plot/language/set_axes.h"
#include "plot/language/set_label.h"
#include "plot/language/time.h"
#include "plot/language/util.h"
#include "plot/render/axis.h"

namespace zplot {

namespace {

using owned_text = std::unique_ptr<char, decltype(&std::free)>;


// Takes a string literal or a string variable and rejects anything else at its own token. The text
// is heap memory released with std::free, and the caller owns it.
owned_text Font() {
  if (!isstring(c_token) && type_udv(c_token) != STRING) int_error(c_token, "expected font");
  return owned_text(try_to_get_string(), &std::free);
}

// Both outputs are written on every path that returns. The minor scale follows the major one
// unless a comma supplies it: "3" gives 3 and 1.5, "3,1" gives 3 and 1.
void ReadScale(double* major, double* minor) {
  if (almost_equals(c_token, "def$ault")) {
    ++c_token;
    *major = 1.0;
    *minor = 0.5;
    return;
  }
  *major = real_expression();
  *minor = *major / 2;
  if (equals(c_token, ",")) {
    ++c_token;
    *minor = real_expression();
  }
}

// Expects the cursor behind the rotate word. Without "by" the angle is TEXT_VERTICAL; "by 45"
// returns 45.
int ReadRotation() {
  if (!equals(c_token, "by")) return TEXT_VERTICAL;
  ++c_token;
  return int_expression();
}

// A tic position: a number, or on a time axis a time text.
double TicValue(int ax) {
  // Only a time axis reads a string as a time; elsewhere a string goes to the expression parser. A
  // text that does not match the axis's timefmt yields 0 and raises no error.
  if (axis_array[ax].is_time && (isstring(c_token) || type_udv(c_token) == STRING)) {
    owned_text const text(try_to_get_string(), &std::free);
    std::tm record{};
    return text && gstrptime(text.get(), axis_array[ax].timefmt, &record) ? gtimegm(&record) : 0.0;
  }
  return real_expression();
}

// The marks of one list, handed to the axis together when the list ends or
// an error ends it: one sort instead of a search per mark.
class pending_marks {
 public:
  explicit pending_marks(int ax) : mAxis(ax) {}
  // Runs on the error path too, so marks read before a bad item still reach the axis.
  ~pending_marks() { Flush(); }
  // The list must have one owner: a copy would hand the same nodes over twice, and its mTail could
  // point into the other object.
  pending_marks(pending_marks const&) = delete;
  pending_marks& operator=(pending_marks const&) = delete;

  // Appends through mTail, which keeps the marks in typed order without walking the chain. The
  // label may be null, which means the mark has no text of its own.
  void Add(owned_text label, double position, int level) {
    // The memory arrives raw, so a fresh ticmark is assigned to it before the single fields are
    // filled in.
    auto* const mark = static_cast<ticmark*>(gp_alloc(sizeof(ticmark), "tic mark"));
    *mark = ticmark();
    mark->position = position;
    mark->level = level;
    // From here the node owns the text; without the release it would be freed when label goes out
    // of scope.
    mark->label = label.release();
    *mTail = mark;
    mTail = &mark->next;
  }

  // Leaves the object empty again, so the destructor's call after an explicit Flush passes on no
  // mark a second time.
  void Flush() {
    add_tic_marks(mAxis, mHead);
    mHead = nullptr;
    mTail = &mHead;
  }

 private:
  int mAxis;
  ticmark* mHead = nullptr;
  // Points at mHead while the list is empty, so the first mark is linked in the same way as later
  // ones.
  ticmark** mTail = &mHead;
};

void UserList(int ax) {
  ticdef& def = axis_array[ax].ticdef_;
  ++c_token;
  // An empty "()" is accepted and leaves the marks already on the axis alone.
  if (equals(c_token, ")")) {
    ++c_token;
    return;
  }
  // In an iterated command only the first pass clears the old marks; later passes add to what the
  // earlier ones made. After "add" nothing is cleared.
  if (!def.mix && iteration == 0) {
    free_marklist(def.user);
    def.user = nullptr;
  }
  pending_marks marks(ax);
  for (unsigned items = 1; !END_OF_COMMAND() && !equals(c_token, ")"); ++items) {
    if (items % 1024 == 0) check_deadline();
    int const start = c_token;
    owned_text label(try_to_get_string(), &std::free);
    // A string may be a label or, on a time axis, the position itself. What follows decides: in
    // ("Jan" "01/01", "01/02") the first string has a position behind it and stays a label, while
    // the last is followed by ")" and is read again by TicValue as a time.
    if (label && axis_array[ax].is_time && (equals(c_token, ",") || equals(c_token, ")"))) {
      label.reset();
      c_token = start;
    }
    double const position = TicValue(ax);
    int level = 0;
    // The level is optional and stays 0 when the item ends right after its position.
    if (!END_OF_COMMAND() && !equals(c_token, ",") && !equals(c_token, ")")) level = int_expression();
    marks.Add(std::move(label), position, level);
    if (!equals(c_token, ",")) break;
    ++c_token;
  }
  // The order matters. Flushing first puts the new marks into the list that is then freed;
  // otherwise the destructor would add them to the axis during the error, after the list had been
  // cleared.
  if (!equals(c_token, ")")) {
    marks.Flush();
    free_marklist(def.user);
    def.user = nullptr;
    int_error(c_token, "expecting right parenthesis )");
  }
  ++c_token;
}

// One value is an increment with open ends, two are start and increment, three add the end. The
// first value is therefore held as the increment until a comma shows that it was the start.
void Series(int ax) {
  ticdef& def = axis_array[ax].ticdef_;
  double start = -TIC_OPEN_END, incr = TicValue(ax), end = TIC_OPEN_END;
  if (equals(c_token, ",")) {
    ++c_token;
    start = incr;
    // Kept because the sign can be checked only after the end is read, when the cursor has moved
    // on; the error should still point at the increment.
    int const incr_token = c_token;
    incr = TicValue(ax);
    if (equals(c_token, ",")) {
      ++c_token;
      end = TicValue(ax);
    }
    if (end > start && incr <= 0) int_error(incr_token, "increment must be positive");
    if (start > end && incr >= 0) int_error(incr_token, "increment must be negative");
    // A descending series is stored as an ascending one that begins at the lowest tic reached. For
    // 10,-4,1 the quotient is -8.99 / -4, so n is 2 and the stored series is start 2, increment 4,
    // end 10.
    if (start > end) {
      double const n = std::floor((end * 1.01 - start) / incr);
      double const new_start = start + n * incr;
      end = start;
      start = new_start;
      incr = -incr;
    }
  }
  // Old marks go only after the increment has passed its checks, so a rejected series leaves the
  // axis's tic definition as it was.
  if (!def.mix) {
    free_marklist(def.user);
    def.user = nullptr;
  }
  def.type = TIC_SERIES;
  def.start = start;
  def.incr = incr;
  def.end = end;
}

// One word with the axis name in place of %s.
bool Word(char const* form, char const* name) {
  // The longest forms add eight characters to the axis name, which leaves room for names of up to
  // 15 characters and the terminator; snprintf cuts anything longer.
  char word[24];
  std::snprintf(word, sizeof word, form, name);
  return almost_equals(c_token, word);
}

bool MirroredByDefault(int ax) { return ax == FIRST_X_AXIS || ax == FIRST_Y_AXIS || ax == COLOR_AXIS; }

}  // namespace

void set_tic_prop(int ax) {
  axis& a = axis_array[ax];
  char const* const name = axis_defaults[ax].name;
  if (Word("%st$ics", name)) {
    ++c_token;
    // Cleared for each such command, so "add" must be given again. It also works only on what
    // comes after it: "autofreq add" has already dropped the marks when "add" is read.
    a.ticdef_.mix = false;
    bool placed = false, mirrored = false;
    while (!END_OF_COMMAND()) {
      if (almost_equals(c_token, "ax$is") || almost_equals(c_token, "bo$rder")) {
        // Both place bits are cleared before one is set, since tics stand either on the border or
        // on the axis. The cursor moves only after the last test of the keyword.
        a.ticmode = (a.ticmode & ~(TICS_ON_BORDER | TICS_ON_AXIS)) |
                    (almost_equals(c_token, "ax$is") ? TICS_ON_AXIS : TICS_ON_BORDER);
        placed = placed || almost_equals(c_token, "ax$is");
        ++c_token;
      } else if (almost_equals(c_token, "mi$rror") || almost_equals(c_token, "nomi$rror")) {
        a.ticmode = almost_equals(c_token, "mi$rror") ? a.ticmode | TICS_MIRROR : a.ticmode & ~TICS_MIRROR;
        // Records that the user chose, whichever way, so that the default mirroring below does not
        // override the choice.
        mirrored = true;
        ++c_token;
      } else if (almost_equals(c_token, "in$wards") || almost_equals(c_token, "out$wards")) {
        a.tic_in = almost_equals(c_token, "in$wards");
        ++c_token;
      } else if (almost_equals(c_token, "sc$ale")) {
        ++c_token;
        ReadScale(&a.ticscale, &a.miniticscale);
      } else if (almost_equals(c_token, "ro$tate")) {
        ++c_token;
        a.tic_rotate = ReadRotation();
      } else if (almost_equals(c_token, "noro$tate")) {
        ++c_token;
        a.tic_rotate = 0;
      } else if (almost_equals(c_token, "off$set")) {
        ++c_token;
        get_position_default(&a.ticdef_.offset, character);
      } else if (almost_equals(c_token, "nooff$set")) {
        ++c_token;
        a.ticdef_.offset = position();
        a.ticdef_.offset.scalex = a.ticdef_.offset.scaley = a.ticdef_.offset.scalez = character;
      } else if (almost_equals(c_token, "range$limited") || almost_equals(c_token, "norange$limited")) {
        a.ticdef_.rangelimited = almost_equals(c_token, "range$limited");
        ++c_token;
      } else if (almost_equals(c_token, "f$ont")) {
        ++c_token;
        // The new font is read before the old one is freed: if Font raises an error, the axis
        // still holds a valid string.
        owned_text font = Font();
        std::free(a.ticdef_.font);
        a.ticdef_.font = font.release();
      } else if (equals(c_token, "format")) {
        ++c_token;
        owned_text const format(try_to_get_string(), &std::free);
        if (!format) int_error(c_token, "expected format");
        // The format lives in a fixed array inside the axis, so its size limits the copy, and the
        // numeric test looks at the stored text.
        copy_utf8_cut(a.formatstring, sizeof a.formatstring, format.get());
        a.format_is_numeric = looks_like_numeric(a.formatstring);
      } else if (equals(c_token, "tc") || almost_equals(c_token, "text$color")) {
        // parse_colorspec is called with the cursor still on the colour keyword, unlike the
        // options that step past their word first.
        parse_colorspec(&a.ticdef_.textcolor, ax == FIRST_Z_AXIS ? TC_Z : TC_FRAC);
      } else if (almost_equals(c_token, "au$tofreq")) {
        ++c_token;
        if (!a.ticdef_.mix) {
          free_marklist(a.ticdef_.user);
          a.ticdef_.user = nullptr;
        }
        a.ticdef_.type = TIC_COMPUTED;
      } else if (equals(c_token, "add")) {
        ++c_token;
        a.ticdef_.mix = true;
      } else if (equals(c_token, "(")) {
        UserList(ax);
      } else {
        // Must stay the last branch, because it takes any remaining token as the start of an
        // expression.
        Series(ax);
      }
    }
    // Naming an axis's tics turns them on. If no option gave them a place they go on the border,
    // and the x, y and colour axes are mirrored unless the command said otherwise.
    if (!(a.ticmode & (TICS_ON_BORDER | TICS_ON_AXIS)) && !placed) {
      a.ticmode |= TICS_ON_BORDER;
      if (!mirrored && MirroredByDefault(ax)) a.ticmode = TICS_ON_BORDER | TICS_MIRROR;
    }
  }
  if (Word("no%st$ics", name)) {
    // Only the place bits go; series, marks and the other settings stay for when the tics are
    // turned on again.
    a.ticmode &= ~(TICS_ON_BORDER | TICS_ON_AXIS);
    ++c_token;
  } else if (Word("%sm$tics", name) || Word("%sd$tics", name)) {
    if (!a.ticdef_.mix) {
      free_marklist(a.ticdef_.user);
      a.ticdef_.user = nullptr;
    }
    a.ticdef_.type = Word("%sm$tics", name) ? TIC_MONTH : TIC_DAY;
    ++c_token;
  } else if (Word("no%sm$tics", name) || Word("no%sd$tics", name)) {
    a.ticdef_.type = TIC_COMPUTED;
    ++c_token;
  } else if (Word("m%st$ics", name)) {
    ++c_token;
    if (END_OF_COMMAND()) {
      a.minitics = MINI_AUTO;
    } else if (almost_equals(c_token, "def$ault")) {
      ++c_token;
      a.minitics = MINI_DEFAULT;
    } else {
      // The count is cut to a whole number, so 2.7 becomes 2. The mode changes only after the
      // expression has been read.
      a.mtic_freq = std::floor(real_expression());
      a.minitics = MINI_USER;
    }
  } else if (Word("nom%st$ics", name)) {
    a.minitics = MINI_OFF;
    ++c_token;
  }
}

void set_tics() {
  ++c_token;
  if (END_OF_COMMAND()) {
    // The bare command only turns the tics inwards and returns before the step that switches axes
    // on.
    for (axis& a : axis_array) a.tic_in = true;
    return;
  }
  bool on_axis = false, mirrored = false;
  while (!END_OF_COMMAND()) {
    if (almost_equals(c_token, "ax$is") || almost_equals(c_token, "bo$rder")) {
      bool const axis_word = almost_equals(c_token, "ax$is");
      on_axis = on_axis || axis_word;
      for (axis& a : axis_array)
        a.ticmode = (a.ticmode & ~(TICS_ON_BORDER | TICS_ON_AXIS)) | (axis_word ? TICS_ON_AXIS : TICS_ON_BORDER);
      ++c_token;
    } else if (almost_equals(c_token, "mi$rror") || almost_equals(c_token, "nomi$rror")) {
      bool const on = almost_equals(c_token, "mi$rror");
      for (axis& a : axis_array) a.ticmode = on ? a.ticmode | TICS_MIRROR : a.ticmode & ~TICS_MIRROR;
      mirrored = true;
      ++c_token;
    } else if (almost_equals(c_token, "in$wards") || almost_equals(c_token, "out$wards")) {
      bool const in = almost_equals(c_token, "in$wards");
      for (axis& a : axis_array) a.tic_in = in;
      ++c_token;
    } else if (almost_equals(c_token, "sc$ale")) {
      ++c_token;
      // Values are read once into locals and then copied to the axes, so an error in the
      // expression leaves every axis with its old scale.
      double major = 1, minor = 0.5;
      ReadScale(&major, &minor);
      for (axis& a : axis_array) {
        a.ticscale = major;
        a.miniticscale = minor;
      }
    } else if (almost_equals(c_token, "ro$tate") || almost_equals(c_token, "noro$tate")) {
      bool const rotate = almost_equals(c_token, "ro$tate");
      ++c_token;
      int const angle = rotate ? ReadRotation() : 0;
      for (axis& a : axis_array) a.tic_rotate = angle;
    } else if (almost_equals(c_token, "off$set") || almost_equals(c_token, "nooff$set")) {
      position offset;
      offset.scalex = offset.scaley = offset.scalez = character;
      if (almost_equals(c_token, "off$set")) {
        ++c_token;
        get_position_default(&offset, character);
      } else {
        ++c_token;
      }
      for (axis& a : axis_array) a.ticdef_.offset = offset;
    } else if (equals(c_token, "format")) {
      set_format();
    } else if (almost_equals(c_token, "f$ont")) {
      ++c_token;
      owned_text const font = Font();
      for (axis& a : axis_array) {
        // Each axis frees its own font string, so each needs its own copy; one shared pointer
        // would be freed more than once.
        char* const copy = gp_strdup(font.get());
        std::free(a.ticdef_.font);
        a.ticdef_.font = copy;
      }
    } else if (equals(c_token, "tc") || almost_equals(c_token, "text$color")) {
      colorspec color;
      parse_colorspec(&color, TC_FRAC);
      for (axis& a : axis_array) a.ticdef_.textcolor = color;
    } else if (equals(c_token, "front") || equals(c_token, "back")) {
      grid_layer = equals(c_token, "front") ? 1 : 0;
      ++c_token;
    } else {
      int_error(c_token, "extraneous arguments in set tics");
    }
  }
  // If "axis" was given, this step is skipped. Otherwise axes without a place get their tics on
  // the border, except the second x and y axes, which this step never turns on.
  if (!on_axis)
    for (int i = 0; i < AXIS_ARRAY_SIZE; ++i) {
      if (i == SECOND_X_AXIS || i == SECOND_Y_AXIS) continue;
      axis& a = axis_array[i];
      if (a.ticmode & (TICS_ON_BORDER | TICS_ON_AXIS)) continue;
      a.ticmode = !mirrored && MirroredByDefault(i) ? TICS_ON_BORDER | TICS_MIRROR : TICS_ON_BORDER;
    }
}

void set_ticscale() {
  int_warn(c_token, "Deprecated syntax - please use 'set tics scale' keyword");
  ++c_token;
  double major = 1.0, minor = 0.5;
  if (!END_OF_COMMAND()) {
    major = real_expression();
    minor = major / 2;
    if (!END_OF_COMMAND()) {
      // The comma is optional here: "4 1" and "4,1" both give 4 and 1, while "4" alone gives 4 and
      // 2.
      if (equals(c_token, ",")) ++c_token;
      minor = real_expression();
    }
  }
  for (axis& a : axis_array) {
    a.ticscale = major;
    a.miniticscale = minor;
  }
}

}  // namespace zplot
