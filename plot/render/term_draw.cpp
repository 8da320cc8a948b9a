/*
 * Draws clipped lines, arrows, arcs, point symbols and a test page through the row in term,
 * converting signed coordinates to its unsigned ones. clip_line does the geometry; draw_clip_line
 * and draw_clip_arrow hand the visible part to the terminal, and the clipped pen, the arrow
 * strokes and the arc outlines go through draw_clip_line. The functions share clip_area, the pen
 * position and the curr_arrow_ settings, which must be set before an arrow is drawn. do_arrow
 * switches clip_area while it runs, and a step at the end of a run resets it after an error.
 */
#include "plot/render/term_draw.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "plot/language/command.h"
#include "plot/language/error.h"
#include "plot/language/reset_steps.h"
#include "plot/language/run_scope.h"
#include "plot/language/scanner.h"
#include "plot/language/set_geometry.h"
#include "plot/language/set_label.h"
#include "plot/language/set_styles.h"
#include "plot/render/axis.h"
#include "plot/render/term.h"

namespace zplot {

bounding_box plot_bounds;
bounding_box* clip_area = &plot_bounds;

int curr_arrow_headlength = 0;
double curr_arrow_headangle = 15.0;
// At 90 the back of the head is straight: length 100 and angle 15 put the wings at (-96, 25) and
// (-96, -25) from the tip of a rightward arrow and the back point at (-96, 0), on the shaft.
double curr_arrow_headbackangle = 90.0;
int curr_arrow_headfilled = 0;

namespace {

// The clipped pen.
int move_pos_x = 0, move_pos_y = 0;

// An error between a switch of clip_area and its restore leaves the
// switched box behind: every run ends pointing it at the plot area again.
void ClipFreshState() {
  clip_area = &plot_bounds;
  plot_bounds = bounding_box();
  move_pos_x = move_pos_y = 0;
}
reset_step const clip_run_end(reset_kind::run_end, reset_rank::unwind, ClipFreshState);

// Saturating conversions: far or non-finite values never reach an
// undefined cast (NaN becomes 0).
int Trunc(double v) {
  // NaN fails both range comparisons below and would reach the cast, so it is caught first.
  if (std::isnan(v)) return 0;
  if (v <= INT_MIN) return INT_MIN;
  if (v >= INT_MAX) return INT_MAX;
  return static_cast<int>(v);
}

int Clamp(long long v) { return static_cast<int>(std::clamp<long long>(v, INT_MIN, INT_MAX)); }

// Back from the unsigned terminal interface: modular, so a wrapped
// negative coordinate comes back as itself.
int Signed(unsigned v) { return static_cast<int>(v); }

// Terminal coordinates are unsigned; a point left of or below the origin
// wraps, as the terminals' own arithmetic expects.
void Move(int x, int y) { term->move(static_cast<unsigned>(x), static_cast<unsigned>(y)); }
void Vector(int x, int y) { term->vector(static_cast<unsigned>(x), static_cast<unsigned>(y)); }

struct Point {
  int x, y;
};

// Products of two 32-bit differences need more than 64 bits.
__extension__ typedef __int128 wide;

// Where the segment through (end_across, end_along) crosses the side at
// `edge` across: (edge - end_across) × d_along / d_across + end_along,
// truncated toward zero and saturated.
int Crossing(int edge, int end_across, int end_along, long long d_across, long long d_along) {
  // Only the quotient is truncated, before the end is added: for (0,0)-(10,5) at x = 5 it is -25 /
  // 10 = -2, and -2 + 5 gives 3 where the exact value is 2.5. d_across must not be 0; clip_line
  // checks that.
  wide const v = static_cast<wide>(edge - static_cast<long long>(end_across)) * d_along / d_across + end_along;
  return v < INT_MIN ? INT_MIN : v > INT_MAX ? INT_MAX : static_cast<int>(v);
}

}  // namespace

// The comparisons are strict, so a point on the border is inside. Bits add up at corners: left and
// above gives 9.
int clip_point(int x, int y) {
  if (!clip_area) return 0;
  int code = 0;
  if (x < clip_area->xleft) code |= 1;
  if (x > clip_area->xright) code |= 2;
  if (y < clip_area->ybot) code |= 4;
  if (y > clip_area->ytop) code |= 8;
  return code;
}

int clip_line(int* x1, int* y1, int* x2, int* y2) {
  int const c1 = clip_point(*x1, *y1);
  int const c2 = clip_point(*x2, *y2);
  if (!c1 && !c2) return 1;
  // A shared bit puts both ends beyond the same side, so nothing between them can be visible.
  if (c1 & c2) return 0;
  // clip_area cannot be null here: without it both codes are 0 and the function has already
  // returned.
  bounding_box const& b = *clip_area;
  long long const dx = static_cast<long long>(*x2) - *x1;
  long long const dy = static_cast<long long>(*y2) - *y1;
  Point cross[4];
  int n = 0;
  // A horizontal segment has no single crossing with the bottom or top, and dy is the divisor. A
  // single point outside the box skips both loops and ends as not visible.
  if (dy != 0) {
    for (int const edge : {b.ybot, b.ytop}) {
      int const x = Crossing(edge, *y2, *x2, dy, dx);
      if (x >= b.xleft && x <= b.xright) cross[n++] = {x, edge};
    }
  }
  if (dx != 0) {
    for (int const edge : {b.xleft, b.xright}) {
      int const y = Crossing(edge, *x2, *y2, dx, dy);
      if (y >= b.ybot && y <= b.ytop) cross[n++] = {edge, y};
    }
  }
  if (n < 2) return 0;
  Point const a = cross[0], bb = cross[1];
  int const ox1 = *x1, oy1 = *y1, ox2 = *x2, oy2 = *y2;
  if (c1 && c2) {
    // The crossings were found in side order, so they are put in the direction of the segment. In
    // a box from 0 to 10, (15,5)-(-5,5) finds (0,5) and then (10,5); 10 * -20 is negative, so
    // (10,5) becomes the start.
    bool const reversed = (static_cast<long long>(bb.x) - a.x) * dx < 0 || (static_cast<long long>(bb.y) - a.y) * dy < 0;
    Point const first = reversed ? bb : a, second = reversed ? a : bb;
    *x1 = first.x;
    *y1 = first.y;
    *x2 = second.x;
    *y2 = second.y;
  } else if (c1) {
    // The second end is inside, so the entry point must lie before it. A negative product means
    // that the first crossing lies beyond that end, and the other one is taken.
    wide const along = static_cast<wide>(ox2 - static_cast<long long>(a.x)) * dx +
                       static_cast<wide>(oy2 - static_cast<long long>(a.y)) * dy;
    Point const p = along < 0 ? bb : a;
    *x1 = p.x;
    *y1 = p.y;
  } else {
    // The mirrored case: the exit must lie ahead of the first end. For (5,5)-(15,5) in a box from
    // 0 to 10 the left crossing gives -5 * 10, so the right one at (10,5) is used.
    wide const along = static_cast<wide>(a.x - static_cast<long long>(ox1)) * dx +
                       static_cast<wide>(a.y - static_cast<long long>(oy1)) * dy;
    Point const p = along < 0 ? bb : a;
    *x2 = p.x;
    *y2 = p.y;
  }
  auto within = [&](int x, int y) {
    return x >= std::min(ox1, ox2) && x <= std::max(ox1, ox2) && y >= std::min(oy1, oy2) && y <= std::max(oy1, oy2);
  };
  // The crossings belong to the endless line, so they count only within the extent of the original
  // segment. The caller's ends are already overwritten here, even when the result is 0.
  return within(*x1, *y1) && within(*x2, *y2) ? -1 : 0;
}

void draw_clip_line(int x1, int y1, int x2, int y2) {
  if (clip_line(&x1, &y1, &x2, &y2) == 0) return;
  Move(x1, y1);
  Vector(x2, y2);
}

void draw_clip_arrow(int sx, int sy, int ex, int ey, int head) {
  // The heads are decided before clip_line moves the ends; afterwards a cut end would lie on the
  // border and count as inside.
  if (clip_point(sx, sy)) head &= ~2;
  if (clip_point(ex, ey)) head &= ~1;
  if (clip_line(&sx, &sy, &ex, &ey) == 0) return;
  term->arrow(static_cast<unsigned>(sx), static_cast<unsigned>(sy), static_cast<unsigned>(ex),
              static_cast<unsigned>(ey), head);
}

void clip_move(int x, int y) {
  move_pos_x = x;
  move_pos_y = y;
}

void clip_vector(int x, int y) {
  // The pen then moves to the unclipped end, so the next segment keeps its true slope even when
  // this one was cut or invisible.
  draw_clip_line(move_pos_x, move_pos_y, x, y);
  move_pos_x = x;
  move_pos_y = y;
}

void do_point(unsigned xu, unsigned yu, int number) {
  int const x = Signed(xu), y = Signed(yu);
  if (number < 0) {
    Move(x, y);
    Vector(x, y);
    return;
  }
  // Half the symbol size: a pointsize of 1 with h_tic 10 gives 5. The offsets are 64 bits wide so
  // that adding them to x or y cannot overflow before Clamp.
  long long const h = Trunc(term_pointsize * term->h_tic * 0.5);
  long long const v = Trunc(term_pointsize * term->v_tic * 0.5);
  // Takes x, y pairs as offsets from the point. The vectors start at the first pair again, so a
  // lone pair still makes a zero-length stroke, which is how dot works.
  auto stroke = [&](std::initializer_list<long long> xy) {
    auto it = xy.begin();
    Move(Clamp(x + it[0]), Clamp(y + it[1]));
    for (; it != xy.end(); it += 2) Vector(Clamp(x + it[0]), Clamp(y + it[1]));
  };
  auto dot = [&] { stroke({0, 0}); };
  // The six shapes repeat: number 7 draws the same cross as 1.
  switch (number % 6) {
    case 0:
      stroke({-h, 0, h, 0});
      stroke({0, -v, 0, v});
      break;
    case 1:
      stroke({-h, -v, h, v});
      stroke({-h, v, h, -v});
      break;
    case 2:
      stroke({-h, 0, h, 0});
      stroke({0, -v, 0, v});
      stroke({-h, -v, h, v});
      stroke({-h, v, h, -v});
      break;
    case 3:
      stroke({-h, -v, h, -v, h, v, -h, v, -h, -v});
      dot();
      break;
    case 4:
      stroke({-h, 0, 0, -v, h, 0, 0, v, -h, 0});
      dot();
      break;
    default:
      // A triangle around the point: with h and v both 6 its top is at (0, 8) and its base runs
      // from (-8, -4) to (8, -4).
      stroke({0, 4 * v / 3, -4 * h / 3, -2 * v / 3, 4 * h / 3, -2 * v / 3, 0, 4 * v / 3});
      dot();
      break;
  }
}

// The test is written so that NaN also becomes 1. Zero is kept and shrinks the symbols to a point.
void do_pointsize(double size) { term_pointsize = size >= 0 ? size : 1.0; }

void do_arrow(unsigned usx, unsigned usy, unsigned uex, unsigned uey, int head) {
  int sx = Signed(usx), sy = Signed(usy), ex = Signed(uex), ey = Signed(uey);
  // dx and dy run from the end back to the start, so the default head offsets computed from them
  // point backwards from the tip.
  double const dx = static_cast<double>(sx) - ex;
  double const dy = static_cast<double>(sy) - ey;
  double const len = std::sqrt(dx * dx + dy * dy);
  bounding_box* const saved_clip = clip_area;
  // The head and shaft are limited by the canvas, not by the caller's box. The old pointer goes
  // back on the last line, so an early return in between would leave the switch in place.
  clip_area = (term->flags & TERM_CAN_CLIP) ? nullptr : &canvas;
  int const heads = head < 0 ? -head : head;
  int x1 = 0, y1 = 0, x2 = 0, y2 = 0, xm = 0, ym = 0;
  // An arrow without length has no direction, and the default head divides by len.
  bool const with_heads = heads != 0 && len >= 2.220446049250313e-16;
  if (with_heads) {
    if (curr_arrow_headlength < 1) {
      float const t = static_cast<float>(term->v_tic + term->h_tic) / 2;
      // The head as a fraction of the shaft: 30 percent, but at most 2 t and at least 0.3 t long.
      // With t = 10, a length of 100 gives 0.2, a head of 20 units, and a length of 20 gives 0.3,
      // a head of 6.
      double const k = std::max(0.3 * t / len, std::min(0.3, 2 * t / len));
      // Cosine and sine of 15 degrees: the shaft direction is turned that far to each side for the
      // two wings.
      double const c = 0.96593, s = 0.25882;
      x1 = Trunc((c * dx - s * dy) * k);
      y1 = Trunc((s * dx + c * dy) * k);
      x2 = Trunc((s * dy + c * dx) * k);
      y2 = Trunc((c * dy - s * dx) * k);
      xm = Clamp((static_cast<long long>(x1) + x2) / 2);
      ym = Clamp((static_cast<long long>(y1) + y2) / 2);
    } else {
      constexpr double kRadians = 3.14159265358979323846 / 180;
      double const length = curr_arrow_headlength;
      double const alpha = curr_arrow_headangle * kRadians;
      double const beta = curr_arrow_headbackangle * kRadians;
      double const phi = std::atan2(-dy, -dx);
      // Length of the back edge from a wing to the shaft, by the law of sines.
      double const back = length * std::sin(alpha) / std::sin(beta);
      x1 = -Trunc(length * std::cos(alpha - phi));
      y1 = Trunc(length * std::sin(alpha - phi));
      double const X2 = -length * std::cos(alpha + phi);
      double const Y2 = -length * std::sin(alpha + phi);
      x2 = Trunc(X2);
      y2 = Trunc(Y2);
      xm = Trunc(back * std::cos(beta + phi) + X2);
      ym = Trunc(back * std::sin(beta + phi) + Y2);
    }
    // One head at tip (tx, ty); `sign` -1 mirrors the offsets for the start.
    auto draw_head = [&](int tx, int ty, int sign) {
      // A head is drawn only when its tip is inside the area; its strokes are still clipped one by
      // one.
      if (clip_point(tx, ty)) return;
      auto at = [&](int ox, int oy) {
        return Point{Clamp(tx + static_cast<long long>(sign) * ox), Clamp(ty + static_cast<long long>(sign) * oy)};
      };
      Point const m = at(xm, ym), w1 = at(x1, y1), tip{tx, ty}, w2 = at(x2, y2);
      // The polygon starts and ends at the back point. A terminal without filled_polygon still
      // gets the closed outline below.
      if (curr_arrow_headfilled == 2 && term->filled_polygon) {
        corner_point corners[5] = {{m.x, m.y, 1601}, {w1.x, w1.y, 0}, {tip.x, tip.y, 0}, {w2.x, w2.y, 0},
                                   {m.x, m.y, 0}};
        term->filled_polygon(5, corners);
      }
      if (curr_arrow_headfilled == 1 || curr_arrow_headfilled == 2) {
        draw_clip_line(m.x, m.y, w1.x, w1.y);
        draw_clip_line(w1.x, w1.y, tip.x, tip.y);
        draw_clip_line(tip.x, tip.y, w2.x, w2.y);
        draw_clip_line(w2.x, w2.y, m.x, m.y);
      } else {
        draw_clip_line(w1.x, w1.y, tip.x, tip.y);
        draw_clip_line(tip.x, tip.y, w2.x, w2.y);
      }
    };
    if (heads & 1) draw_head(ex, ey, 1);
    if (heads & 2) draw_head(sx, sy, -1);
  }
  if (head >= 0) {
    // The shaft stops at the back point so that it does not run through a closed head. From (0,0)
    // to (100,0) with t = 10, xm is -19 and the shaft ends at 81.
    if (curr_arrow_headfilled != 0 && with_heads) {
      if (heads & 2) {
        sx = Clamp(static_cast<long long>(sx) - xm);
        sy = Clamp(static_cast<long long>(sy) - ym);
      }
      if (heads & 1) {
        ex = Clamp(static_cast<long long>(ex) + xm);
        ey = Clamp(static_cast<long long>(ey) + ym);
      }
    }
    draw_clip_line(sx, sy, ex, ey);
  }
  clip_area = saved_clip;
}

void do_arc(unsigned ucx, unsigned ucy, double radius, double start, double end, int style) {
  // Beyond 1e12 degrees a double holds no fraction of a turn worth drawing.
  constexpr double kFarAngle = 1e12;
  // The comparisons are negated so that NaN angles are rejected too.
  if (!std::isfinite(radius) || !(std::fabs(start) < kFarAngle) || !(std::fabs(end) < kFarAngle)) return;
  // The remainders the add-and-subtract loops would reach, without looping.
  if (start < 0) {
    start = std::fmod(start, 360);
    // fmod keeps the sign, so -30 needs one more turn to become 330.
    if (start < 0) start += 360;
  }
  if (end > 360) {
    end = std::fmod(end, 360);
    // A whole number of turns stays a full circle: 720 becomes 360, not 0.
    if (end == 0) end = 360;
  }
  if (start > end) {
    double const d = std::fmod(start - end, 360);
    // Moves end to the first equal angle at or after start: 330 to 30 becomes 330 to 390, a span
    // of 60.
    end = start + (d == 0 ? 0 : 360 - d);
  }
  double const span = end - start;
  // Chords of 5 degrees, at most 72 for a full circle. A sector needs two more vertices, which the
  // array has room for.
  int n = std::clamp(Trunc(span / 5), 0, 72);
  // Scales the height by the ratio of the tic sizes, so a circle looks round when horizontal and
  // vertical units differ.
  double const aspect = term->h_tic ? static_cast<double>(term->v_tic) / term->h_tic : 1.0;
  double const cx = Signed(ucx), cy = Signed(ucy);
  constexpr double kRadians = 3.14159265358979323846 / 180;
  corner_point vertex[75];
  auto at = [&](double degrees) {
    double const a = degrees * kRadians;
    return corner_point{Trunc(std::cos(a) * radius + cx), Trunc(std::sin(a) * radius * aspect + cy), 0};
  };
  for (int i = 0; i < n; ++i) vertex[i] = at(5.0 * i + start);
  // The last vertex sits exactly at end, so the last chord takes up the remainder: a span of 12
  // has vertices at 0, 5 and 12.
  vertex[n] = at(end);
  // A partial arc is closed through the centre, so its outline includes both radii. A full circle
  // gets no radius.
  if (span > 0.1 && span < 359.9) {
    vertex[n + 1] = corner_point{static_cast<int>(cx), static_cast<int>(cy), 0};
    vertex[n + 2] = vertex[0];
    n += 2;
  }
  if (style) {
    vertex[0].style = style;
    // The fill goes to the terminal unclipped; without filled_polygon nothing is drawn.
    if (term->filled_polygon) term->filled_polygon(n + 1, vertex);
    return;
  }
  for (int i = 0; i < n; ++i) draw_clip_line(vertex[i].x, vertex[i].y, vertex[i + 1].x, vertex[i + 1].y);
}

void newpath() {
  if (term->path) term->path(0);
}

void closepath() {
  if (term->path) term->path(1);
}

}  // namespace zplot

namespace zplot {

namespace {

void Text(int x, int y, char const* text) { term->put_text(static_cast<unsigned>(x), static_cast<unsigned>(y), text); }

// A text at (x, y) with justification `how`; a terminal that cannot justify
// gets it shifted by the estimated width instead.
void JustifiedText(int x, int y, char const* text, int how) {
  // Each unit of `how` shifts by half the width: 1 with 10 characters of 8 units moves the text 40
  // to the left. Plain Text calls rely on LEFT being set again afterwards.
  if (!term->justify_text(how)) x -= how * estimate_strlen(text) * static_cast<int>(term->h_char) / 2;
  Text(x, y, text);
  term->justify_text(LEFT);
}

void Frame(int x0, int y0, int x1, int y1) {
  Move(x0, y0);
  Vector(x1, y0);
  Vector(x1, y1);
  Vector(x0, y1);
  Vector(x0, y0);
}

void Arrow(int sx, int sy, int ex, int ey, int head, int filled) {
  // The terminal's arrow takes no head shape, so it is passed through the shared settings; 0 asks
  // for the default head.
  curr_arrow_headlength = 0;
  curr_arrow_headfilled = filled;
  term->arrow(static_cast<unsigned>(sx), static_cast<unsigned>(sy), static_cast<unsigned>(ex),
              static_cast<unsigned>(ey), head);
}

}  // namespace

void test_term() {
  if (!term) int_error(NO_CARET, "No terminal defined");
  bool const enhanced_given = term->flags & TERM_ENHANCED_TEXT;
  // Enhanced text is switched on for this page only, and off again once its sample is drawn.
  if (!enhanced_given) do_string("set termopt enh");
  term_start_plot();
  screen_ok = false;
  term_entry const* const t = term;
  int const W = Trunc(t->xmax * static_cast<double>(xsize));
  int const H = Trunc(t->ymax * static_cast<double>(ysize));
  int const hc = static_cast<int>(t->h_char), vc = static_cast<int>(t->v_char);
  int const ht = static_cast<int>(t->h_tic), vt = static_cast<int>(t->v_tic);

  term->linewidth(1.0);
  term->linetype(-2);
  Frame(0, 0, W - 1, H - 1);
  term->linetype(0);

  if (std::strcmp(t->name, "unknown") == 0) int_error(NO_CARET, "terminal type is unknown");
  char heading[64];
  std::snprintf(heading, sizeof heading, "%s  terminal test", t->name);
  term->justify_text(LEFT);
  // Half a line below the top, and never above the page's last row.
  Text(2 * hc, std::min(H - vc / 2, H - 1), heading);

  term->linetype(-2);
  term->linetype(-1);
  Move(W / 2, 0);
  Vector(W / 2, H - 1);
  Move(0, H / 2);
  Vector(W - 1, H / 2);

  term->linetype(3);
  // The frame is 20 character widths wide and the text has 20 digits, so a wrong h_char shows as a
  // mismatch.
  Frame(W / 2 - 10 * hc, H / 2 - vc / 2, W / 2 + 10 * hc, H / 2 + vc / 2);
  Text(W / 2 - 10 * hc, H / 2, "12345678901234567890");
  Text(W / 2 - 10 * hc, H / 2 + Trunc(1.4 * vc), "test of character width:");
  term->linetype(-2);

  if (term->flags & TERM_ENHANCED_TEXT) {
    JustifiedText(W / 2, Trunc(0.4 * H), "Enhanced text:   {x@_{0}^{n+1}}", CENTRE);
    if (!enhanced_given) do_string("set termopt noenh");
  }

  // The three lines share the anchor W / 2, on the vertical line drawn above, which makes the
  // justification visible.
  JustifiedText(W / 2, H / 2 + 6 * vc, "left justified", LEFT);
  JustifiedText(W / 2, H / 2 + 5 * vc, "centre+d text", CENTRE);
  JustifiedText(W / 2, H / 2 + 4 * vc, "right justified", RIGHT);

  term->linetype(1);
  if (!term->text_angle(TEXT_VERTICAL)) {
    Text(2 * hc, H / 2 - 2 * vc, "can't rotate text");
  } else {
    JustifiedText(vc, H / 2, "rotated ce+ntred text", CENTRE);
    term->text_angle(45);
    Text(3 * vc, H / 2, " rotated by +45 deg");
    term->text_angle(-45);
    Text(2 * vc, H / 2, " rotated by -45 deg");
  }
  // Later labels assume level, left-justified text.
  term->text_angle(0);
  term->justify_text(LEFT);

  term->linetype(-2);
  term->linetype(4);
  double const ticscale = axis_array[FIRST_X_AXIS].ticscale;
  // With ticscale 1 and ht 10 the vertical tic stands 20 right of the centre line and the
  // horizontal one covers the first 10, so they do not touch.
  int const tic_x = W / 2 + Trunc((1 + ticscale) * ht);
  Move(tic_x, H - 1);
  Vector(tic_x, H - Trunc(ticscale * vt));
  int const tic_y = H - Trunc((1 + ticscale) * vt);
  Move(W / 2, tic_y);
  Vector(W / 2 + Trunc(ticscale * ht), tic_y);
  JustifiedText(W / 2 - hc, H - 2 * vt - vc / 2, "show ticscale", RIGHT);

  int const p = Trunc(ht * pointsize);
  term->pointsize(pointsize);
  // A row fits the symbol and a line of text; the minimum of 1 keeps the loop below moving.
  int const row = std::max(Trunc(vt * pointsize * 1.25), std::max(vc, 1));
  // Leaves room for the line sample and the symbol, with one character of margin at the right
  // edge.
  int const x = W - p - 6 * hc;
  int lt = -2;
  for (int y = H - row; y > row; y -= row, ++lt) {
    // A tall text page holds millions of rows.
    if ((lt & 1023) == 0) check_deadline();
    term->linetype(lt);
    char number[16];
    std::snprintf(number, sizeof number, "%d", lt + 1);
    JustifiedText(x, y, number, RIGHT);
    Move(x + hc, y);
    Vector(x + 4 * hc, y);
    // The first row, at -2, has no symbol; the row at -1 asks for a dot.
    if (lt >= -1) term->point(static_cast<unsigned>(x + 5 * hc + p / 2), static_cast<unsigned>(y), lt);
  }

  int const ax = Trunc(0.375 * W), ay = Trunc(0.25 * H);
  term->linewidth(1.0);
  term->linetype(0);
  Arrow(ax, ay, ax + 7 * ht, ay, 1, 0);
  Arrow(ax, ay, ax - 7 * ht, ay, 1, 1);
  Arrow(ax, ay, ax, ay + 7 * vt, 1, 2);
  Arrow(ax, ay, ax, ay - 7 * vt, 1, 1);
  Arrow(ax - 5 * ht, ay - 5 * vt, ax + 5 * ht, ay + 5 * vt, 3, 1);
  Arrow(ax - 5 * ht, ay + 5 * vt, ax + 5 * ht, ay - 5 * vt, 0, 0);
  Arrow(ax - 6 * ht, ay - 6 * vt, ax - 6 * ht, ay + 6 * vt, 2, 1);
  // Arrow leaves its fill setting behind, so it is cleared for later arrows.
  curr_arrow_headfilled = 0;

  int const lw_x = Trunc(0.075 * W);
  for (int k = 1; k <= 6; ++k) {
    int const y = k * H / 25;
    term->linewidth(k);
    Move(lw_x, y);
    Vector(lw_x + W / 10, y);
    char label[24];
    std::snprintf(label, sizeof label, "  lw %1d", k);
    Text(lw_x + W / 10, y, label);
  }
  term->linewidth(1.0);
  Text(lw_x, 7 * H / 25, "linewidth");

  int const box_w = W / 40, box_h = H / 8;
  int const box_y = H / 16 + vc;
  for (int n = 0; n < 10; ++n) {
    // Boxes start 1.5 widths apart, so the row spans 9 * 1.5 + 1 = 14.5 widths; the caption below
    // is centred on half of that.
    int const bx = W / 2 + Trunc(1.5 * box_w * n);
    int const style = 2 + 16 * n;
    // The frame is drawn either way, so a terminal without fillbox shows empty boxes.
    if (term->fillbox) term->fillbox(style, static_cast<unsigned>(bx), static_cast<unsigned>(box_y),
                                     static_cast<unsigned>(std::max(box_w, 0)), static_cast<unsigned>(std::max(box_h, 0)));
    term->linetype(-2);
    Frame(bx, box_y, bx + box_w, box_y + box_h);
    char label[16];
    std::snprintf(label, sizeof label, "%2d", n);
    JustifiedText(bx + box_w / 2, box_y - vc, label, CENTRE);
  }
  JustifiedText(W / 2 + Trunc(1.5 * box_w * 9 + box_w) / 2, box_y + box_h + vc, "pattern fill", CENTRE);

  int const radius = W / 20;
  int const hx = Trunc(0.7 * W), hy = Trunc(0.83 * H);
  if (term->filled_polygon) {
    constexpr double kStep = 3.14159265358979323846 / 3;
    // Six corners 60 degrees apart, without repeating the first. The style goes on corner 0, the
    // only one read.
    auto hexagon = [&](int cx, int cy, int linetype, int style) {
      corner_point corners[6];
      for (int i = 0; i < 6; ++i)
        corners[i] = {cx + Trunc(radius * std::cos(i * kStep)), cy + Trunc(radius * std::sin(i * kStep)), 0};
      corners[0].style = style;
      term->linetype(linetype);
      term->filled_polygon(6, corners);
    };
    hexagon(hx, hy, 2, 1601);
    hexagon(hx + radius, hy - radius / 2, 1, 4 + 50 * 16);
    term->linetype(-2);
    JustifiedText(hx, hy + radius + vc / 2, "filled polygons:", CENTRE);
  } else {
    term->linetype(-2);
    JustifiedText(hx, hy + radius + vc / 2, "No filled polygons", CENTRE);
  }

  term_end_plot();
}

}  // namespace zplot
