#include "plot/render/axis.h"

#include <cmath>
#include <ctime>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <utility>

#include "plot/language/alloc.h"
#include "plot/language/error.h"
#include "plot/language/eval.h"
#include "plot/language/parse.h"
#include "plot/language/reset_steps.h"
#include "plot/language/scanner.h"
#include "plot/language/time.h"
#include "plot/language/util.h"

namespace zplot {

axis_defaults_row const axis_defaults[AXIS_ARRAY_SIZE] = {
    {-10, 10, "z", 1},  {-10, 10, "y", 5},  {-10, 10, "x", 5}, {-5, 5, "t", 0}, {-10, 10, "z2", 0}, {-10, 10, "y2", 0},
    {-10, 10, "x2", 0}, {0, 10, "r", 0},    {-5, 5, "u", 0},   {-5, 5, "v", 0}, {-10, 10, "cb", 5},
};

keyword_table const axisname_tbl[] = {
    {"z", FIRST_Z_AXIS}, {"y", FIRST_Y_AXIS}, {"x", FIRST_X_AXIS}, {"t", T_AXIS}, {"z2", SECOND_Z_AXIS},
    {"y2", SECOND_Y_AXIS}, {"x2", SECOND_X_AXIS}, {"r", R_AXIS}, {"u", U_AXIS}, {"v", V_AXIS}, {"cb", COLOR_AXIS},
    {nullptr, -1},
};

axis axis_array[AXIS_ARRAY_SIZE];

namespace {

bool gAxesReady = [] {
  reset_axes();
  return true;
}();

// One end of a range: "*" for autoscaled, a time text on a time axis, or
// an expression.
void ReadEnd(int ax, double* value, int* autoscale, int bit) {
  if (equals(c_token, "*")) {
    *autoscale |= bit;
    ++c_token;
    return;
  }
  *autoscale &= ~bit;
  if (axis_array[ax].is_time && (isstring(c_token) || type_udv(c_token) == STRING)) {
    std::unique_ptr<char, decltype(&std::free)> const text(try_to_get_string(), &std::free);
    std::tm record{};
    *value = text && gstrptime(text.get(), axis_array[ax].timefmt, &record) ? gtimegm(&record) : 0.0;
    return;
  }
  *value = real_expression();
}

}  // namespace

void reset_timefmt(axis* a) {
  static axis const fresh;
  std::memcpy(a->timefmt, fresh.timefmt, sizeof a->timefmt);
}

namespace {

// Every axis record but its time input format: reset keeps it (the reset
// command puts it back by itself), a fresh state does not.
void ResetAxes() {
  char formats[AXIS_ARRAY_SIZE][sizeof axis_array[0].timefmt];
  for (int i = 0; i < AXIS_ARRAY_SIZE; ++i) std::memcpy(formats[i], axis_array[i].timefmt, sizeof formats[i]);
  reset_axes();
  for (int i = 0; i < AXIS_ARRAY_SIZE; ++i) {
    std::memcpy(axis_array[i].timefmt, formats[i], sizeof formats[i]);
    axis_array[i].base = 0;
  }
}
reset_step const axes_reset(reset_kind::settings, reset_rank::axes, ResetAxes);

void ResetTimeFormats() {
  for (axis& a : axis_array) reset_timefmt(&a);
}
reset_step const time_formats_reset(reset_kind::fresh, reset_rank::axes, ResetTimeFormats);

}  // namespace

void reset_axes() {
  for (int i = 0; i < AXIS_ARRAY_SIZE; ++i) {
    free_marklist(axis_array[i].ticdef_.user);
    std::free(axis_array[i].ticdef_.font);
    axis_array[i] = axis();
    axis_array[i].ticmode = axis_defaults[i].ticmode;
    axis_array[i].set_min = axis_array[i].writeback_min = axis_array[i].min = axis_defaults[i].min;
    axis_array[i].set_max = axis_array[i].writeback_max = axis_array[i].max = axis_defaults[i].max;
  }
}

int load_range(int ax, double* a, double* b, int autoscale) {
  if (equals(c_token, "]")) return autoscale;
  if (END_OF_COMMAND()) int_error(c_token, "starting range value or ':' or 'to' expected");
  if (!equals(c_token, "to") && !equals(c_token, ":")) ReadEnd(ax, a, &autoscale, AUTOSCALE_MIN);
  if (!equals(c_token, "to") && !equals(c_token, ":")) int_error(c_token, "':' or keyword 'to' expected");
  ++c_token;
  if (!equals(c_token, "]")) ReadEnd(ax, b, &autoscale, AUTOSCALE_MAX);
  if (autoscale & AUTOSCALE_BOTH) return autoscale;
  if (*a > *b) {
    std::swap(*a, *b);
    axis_array[ax].range_flags |= RANGE_REVERSE;
  }
  return autoscale;
}

double get_writeback_min(int ax) { return axis_array[ax].writeback_min; }

double get_writeback_max(int ax) { return axis_array[ax].writeback_max; }

namespace {

// The last mark of each axis's user list, so marks arriving in ascending
// order (a data file's tic labels) are appended without a walk. A hint
// holds while the axis's list still starts at `head`; every road that frees
// or rebuilds a list drops the hints naming it.
struct tail_hint {
  ticmark const* head = nullptr;
  ticmark* tail = nullptr;
};
tail_hint gTailHints[AXIS_ARRAY_SIZE];

void ForgetTails(ticmark const* head) {
  for (tail_hint& h : gTailHints)
    if (h.head == head) h = tail_hint();
}

ticmark* NewMark(double position, int level) {
  auto* const mark = static_cast<ticmark*>(gp_alloc(sizeof(ticmark), "tic mark"));
  *mark = ticmark();
  mark->position = position;
  mark->level = level;
  return mark;
}

}  // namespace

void free_marklist(ticmark* list) {
  if (list) ForgetTails(list);
  while (list) {
    ticmark* const next = list->next;
    std::free(list->label);
    std::free(list);
    list = next;
  }
}

ticmark* prune_dataticks(ticmark* list) {
  if (list) ForgetTails(list);
  ticmark* head = nullptr;
  ticmark** tail = &head;
  while (list) {
    ticmark* const next = list->next;
    if (list->level < 0) {
      std::free(list->label);
      std::free(list);
    } else {
      *tail = list;
      tail = &list->next;
    }
    list = next;
  }
  *tail = nullptr;
  return head;
}

namespace {

// Two lists sorted by position as one; on equal positions `a`'s marks first.
ticmark* MergeMarks(ticmark* a, ticmark* b) {
  ticmark head;
  ticmark* tail = &head;
  while (a && b) {
    ticmark*& from = b->position < a->position ? b : a;
    tail->next = from;
    tail = from;
    from = from->next;
  }
  tail->next = a ? a : b;
  return head.next;
}

// Stable merge sort of a list; allocates nothing, so it may run while an
// error unwinds.
ticmark* SortMarks(ticmark* list) {
  if (!list || !list->next) return list;
  ticmark* slow = list;
  for (ticmark const* fast = list->next; fast && fast->next; fast = fast->next->next) slow = slow->next;
  ticmark* const second = slow->next;
  slow->next = nullptr;
  return MergeMarks(SortMarks(list), SortMarks(second));
}

}  // namespace

void add_tic_marks(int ax, ticmark* marks) {
  if (!marks) return;
  ticdef& def = axis_array[ax].ticdef_;
  gTailHints[ax] = tail_hint();
  if (!def.mix) def.type = TIC_USER;
  def.user = MergeMarks(def.user, SortMarks(marks));
  // Of the marks at one position the one given last stays.
  for (ticmark** link = &def.user; *link && (*link)->next;) {
    ticmark* const mark = *link;
    if (mark->position == mark->next->position) {
      *link = mark->next;
      std::free(mark->label);
      std::free(mark);
    } else {
      link = &mark->next;
    }
  }
}

void add_tic_user(int ax, char const* label, double position, int level) {
  if (!label && level < 0) return;
  ticdef& def = axis_array[ax].ticdef_;
  if (!def.mix) def.type = TIC_USER;
  tail_hint& hint = gTailHints[ax];
  if (!(hint.head && hint.head == def.user)) hint = tail_hint();
  ticmark* here = nullptr;
  ticmark** link = nullptr;
  if (hint.tail && hint.tail->position == position) {
    here = hint.tail;
  } else {
    link = hint.tail && hint.tail->position < position ? &hint.tail->next : &def.user;
    while (*link && (*link)->position < position) link = &(*link)->next;
    here = *link;
  }
  if (here && !(here->position > position)) {
    if (std::isnan(here->position) || std::isnan(position)) int_warn(NO_CARET, "add_tic_user: list sort error");
    if (here->level < level) return;
    char* const copy = label ? gp_strdup(label) : nullptr;
    std::free(here->label);
    here->label = copy;
    return;
  }
  ticmark* const mark = NewMark(position, level);
  mark->next = here;
  *link = mark;
  if (!here) hint.tail = mark;
  hint.head = def.user;
  // In the list already: a failed copy leaves a mark without label, not a leak.
  if (label) mark->label = gp_strdup(label);
}

bool some_grid_selected() {
  for (axis const& a : axis_array)
    if (a.gridmajor || a.gridminor) return true;
  return false;
}

}  // namespace zplot
