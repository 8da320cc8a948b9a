// The frame of a 3D page on a recording terminal: border edges by their
// bits and by pass, the map-view outline, grid lines, tic marks and labels,
// zero axes and axis labels, against the frame worked out with numpy's
// projection for views in each quadrant of the z rotation.
#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "CairoPageSupport.h"
#include "LT/LCairoDC.h"
#include "LT/LDocumentDC.h"
#include "PlotTestSupport.h"
#include "Styles2dSupport.h"
#include "common/TestSupport.h"
#include "plot/data/plot_records.h"
#include "plot/data/surface_records.h"
#include "plot/language/set.h"
#include "plot/language/set_geometry.h"
#include "plot/language/set_label.h"
#include "plot/render/axis.h"
#include "plot/render/axis_range.h"
#include "plot/render/graph3d.h"
#include "plot/render/graph3d_box.h"
#include "plot/render/graph3d_project.h"
#include "plot/render/pm3d.h"
#include "plot/render/term_draw.h"
#include "plot/render/tics.h"

namespace {

// The box of every case: x over [-2:4], y over [-1:3], z over [-1:2] with
// the base plane half the z range below (floor and base -2.5, ceiling 2),
// the centre at (500, 400), 300 × 250 units per view unit, on the
// recorder's 1000 × 800 page (characters 10 × 20, tics 8 × 6).
constexpr double kX0 = -2, kX1 = 4, kY0 = -1, kY1 = 3, kZ0 = -1, kZ1 = 2;
// The span from floor to ceiling is 2 - (-2.5) = 4.5, which gives the z scale in Page. The oracle
// script holds the same box as literals of its own (X0 to Z1, FLOOR, CEIL, BASE), so a new number
// here has to be entered there as well, or the two frames drift apart.
constexpr double kFloor = -2.5, kCeiling = 2, kBase = -2.5;

// One viewpoint: the two rotations in degrees and the zoom. Cases build it by position, as in {60,
// 30, 1}, so the order of the fields matters.
struct View {
  double rot_x, rot_z, scale;
};

// The corners the 3D driver gives each quadrant of the z rotation.
void Corners() {
  using namespace zplot;
  // Truncation picks the quadrant: 30 gives 0, 120 gives 1, 210 / 90 = 2.33 gives 2 and 300 gives
  // 3, while a full turn of 360 folds back to 0. It reads surface_rot_z, so the rotation must be
  // set before this runs.
  int const q = static_cast<int>(surface_rot_z / 90) % 4;
  // One row per quadrant, in the order the assignments below read it: z-axis x, right x, back y,
  // front y, z-axis y, right y, back x, front x. Row 0 thus puts the z axis at (-2, -1), the back
  // corner at (-2, 3), the right one at (4, 3) and the front one at (4, -1). The oracle carries
  // the same table and both must change together.
  double const rows[4][8] = {{kX0, kX1, kY1, kY0, kY0, kY1, kX0, kX1},
                             {kX1, kX0, kY0, kY1, kY0, kY1, kX0, kX1},
                             {kX1, kX0, kY0, kY1, kY1, kY0, kX1, kX0},
                             {kX0, kX1, kY1, kY0, kY1, kY0, kX1, kX0}};
  double const* r = rows[q];
  zaxis_x = r[0];
  right_x = r[1];
  back_y = r[2];
  front_y = r[3];
  zaxis_y = r[4];
  right_y = r[5];
  back_x = r[6];
  front_x = r[7];
  // Past 90 degrees the box is seen from below, and the x and y axes move from the front edges to
  // the back ones. At 120/30 the x axis runs along y = 3 and the y axis along x = -2, where at
  // 60/30 they run along y = -1 and x = 4.
  bool const below = surface_rot_x > 90;
  yaxis_x = below ? back_x : front_x;
  xaxis_y = below ? back_y : front_y;
}

// Sets the engine's layout globals by hand, in place of a plot command, so that a test knows the
// box and projection exactly. Its callers run it inside the DrawStyle callback, after the settings
// lines, and before anything that projects a point or generates tics.
void Page(View const& v) {
  using namespace zplot;
  double const ranges[3][2] = {{kX0, kX1}, {kY0, kY1}, {kZ0, kZ1}};
  int const axes[3] = {FIRST_X_AXIS, FIRST_Y_AXIS, FIRST_Z_AXIS};
  // The ranges are given with autoscaling off, since they have to stay the ones the oracle
  // computes with.
  for (int i = 0; i < 3; ++i) {
    axis& a = axis_array[axes[i]];
    a.min = ranges[i][0];
    a.max = ranges[i][1];
    a.autoscale = AUTOSCALE_NONE;
  }
  x_axis = FIRST_X_AXIS;
  y_axis = FIRST_Y_AXIS;
  // Floor and base plane coincide here, so a vertical drawn up from the floor starts on the base
  // edges.
  floor_z = kFloor;
  ceiling_z = kCeiling;
  base_z = kBase;
  // Each scale stretches its range to a length of 2, centred on 0: x gets 2 / 6, y gets 2 / 4 and
  // z gets 2 / 4.5. The middle of the box, (1, 1, -0.25), therefore becomes (0, 0, 0) in view
  // units and lands at (500, 400) for whatever rotation.
  xscale3d = 2 / (kX1 - kX0);
  yscale3d = 2 / (kY1 - kY0);
  zscale3d = 2 / (kCeiling - kFloor);
  // With zero centres the oracle can use its short form, (x - X0) * 2 / (X1 - X0) - 1. Its longer
  // form with scales and centres is kept for pages that bring a "page" line.
  xcenter3d = ycenter3d = zcenter3d = 0;
  xmiddle = 500;
  ymiddle = 400;
  xscaler = 300;
  yscaler = 250;
  // Corners reads these two globals, so they have to be stored before it is called further down.
  surface_rot_x = static_cast<float>(v.rot_x);
  surface_rot_z = static_cast<float>(v.rot_z);
  view_transform(v.rot_x, v.rot_z, v.scale, trans_mat);
  // The bounds take the whole canvas and clipping uses those bounds, so the clip area is as large
  // as the page and not a smaller plot area.
  plot_bounds = canvas;
  clip_area = &plot_bounds;
  Corners();
  // Tics depend on the ranges set above, so this comes last. Describe later asks gen_tics for the
  // same tics that the frame draws.
  for (int const ax : axes) setup_tics(ax, 20);
}

// Turns a text into one token without blanks, because the oracle splits its input at white space:
// "X label" becomes 58206c6162656c. An empty text becomes "-", so that the fields after it keep
// their places.
std::string Hex(std::string const& s) {
  std::string out;
  char b[3];
  // The unsigned type matters for bytes from 0x80 up: a negative char would widen to ffffffe9, and
  // the three-byte buffer would keep "ff" of it instead of "e9".
  for (unsigned char c : s) {
    std::snprintf(b, sizeof b, "%02x", c);
    out += b;
  }
  return out.empty() ? "-" : out;
}

// What the oracle needs of the engine's state for one case: the view, the
// settings the frame reads and every tic gen_tics hands out.
std::string gTics;

// The callback for gen_tics. Its signature has no room for a pointer of the caller's, which is why
// the lines gather in the global gTics. A null text marks a minor tic and is written as "minor", a
// word that cannot be mistaken for hex digits.
void CollectTic(int ax, double place, char const* text, zplot::lp_style_type grid, zplot::ticmark const*) {
  char line[200];
  // Seventeen significant digits bring a double back unchanged when the oracle parses it, so a tic
  // at a third is projected from the very same value on both sides.
  std::snprintf(line, sizeof line, "tic %d %.17g %d %s\n", ax, place, grid.l_type > zplot::LT_NODRAW ? 1 : 0,
                text ? Hex(text).c_str() : "minor");
  gTics += line;
}

// Writes one case for the oracle: a "case" line, then an "axis" line for each of x, y and z, then
// the tics. The order is needed, since a "case" line starts a new set of axes and a "tic" line is
// added to an axis already read. It must run after Page, whose ranges and tics it reads.
std::string Describe(View const& v, int part, int layer) {
  using namespace zplot;
  std::ostringstream out;
  out.precision(17);
  // The oracle takes these twelve values by position, so a new one belongs at the end or must be
  // matched by new indexes there. An empty pm3d.where is written as "-", as a gap would shift
  // pm3d.implicit into its place.
  out << "case " << v.rot_x << ' ' << v.rot_z << ' ' << v.scale << ' ' << part << ' ' << layer << ' ' << draw_border
      << ' ' << (splot_map ? 1 : 0) << ' ' << (draw_surface ? 1 : 0) << ' ' << grid_layer << ' ' << border_layer
      << ' ' << (pm3d.where[0] ? pm3d.where : "-") << ' ' << pm3d.implicit << '\n';
  // Without the clearing, the tics of the case before would be handed over again with this one.
  gTics.clear();
  for (int const ax : {FIRST_X_AXIS, FIRST_Y_AXIS, FIRST_Z_AXIS}) {
    axis const& a = axis_array[ax];
    text_label const& l = axis_label(ax);
    // The label goes out in hex and the zero axis as 1 or 0, by the same test against LT_NODRAW
    // that CollectTic uses for the grid line of a tic.
    out << "axis " << ax << ' ' << a.ticmode << ' ' << (a.tic_in ? 1 : 0) << ' ' << a.ticscale << ' '
        << a.miniticscale << ' ' << (a.zeroaxis.l_type > LT_NODRAW ? 1 : 0) << ' '
        << Hex(l.text ? l.text : "") << ' ' << l.rotate << '\n';
    // The call fills gTics through CollectTic. An axis with ticmode 0 gets no tic lines, and the
    // oracle skips its tics by the same value.
    if (a.ticmode) gen_tics(ax, CollectTic);
  }
  // The tics were gathered while the axis lines were being written, so they are joined on behind
  // all three of them.
  return out.str() + gTics;
}

// The frame in numpy: the same settings, its own projection.
char const* const kOracle = R"(
import sys, numpy as np
X0, X1, Y0, Y1, Z0, Z1 = -2.0, 4.0, -1.0, 3.0, -1.0, 2.0
FLOOR, CEIL, BASE = -2.5, 2.0, -2.5
XS, YS, XM, YM = 300, 250, 500, 400
HC, VC, HT, VT = 10, 20, 8, 6
PAGE_W, PAGE_H = 1000, 800
# A "page" line gives another box and terminal; its texts are then the
# anchors with their justification, for a terminal that justifies itself.
RAW = False
SCALES = None
tr = lambda v: int(np.trunc(v))
out = []
def emit(*f): out.append(' '.join(str(x) for x in f))
class Axis: pass
def run(c, axes):
    M = rz(c['rz']) @ rx(c['rx']) @ np.diag([c['s'] / 2, c['s'] / 2, c['s'] / 2, 1])
    def P(x, y, z):
        if SCALES is None:
            r = np.array([(x - X0) * 2 / (X1 - X0) - 1, (y - Y0) * 2 / (Y1 - Y0) - 1,
                          (z - FLOOR) * 2 / (CEIL - FLOOR) - 1, 1.0]) @ M
        else:
            xs, ys, zs, xc, yc, zc = SCALES
            r = np.array([(x - X0) * xs + xc - 1, (y - Y0) * ys + yc - 1, (z - FLOOR) * zs + zc - 1, 1.0]) @ M
        return r[:3] / r[3]
    tx = lambda v: tr(v[0] * XS) + XM
    ty = lambda v: tr(v[1] * YS) + YM
    def line(a, b):
        emit('move', tx(a), ty(a)); emit('vector', tx(b), ty(b))
    def text(x, y, s, hor, angle=0):
        if x < 0 or y < 0: return
        if RAW:
            emit('text', x, y, s.encode().hex(), hor); return
        if angle: y -= hor * len(s) * HC // 2
        else: x -= hor * len(s) * HC // 2
        if 0 < x < PAGE_W and 0 < y < PAGE_H: emit('text', x, y, s.encode().hex())
    q = int(c['rz'] / 90) % 4
    zx, rxc, by, fy, zy, ry, bx, fx = [
        (X0, X1, Y1, Y0, Y0, Y1, X0, X1), (X1, X0, Y0, Y1, Y0, Y1, X0, X1),
        (X1, X0, Y0, Y1, Y1, Y0, X1, X0), (X0, X1, Y1, Y0, Y1, Y0, X1, X0)][q]
    below = c['rx'] > 90
    yaxis_x, xaxis_y = (bx, by) if below else (fx, fy)
    Z, B, R, F = (zx, zy), (bx, by), (rxc, ry), (fx, fy)
    border, part, layer, mapv = c['border'], c['part'], c['layer'], c['map']
    ax, ay, az = axes[2], axes[1], axes[0]
    if border and mapv:
        if c['border_layer'] == layer:
            def xy(p):
                v = P(p[0], p[1], BASE)
                return max(0, tx(v)), max(0, ty(v))
            emit('move', *xy(Z))
            for p, bit in ((B, 2), (R, 8), (F, 4), (Z, 1)):
                emit('vector' if border & bit else 'move', *xy(p))
    elif border:
        front, back = part != 2, part != 1
        edge = lambda bit, a, b, z: (border & bit) and line(P(a[0], a[1], z), P(b[0], b[1], z))
        vert = lambda p: line(P(p[0], p[1], FLOOR), P(p[0], p[1], CEIL))
        if front: edge(4, R, F, BASE); edge(1, Z, F, BASE)
        if back: edge(2, Z, B, BASE); edge(8, R, B, BASE)
        if c['surface'] or (c['implicit'] and ('s' in c['where'] or 't' in c['where'])):
            if back:
                for bit, p in ((16, Z), (32, B), (64, R)):
                    if border & bit: vert(p)
            if front and border & 128: vert(F)
            if back: edge(256, Z, B, CEIL); edge(512, R, B, CEIL)
            if front: edge(1024, Z, F, CEIL); edge(2048, R, F, CEIL)
    if part == 3 or (mapv and abs(c['grid_layer']) != layer): return
    tics_here = part != 2 if below else part != 1
    labels_here = (part != 1 if below else part != 2) or mapv
    sign = lambda a: 1 if a.tin else -1
    zero_in = lambda lo, hi: lo <= 0 <= hi
    if ax.mode or ax.label:
        other = Y0 + Y1 - xaxis_y; mid = (X0 + X1) / 2
        u = (P(mid, other, BASE) - P(mid, xaxis_y, BASE)) / YS
        if ax.mode and tics_here:
            for place, grid, lab in ax.tics:
                scale = ax.ts if lab is not None else ax.ms
                v = P(place, xaxis_y, BASE)
                if grid: line(v, P(place, other, BASE))
                if ax.mode & 2 and zero_in(Y0, Y1): v = P(place, 0, BASE)
                L = VT * scale * sign(ax)
                line(v, v + u * L)
                if lab is not None:
                    lx, ly = v[0] - u[0] * HC, v[1] - u[1] * VC
                    if not ax.tin: lx -= u[0] * VT * ax.ts; ly -= u[1] * VT * ax.ts
                    t = u[0] * XS
                    text(tr(lx * XS) + XM, tr(ly * YS) + YM, lab, 0 if t < -0.9 else 2 if t >= 0.9 else 1)
                if ax.mode & 4:
                    m = P(place, other, BASE); line(m, m - u * L)
        if ax.label and labels_here:
            if mapv:
                v = P(mid, xaxis_y, BASE)
                vy = v[1] - u[1] * VC
                if not ax.tin: vy -= u[1] * VT * ax.ts
                text(tx(v), tr(vy * YS) + YM - tr(1.5 * VC), ax.label, 1, ax.rot)
            else:
                step = (xaxis_y - other) * 0.25
                s = (step * 0.5 if ax.tin else -step * 0.5) if ax.mode & 2 else xaxis_y + step
                v = P(mid, s, BASE)
                if not ax.tin: v = v - u * ax.ts * VT
                text(tx(v), ty(v), ax.label, 1)
    if ay.mode or ay.label:
        other = X0 + X1 - yaxis_x; mid = (Y0 + Y1) / 2
        u = (P(other, mid, BASE) - P(yaxis_x, mid, BASE)) / XS
        if ay.mode and tics_here:
            for place, grid, lab in ay.tics:
                scale = ay.ts if lab is not None else ay.ms
                v = P(yaxis_x, place, BASE)
                if grid: line(v, P(other, place, BASE))
                if ay.mode & 2 and zero_in(X0, X1): v = P(0, place, BASE)
                L = HT * scale * sign(ay)
                line(v, v + u * L)
                if lab is not None:
                    lx, ly = v[0] - u[0] * HC, v[1] - u[1] * VC
                    if not ay.tin: lx -= u[0] * HT * ay.ts; ly -= u[1] * VT * ay.ts
                    t = u[0] * XS
                    text(tr(lx * XS) + XM, tr(ly * YS) + YM, lab, 0 if t < -0.9 else 2 if t >= 0.9 else 1)
                if ay.mode & 4:
                    m = P(other, place, BASE); line(m, m - u * L)
        if ay.label and labels_here:
            if mapv:
                v = P(0, mid, BASE) if ay.mode & 2 and zero_in(X0, X1) else P(yaxis_x, mid, BASE)
                vx = v[0] - u[0] * HC
                if not ax.tin: vx -= u[0] * HT * ax.ts
                w = max([len(l) for _, _, l in ay.tics if l is not None] + [0]) if ay.mode & 1 else 0
                text(tr(vx * XS) + XM - tr(HC * (w + 0.5)), ty(v), ay.label, 1, ay.rot)
            else:
                step = (other - yaxis_x) * 0.25
                s = (-step * 0.5 if ax.tin else step * 0.5) if ay.mode & 2 else yaxis_x - step
                v = P(s, mid, BASE)
                if not ax.tin: v = v - u * ax.ts * HT
                text(tx(v), ty(v), ay.label, 1)
    # The z tics stand with a pm3d surface too, implicit or not.
    shown = lambda letters: c['surface'] or any(l in c['where'] for l in letters)
    if az.mode and part != 1 and not mapv and shown('s'):
        for place, grid, lab in az.tics:
            scale = az.ts if lab is not None else az.ms
            v = P(0, 0, place) if az.mode & 2 else P(zx, zy, place)
            if grid:
                b = P(bx, by, place); line(v, b); line(b, P(rxc, ry, place))
            shift = np.array([tr(HT * scale * sign(az)) / XS, 0, 0])
            line(v, v + shift)
            if lab is not None:
                x = tx(v) - 2 * HT - (HT * az.ts if not az.tin else 0)
                text(tr(x), ty(v), lab, 2)
            if az.mode & 4:
                m = P(rxc, ry, place); line(m, m - shift)
    # The split passes draw the zero axes with the back half and the z
    # label with the x label, once each.
    if part != 1 or mapv:
        if ay.zero and zero_in(X0, X1): line(P(0, Y0, BASE), P(0, Y1, BASE))
        if az.zero and zero_in(X0, X1): line(P(0, 0, Z0), P(0, 0, Z1))
        if ax.zero and zero_in(Y0, Y1): line(P(X0, 0, BASE), P(X1, 0, BASE))
    if az.label and not mapv and shown('st') and labels_here:
        mid = (Z0 + Z1) / 2
        if az.mode & 2:
            v = P(0, 0, mid); text(tx(v) - 5 * HC, ty(v), az.label, 2, az.rot)
        else:
            v = P(zx - (X0 + X1 - 2 * zx) * 0.25, zy, mid); text(tx(v), ty(v), az.label, 1, az.rot)
case, axes = None, {}
def flush():
    if case is not None:
        run(case, axes); out.append('end')
for raw in open(sys.argv[1]):
    f = raw.split()
    if not f: continue
    if f[0] == 'page':
        (X0, X1, Y0, Y1, Z0, Z1, FLOOR, CEIL, BASE, XS, YS, XM, YM, HC, VC, HT, VT,
         PAGE_W, PAGE_H) = map(float, f[1:20])
        SCALES = tuple(map(float, f[20:26]))
        XS, YS, XM, YM, HC, VC, HT, VT = map(int, (XS, YS, XM, YM, HC, VC, HT, VT))
        RAW = True
    elif f[0] == 'case':
        flush()
        case = dict(zip(['rx', 'rz', 's'], map(float, f[1:4])))
        case.update(zip(['part', 'layer', 'border', 'map', 'surface', 'grid_layer', 'border_layer'],
                        map(int, f[4:11])))
        case['where'] = '' if f[11] == '-' else f[11]
        case['implicit'] = int(f[12])
        axes = {}
    elif f[0] == 'axis':
        a = Axis(); a.mode, a.tin = int(f[2]), int(f[3]) == 1
        a.ts, a.ms, a.zero = float(f[4]), float(f[5]), int(f[6]) == 1
        a.label = '' if f[7] == '-' else bytes.fromhex(f[7]).decode()
        a.rot = int(f[8])
        a.tics = []
        axes[int(f[1])] = a
    elif f[0] == 'tic':
        lab = None if f[4] == 'minor' else bytes.fromhex(f[4]).decode()
        axes[int(f[1])].tics.append((float(f[2]), int(f[3]) == 1, lab))
flush()
print('\n'.join(out))
)";

// One pen or text call, either recorded or expected. The text is kept in hex as the oracle prints
// it, and stays empty for "move" and "vector".
struct Call {
  std::string kind;
  int x = 0, y = 0;
  std::string text;
};

// Splits a recorded call into kind, x, y and text. "text 480,310 -1" gives kind "text", x 480, y
// 310 and the text 2d31, the hex of "-1". The line must have a blank and then a comma, as the
// three kinds passed in here do.
Call Parse(std::string const& line) {
  Call c;
  std::size_t const sp = line.find(' ');
  c.kind = line.substr(0, sp);
  std::size_t const comma = line.find(',', sp);
  // The search starts behind the comma, so it finds the blank between y and the text. "move" and
  // "vector" end with y, which leaves npos here, and y then runs to the end of the line.
  std::size_t end = line.find(' ', comma);
  c.x = std::atoi(line.substr(sp + 1, comma - sp - 1).c_str());
  c.y = std::atoi(line.substr(comma + 1, end == std::string::npos ? std::string::npos : end - comma - 1).c_str());
  // Whatever follows the first blank after y is the text, so blanks and commas inside a label
  // survive.
  if (c.kind == "text") c.text = Hex(line.substr(end + 1));
  return c;
}

// For failure messages only: one call per line, with the text still in hex so that it can be
// matched against the oracle's output.
std::string Show(std::vector<Call> const& calls) {
  std::string out;
  for (Call const& c : calls) out += c.kind + " " + std::to_string(c.x) + "," + std::to_string(c.y) + " " + c.text + "\n";
  return out;
}

// The settings run first, then the view is set up, and part and layer go unchanged both to
// draw_3d_graphbox and into the description. The oracle compares part with the bare numbers 1, 2
// and 3, so it depends on the values of the GRIDPART constants.
struct FrameCase {
  std::vector<std::string> lines;
  View view;
  int part, layer;
};

// Each case drawn on the recorder, then the whole table handed to the
// oracle once; the calls must agree within one unit of truncation.
void ExpectFramesAsOracle(std::vector<FrameCase> const& cases) {
  // A missing numpy fails the test here instead of passing it with nothing compared.
  std::string const python = zptest::PythonWith("numpy");
  ASSERT_FALSE(python.empty()) << "python3 with numpy is missing";
  std::string input;
  std::vector<std::vector<Call>> drawn;
  for (FrameCase const& fc : cases) {
    std::string description;
    // Describing and drawing share one callback, so both see the engine in the same state. The
    // description comes first and so records what the frame starts from. No surface is passed,
    // because the oracle has no rule for the spans that a surface raises at the corners.
    auto const r = zptest::DrawStyle(fc.lines, [&] {
      Page(fc.view);
      description = Describe(fc.view, fc.part, fc.layer);
      zplot::draw_3d_graphbox(nullptr, 0, fc.part, fc.layer);
    });
    ASSERT_TRUE(r.ok) << r.diagnostics;
    input += description;
    // Only pen moves, lines and texts are compared. Colours, line types and other recorded calls
    // are dropped, as the oracle does not produce them.
    std::vector<Call> calls;
    for (std::string const& c : r.calls)
      if (c.rfind("move", 0) == 0 || c.rfind("vector", 0) == 0 || c.rfind("text", 0) == 0) calls.push_back(Parse(c));
    drawn.push_back(std::move(calls));
  }
  std::string const dir = zrtest::TempDir();
  // The stream is a temporary and closes at the end of the statement, so the file is complete on
  // disk before Python opens it.
  std::ofstream(dir + "/cases.txt") << input;
  // The script calls rx and rz without defining them. They come from the rotations written ahead
  // of it.
  std::ofstream(dir + "/oracle.py") << zptest::kNumpyViewRotations << kOracle;
  auto const oracle = zrtest::Run(python + " " + dir + "/oracle.py " + dir + "/cases.txt");
  ASSERT_EQ(oracle.status, 0) << oracle.output;

  // Starts with one open list. Each "end" closes the current list and opens the next, so three
  // cases leave four lists, the last of them empty. A case that draws nothing prints just "end"
  // and still gets its own empty list, which keeps the indexes in step with the cases.
  std::vector<std::vector<Call>> expected(1);
  std::istringstream lines(oracle.output);
  for (std::string line; std::getline(lines, line);) {
    if (line == "end") {
      expected.emplace_back();
      continue;
    }
    std::istringstream f(line);
    Call c;
    // For "move" and "vector" the last read finds nothing and leaves the text empty, just as Parse
    // does.
    f >> c.kind >> c.x >> c.y >> c.text;
    if (!c.kind.empty()) expected.back().push_back(c);
  }
  // Drops the list opened by the final "end". The size check that follows then catches a script
  // that lost or added a case.
  expected.pop_back();
  ASSERT_EQ(expected.size(), cases.size());
  for (std::size_t i = 0; i < cases.size(); ++i) {
    std::string what;
    for (auto const& l : cases[i].lines) what += l + "; ";
    what += "view " + std::to_string(cases[i].view.rot_x) + "," + std::to_string(cases[i].view.rot_z) + " part " +
            std::to_string(cases[i].part) + " layer " + std::to_string(cases[i].layer);
    auto const& e = expected[i];
    auto const& d = drawn[i];
    // Equal sizes are checked first, and the loop stops at the first difference, so neither list
    // is read past its end. Calls must match in order and kind, and texts exactly. Coordinates may
    // differ by one, because both sides truncate: 149.9999999 becomes 149 where 150.0000001
    // becomes 150.
    bool same = e.size() == d.size();
    for (std::size_t k = 0; same && k < e.size(); ++k)
      same = e[k].kind == d[k].kind && std::abs(e[k].x - d[k].x) <= 1 && std::abs(e[k].y - d[k].y) <= 1 &&
             e[k].text == d[k].text;
    // Expecting instead of asserting lets the remaining cases be compared after a mismatch, so one
    // run shows which views are affected.
    EXPECT_TRUE(same) << what << "\nexpected:\n" << Show(e) << "drawn:\n" << Show(d);
  }
}

// Common settings of the frame tests. A step of 1 puts tics on the integers: seven on x from -2 to
// 4, five on y from -1 to 3 and four on z from -1 to 2.
std::vector<std::string> const kLabelled = {"set xlabel 'X label'", "set ylabel 'Y label'", "set zlabel 'Z label'",
                                            "set xtics 1", "set ytics 1", "set ztics 1"};

// Takes the base list by value, so a shared list such as kLabelled is left as it was. The
// additions go at the end and run later, which lets them override a setting of the base.
std::vector<std::string> With(std::vector<std::string> lines, std::vector<std::string> const& more) {
  lines.insert(lines.end(), more.begin(), more.end());
  return lines;
}

// Thirty-two cases: two tilts, one from above and one from below, times four rotations, one in
// each quadrant, times four ways of drawing the frame.
TEST(Graph3dBox, WireBoxTicsGridAndLabelsInEveryQuadrantAndPass) {
  std::vector<FrameCase> cases;
  // 4095 is 2^12 - 1, so the bits from 1 to 2048 are all set and the twelve edges of the box are
  // asked for.
  auto const grid = With(kLabelled, {"set border 4095", "set grid xtics ytics ztics"});
  for (double const rot_x : {60.0, 120.0})
    for (double const rot_z : {30.0, 120.0, 210.0, 300.0}) {
      // Both halves of the box and all of it at once.
      cases.push_back({grid, {rot_x, rot_z, 1}, zplot::GRIDPART_BACK, zplot::BOXLAYER_BACK});
      cases.push_back({grid, {rot_x, rot_z, 1}, zplot::GRIDPART_FRONT, zplot::BOXLAYER_FRONT});
      cases.push_back({grid, {rot_x, rot_z, 1}, zplot::GRIDPART_ALL, zplot::BOXLAYER_BACK});
      // Outward tics with minor ones move the labels out by a tic.
      cases.push_back({With(kLabelled, {"set tics out", "set mxtics 2", "set mytics 2", "set mztics 2",
                                        "set xtics scale 2,1"}),
                       {rot_x, rot_z, 1},
                       zplot::GRIDPART_ALL,
                       zplot::BOXLAYER_BACK});
    }
  ExpectFramesAsOracle(cases);
}

// Tics and labels are left out of the first cases, so that the calls compared are border edges
// alone and a wrong bit shows up directly.
TEST(Graph3dBox, BorderBitsAndEdgesWithoutASurface) {
  std::vector<FrameCase> cases;
  // 31 sets the four base edges (1, 2, 4, 8) and the vertical at the z axis (16). The other three
  // masks share out the twelve bits with each bit in exactly one of them, so two edges with their
  // bits swapped would be noticed. An edge of the front half must not turn up in the back pass,
  // nor the other way round.
  for (int const border : {31, 1 | 8 | 32 | 2048, 2 | 4 | 64 | 128 | 256 | 1024, 16 | 512})
    for (int const part : {zplot::GRIDPART_BACK, zplot::GRIDPART_FRONT})
      cases.push_back({{"unset xtics", "unset ytics", "unset ztics", "set border " + std::to_string(border)},
                       {60, 30, 1},
                       part,
                       part == zplot::GRIDPART_BACK ? zplot::BOXLAYER_BACK : zplot::BOXLAYER_FRONT});
  // Without a drawn surface only the base edges stand; the z tics and label
  // stay while pm3d would colour the surface ("at s", the default).
  for (char const* at : {"s", "b", "t"})
    cases.push_back({With(kLabelled, {"set border 4095", "unset surface", std::string("set pm3d at ") + at}),
                     {60, 30, 1},
                     zplot::GRIDPART_ALL,
                     zplot::BOXLAYER_BACK});
  // An implicit pm3d surface raises the walls.
  cases.push_back({With(kLabelled, {"set border 4095", "unset surface", "set pm3d implicit at t"}),
                   {60, 300, 1},
                   zplot::GRIDPART_ALL,
                   zplot::BOXLAYER_BACK});
  // The border-only part draws nothing else.
  cases.push_back({With(kLabelled, {"set border 4095"}), {60, 210, 1}, zplot::GRIDPART_BORDER, zplot::BOXLAYER_BACK});
  ExpectFramesAsOracle(cases);
}

// Both the x and the y range contain 0, so "axis" moves the tics off the border: x tics to the
// line y = 0, y tics to the line x = 0 and z tics to the vertical through (0, 0). If 0 lay outside
// a range, the oracle would leave the x or y tics on the border.
TEST(Graph3dBox, ZeroAxesAndTicsOnTheAxes) {
  std::vector<FrameCase> cases;
  auto const on_axes = With(kLabelled, {"set xtics axis", "set ytics axis", "set ztics axis", "set xzeroaxis",
                                        "set yzeroaxis", "set zzeroaxis"});
  // Quadrants 0 and 2, where each corner of the box changes places with the one diagonally
  // opposite.
  for (double const rot_z : {30.0, 210.0}) {
    cases.push_back({on_axes, {60, rot_z, 1}, zplot::GRIDPART_ALL, zplot::BOXLAYER_BACK});
    cases.push_back({With(on_axes, {"set tics out"}), {60, rot_z, 1}, zplot::GRIDPART_ALL, zplot::BOXLAYER_BACK});
    // Split in two passes, the zero axes and the z label come once.
    cases.push_back({on_axes, {60, rot_z, 1}, zplot::GRIDPART_BACK, zplot::BOXLAYER_BACK});
    cases.push_back({on_axes, {60, rot_z, 1}, zplot::GRIDPART_FRONT, zplot::BOXLAYER_FRONT});
  }
  ExpectFramesAsOracle(cases);
}

// Covers the flat view, where the border is a single outline on the base plane and is tied to a
// layer, not split into a front and a back half. No z tics or z label are expected here.
TEST(Graph3dBox, MapViewOutlineTicsAndLabels) {
  std::vector<FrameCase> cases;
  // A tilt of 180 counts as seen from below in Corners, so the x axis takes the edge y = 3 and the
  // y axis the edge x = -2.
  View const map{180, 0, 1.3};
  auto const labelled = With({"set view map"}, kLabelled);
  // The default grid layer -1 brings the tics with the front pass, the
  // border follows its own layer (front by default).
  cases.push_back({labelled, map, zplot::GRIDPART_BACK, zplot::BOXLAYER_BACK});
  cases.push_back({labelled, map, zplot::GRIDPART_FRONT, zplot::BOXLAYER_FRONT});
  cases.push_back({labelled, map, zplot::GRIDPART_BORDER, zplot::BOXLAYER_FRONT});
  // Border 5 has the bits 1 and 4. The outline goes z axis, back, right, front, z axis, and an
  // edge whose bit is off becomes a "move", so the call count stays the same while two of the four
  // edges are drawn.
  cases.push_back({With(labelled, {"set border 5 back"}), map, zplot::GRIDPART_BORDER, zplot::BOXLAYER_BACK});
  // The border belongs to the back layer but this is the front one, so the expected frame is
  // empty.
  cases.push_back({With(labelled, {"set border 10 back"}), map, zplot::GRIDPART_BORDER, zplot::BOXLAYER_FRONT});
  cases.push_back({With(labelled, {"set grid layerdefault xtics ytics", "set tics out"}), map, zplot::GRIDPART_FRONT,
                   zplot::BOXLAYER_FRONT});
  // A y label beside the line x = 0 when the y tics sit on it.
  cases.push_back({With(labelled, {"set ytics axis", "set xtics axis"}), map, zplot::GRIDPART_FRONT,
                   zplot::BOXLAYER_FRONT});
  ExpectFramesAsOracle(cases);
}

}  // namespace

namespace {

using Segment = std::vector<int>;  // x1, y1, x2, y2

// Projects both ends with the engine's own map3d_xy, so it needs the view that Page sets and must
// be called inside the drawing callback. Tests built on it check which edges are drawn and how far
// they reach. The projection itself is checked against numpy by the frame tests.
Segment Edge(double x1, double y1, double z1, double x2, double y2, double z2) {
  int a = 0, b = 0, c = 0, d = 0;
  zplot::map3d_xy(x1, y1, z1, &a, &b);
  zplot::map3d_xy(x2, y2, z2, &c, &d);
  return {a, b, c, d};
}

// Turns pen calls into line segments. A "vector" starts where the last call ended, so move a,
// vector b, vector c gives a-b and b-c. A "move" without a "vector" after it gives nothing, and
// other calls are passed over.
std::vector<Segment> Segments(std::vector<std::string> const& calls) {
  std::vector<Segment> out;
  Call from;
  for (std::string const& line : calls) {
    if (line.rfind("move", 0) == 0) from = Parse(line);
    if (line.rfind("vector", 0) != 0) continue;
    Call const to = Parse(line);
    out.push_back({from.x, from.y, to.x, to.y});
    from = to;
  }
  return out;
}

// The lists must agree in length, order and the direction of each segment, with one unit of play
// per coordinate for truncation.
void ExpectSegments(std::vector<Segment> const& drawn, std::vector<Segment> const& expected, std::string const& what) {
  bool same = drawn.size() == expected.size();
  for (std::size_t i = 0; same && i < drawn.size(); ++i)
    for (int k = 0; k < 4; ++k) same = same && std::abs(drawn[i][std::size_t(k)] - expected[i][std::size_t(k)]) <= 1;
  std::string shown;
  for (auto const* list : {&expected, &drawn}) {
    shown += list == &expected ? "expected:" : "\ndrawn:";
    for (Segment const& s : *list)
      shown += " (" + std::to_string(s[0]) + "," + std::to_string(s[1]) + ")-(" + std::to_string(s[2]) + "," +
               std::to_string(s[3]) + ")";
  }
  EXPECT_TRUE(same) << what << "\n" << shown;
}

// Builds a point that counts as in range unless told otherwise. The corner tests pass OUTRANGE or
// UNDEFINED to get points that must not raise a corner.
zplot::coordinate At(double x, double y, double z, zplot::coord_type type = zplot::INRANGE) {
  zplot::coordinate c;
  c.x = x;
  c.y = y;
  c.z = z;
  c.type = type;
  return c;
}

// A surface of the given scan lines in chain order (the record owns them).
zplot::surface_points* Surface(int type, int iso_count, std::vector<std::vector<zplot::coordinate>> const& lines) {
  using namespace zplot;
  surface_points* sp = sp_alloc(0, 0, 0, 0);
  sp->plot_type = type;
  sp->grid_topology = true;
  // The count is passed apart from the lines, so that a test can build a record that claims more
  // lines than it holds.
  sp->iso_count = iso_count;
  // The pointer names the link to be filled next: first sp->iso_curves, then the next field of the
  // line just added. The list thus keeps the order of the argument, and the first line needs no
  // special case.
  iso_curve** tail = &sp->iso_curves;
  for (auto const& line : lines) {
    iso_curve* c = iso_alloc(static_cast<int>(line.size()));
    for (std::size_t i = 0; i < line.size(); ++i) c->points[i] = line[i];
    // p_count says how many points of the line count, and a last line shorter than the first is
    // one of the cases tested.
    c->p_count = static_cast<int>(line.size());
    *tail = c;
    tail = &c->next;
  }
  return sp;
}

TEST(Graph3dBox, CornerSpansWhereTheVerticalsAreLeftOut) {
  using namespace zplot;
  // Seen at 60/30 the z axis stands at (-2, -1), back (-2, 3), right (4, 3),
  // front (4, -1). Border 31 draws the z-axis vertical whole; the others
  // span from the base plane to the surface's value at their corner.
  std::vector<coordinate> const front_line = {At(kX0, kY0, 1), At(1, kY0, 0), At(kX1, kY0, 1.5)};
  // The ends of this line give the back corner -0.5 and the right corner 2, so the spans there run
  // from -2.5 to -0.5 and from -2.5 to 2. The middle point is on an edge and no span should end at
  // its value.
  std::vector<coordinate> const back_line = {At(kX0, kY1, -0.5), At(1, kY1, 0), At(kX1, kY1, 2)};
  // One surface and whether its last line can be used. The first line is whole in each row, so the
  // span at the front corner is expected throughout. The spans at the back and right corners
  // depend on back_spans.
  struct Row {
    char const* what;
    int type, iso_count;
    std::vector<std::vector<coordinate>> lines;
    bool back_spans;  // the last line's corners are read
  };
  // The function surface has an iso_count of 0 and relies on "set isosamples 2" for its number of
  // lines. The third row claims three lines but holds two, so its second line must not be taken
  // for the far edge of the grid.
  std::vector<Row> const rows = {
      {"data grid", DATA3D, 2, {front_line, back_line}, true},
      {"function surface (iso_samples_2 lines)", FUNC3D, 0, {front_line, back_line}, true},
      {"a grid cut short: its last line missing", DATA3D, 3, {front_line, back_line}, false},
      {"a last line shorter than the first", DATA3D, 2, {front_line, {back_line[0], back_line[1]}}, false},
      {"corner points out of range", DATA3D, 2,
       {front_line, {At(kX0, kY1, -0.5, OUTRANGE), back_line[1], At(kX1, kY1, 2, UNDEFINED)}}, false},
  };
  for (Row const& row : rows) {
    surface_points* sp = Surface(row.type, row.iso_count, row.lines);
    // A record with nothing to draw and scattered data count for nothing.
    sp->next = Surface(NODATA, 2, {{At(kX1, kY1, 1.9)}, {At(kX1, kY1, 1.9)}});
    sp->next->next = Surface(DATA3D, 1, {{At(kX1, kY1, 1.9)}});
    // Surface marks its records as grids, so the flag is taken back here to make this one
    // scattered data. In the rows without back spans, a 1.9 counted from this record or the one
    // before it would show as an extra line at (4, 3).
    sp->next->next->grid_topology = false;
    // Filled inside the callback, where Edge has the view, and compared after the recorder is
    // done, so they must outlive the callback.
    std::vector<Segment> expected_back, expected_front;
    auto const r = zptest::DrawStyle({"set border 31", "set isosamples 2", "unset xtics", "unset ytics",
                                      "unset ztics"},
                                     [&] {
                                       Page({60, 30, 1});
                                       // Listed in drawing order, which ExpectSegments insists on:
                                       // z axis to back, right to back, then the vertical at the z
                                       // axis. The spans of the back and the right corner follow
                                       // if the row has them.
                                       expected_back = {Edge(kX0, kY0, kBase, kX0, kY1, kBase),
                                                        Edge(kX1, kY1, kBase, kX0, kY1, kBase),
                                                        Edge(kX0, kY0, kFloor, kX0, kY0, kCeiling)};
                                       if (row.back_spans) {
                                         expected_back.push_back(Edge(kX0, kY1, kBase, kX0, kY1, -0.5));
                                         expected_back.push_back(Edge(kX1, kY1, kBase, kX1, kY1, 2));
                                       }
                                       // The front pass draws the edges right to front and z axis
                                       // to front, then the span at (4, -1) up to 1.5, the last
                                       // value of front_line.
                                       expected_front = {Edge(kX1, kY1, kBase, kX1, kY0, kBase),
                                                         Edge(kX0, kY0, kBase, kX1, kY0, kBase),
                                                         Edge(kX1, kY0, kBase, kX1, kY0, 1.5)};
                                       // The count of 3 takes in the two records chained behind
                                       // sp, so they are really offered and have to be turned down
                                       // by the code under test.
                                       draw_3d_graphbox(sp, 3, GRIDPART_BACK, BOXLAYER_BACK);
                                       // Puts a marker among the recorded calls, so that both
                                       // passes can be drawn in one run and told apart afterwards.
                                       zptest::StyleCall("-- front");
                                       draw_3d_graphbox(sp, 3, GRIDPART_FRONT, BOXLAYER_FRONT);
                                     });
    // Released before the first assertion, since a failing one returns from the test and would
    // leave the record allocated.
    sp_free(sp);
    ASSERT_TRUE(r.ok) << r.diagnostics;
    auto const split = std::find(r.calls.begin(), r.calls.end(), "-- front");
    ASSERT_NE(split, r.calls.end());
    ExpectSegments(Segments({r.calls.begin(), split}), expected_back, std::string(row.what) + ", back pass");
    // This range begins with the marker itself, which is neither a "move" nor a "vector" and so
    // adds no segment.
    ExpectSegments(Segments({split, r.calls.end()}), expected_front, std::string(row.what) + ", front pass");
  }
}

TEST(Graph3dBox, CornerHeightsCountOnlyCornersAndStayInTheTable) {
  // The indexes name a corner as [x][y], with 0 for the low end of the range and 1 for the high
  // one: (4, -1) is 1, 0. With -1 no cell matches in the loop below, so the whole table must stay
  // at 0.
  struct Row {
    char const* what;
    zplot::coordinate point;
    int i, j;        // the corner that moves, -1 none
    double z_within;  // "set zero"
  };
  // A point counts as a corner if it is within "zero" of one in x and in y: 5e-9 off passes under
  // 1e-8. With "zero" at 10 the point (11, 12) still belongs to (4, 3), being 7 and 9 away. An
  // index taken from its position would be (11 + 2) / 6, or 2, which lies outside the 2 x 2 table.
  std::vector<Row> const rows = {
      {"corner (min, min)", At(kX0, kY0, 1.5), 0, 0, 1e-8},
      {"corner (max, min)", At(kX1, kY0, -1), 1, 0, 1e-8},
      {"corner (max, max) within zero", At(kX1 - 5e-9, kY1 + 5e-9, 1.5), 1, 1, 1e-8},
      {"an edge point", At(1, kY0, 1.5), -1, -1, 1e-8},
      {"out of range", At(kX0, kY1, 1.5, zplot::OUTRANGE), -1, -1, 1e-8},
      // A wide "zero" reaches past the corners: the index stays 0 or 1.
      {"far beyond (max, max)", At(kX1 + 7, kY1 + 9, 1.5), 1, 1, 10},
      {"far before (min, min)", At(kX0 - 7, kY0 - 9, -1), 0, 0, 10},
  };
  for (Row const& row : rows) {
    double height[2][2] = {{0, 0}, {0, 0}}, depth[2][2] = {{0, 0}, {0, 0}};
    char zero[40];
    std::snprintf(zero, sizeof zero, "set zero %g", row.z_within);
    auto const r = zptest::DrawStyle({zero}, [&] {
      // Needed before the check, because it sets the x and y ranges whose ends are the corners.
      Page({60, 30, 1});
      zplot::check_corner_height(&row.point, height, depth);
    });
    ASSERT_TRUE(r.ok) << r.diagnostics;
    for (int i = 0; i < 2; ++i)
      for (int j = 0; j < 2; ++j) {
        bool const moved = i == row.i && j == row.j;
        // Both tables start at 0, and height can only rise and depth only fall. A corner at z 1.5
        // gives height 1.5 and depth 0, and one at z -1 gives height 0 and depth -1.
        EXPECT_EQ(height[i][j], moved ? std::max(0.0, row.point.z) : 0.0) << row.what << " " << i << j;
        EXPECT_EQ(depth[i][j], moved ? std::min(0.0, row.point.z) : 0.0) << row.what << " " << i << j;
      }
  }
}

// Draws the back and then the front pass on one page, as a split frame is drawn, and counts the
// texts of both. A label written in both passes would count double and one written in neither
// would be lost.
TEST(Graph3dBox, SplitPassesWriteEachLabelOnce) {
  auto const r = zptest::DrawStyle(With(kLabelled, {"set ztics axis", "set zzeroaxis"}), [] {
    Page({60, 30, 1});
    zplot::draw_3d_graphbox(nullptr, 0, zplot::GRIDPART_BACK, zplot::BOXLAYER_BACK);
    zplot::draw_3d_graphbox(nullptr, 0, zplot::GRIDPART_FRONT, zplot::BOXLAYER_FRONT);
  });
  ASSERT_TRUE(r.ok) << r.diagnostics;
  // The blank in front is part of the match: the end of a call is compared with " 2", so the tic
  // labels "2" count but "-2" does not.
  for (char const* label : {" X label", " Y label", " Z label", " -1", " 2"}) {
    std::size_t n = 0;
    for (auto const& c : r.calls)
      if (c.rfind("text", 0) == 0 && c.size() > std::strlen(label) &&
          c.compare(c.size() - std::strlen(label), std::string::npos, label) == 0)
        ++n;
    // "-1" and "2" are tic labels of x, y and z alike.
    EXPECT_EQ(n, std::string(label).find("label") != std::string::npos ? 1u : 3u) << label;
  }
}

// Each z tic label should set its own colour just before it is written, so the test looks at the
// call directly ahead of each text.
TEST(Graph3dBox, PaletteZTicLabelsTakeTheirOwnZsColour) {
  auto const r = zptest::DrawStyle({"set pm3d implicit", "unset xtics", "unset ytics", "set ztics 1",
                                    "set ztics textcolor palette z"},
                                   [] {
                                     Page({60, 30, 1});
                                     // The colour range is set by hand to that of z, as no surface
                                     // is plotted that could supply one. The gray of a label is
                                     // then (z + 1) / 3, for example 0.333333 at z = 0.
                                     zplot::axis_array[zplot::COLOR_AXIS].min = kZ0;
                                     zplot::axis_array[zplot::COLOR_AXIS].max = kZ1;
                                     zplot::set_plot_with_palette(0, 2);
                                     zplot::draw_3d_graphbox(nullptr, 0, zplot::GRIDPART_ALL, zplot::BOXLAYER_BACK);
                                   });
  ASSERT_TRUE(r.ok) << r.diagnostics;
  // Each entry joins the call before a text with the last word of that text, as in "gray 0 | -1".
  // A colour set too early, or once for all the labels, would show up in the comparison.
  std::vector<std::string> labels;
  for (std::size_t i = 0; i < r.calls.size(); ++i)
    if (r.calls[i].rfind("text", 0) == 0 && i > 0) labels.push_back(r.calls[i - 1] + " | " + r.calls[i].substr(r.calls[i].rfind(' ') + 1));
  // (z - cbmin) / (cbmax - cbmin) over z -1 .. 2.
  EXPECT_EQ(labels, (std::vector<std::string>{"gray 0 | -1", "gray 0.333333 | 0", "gray 0.666667 | 1", "gray 1 | 2"}));
}

}  // namespace

namespace {

// The way back from Hex: 2d31 becomes "-1". The "-" that stands for an empty text has no pair of
// digits and so comes back empty.
std::string Unhex(std::string const& hex) {
  std::string out;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) out += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
  return out;
}

// Divides terminal units down to the pixels of the PNG and the units of the PDF page: an x of 6400
// is 320 across. The y axis has to be turned over as well, because the terminal counts from the
// bottom.
constexpr double kUnitsPerPixel = 20.0;

// One splot page on the cairo terminal over `cr`, and what the frame oracle
// needs of it: the box, the layout's projection and the settings.
struct CairoPage {
  // The text for the oracle, a "page" line and then one case.
  std::string input;
  // Kept from the terminal for the comparison: the height turns y over, and the character size is
  // the tolerance and the size of the area searched.
  int ymax = 0, h_char = 0, v_char = 0;
};

// Plots the lines on the cairo context and copies what the oracle needs out of the engine's
// globals. The reading is done in the callback, so nothing after RunOnCairo depends on the
// terminal or the layout still being there.
CairoPage DrawCairoPage(cairo_t* cr, std::vector<std::string> const& lines) {
  CairoPage page;
  auto const r = zptest::RunOnCairo(cr, 640, 480, lines, [&] {
    using namespace zplot;
    std::ostringstream line;
    line.precision(17);
    axis const& x = axis_array[FIRST_X_AXIS];
    axis const& y = axis_array[FIRST_Y_AXIS];
    axis const& z = axis_array[FIRST_Z_AXIS];
    // Nineteen numbers for the box and the terminal and then six for scales and centres, which the
    // oracle takes by position. The line also switches the oracle to giving bare anchors with
    // their justification, instead of shifting a text by its length in fixed-width characters, as
    // the terminal here justifies by its own font.
    line << "page " << x.min << ' ' << x.max << ' ' << y.min << ' ' << y.max << ' ' << z.min << ' ' << z.max << ' '
         << floor_z << ' ' << ceiling_z << ' ' << base_z << ' ' << xscaler << ' ' << yscaler << ' ' << xmiddle << ' '
         << ymiddle << ' ' << term->h_char << ' ' << term->v_char << ' ' << term->h_tic << ' ' << term->v_tic << ' '
         << term->xmax << ' ' << term->ymax << ' ' << xscale3d << ' ' << yscale3d << ' ' << zscale3d << ' '
         << xcenter3d << ' ' << ycenter3d << ' ' << zcenter3d << '\n';
    page.input = line.str() + Describe({surface_rot_x, surface_rot_z, surface_scale}, GRIDPART_ALL, BOXLAYER_BACK);
    page.ymax = static_cast<int>(term->ymax);
    page.h_char = static_cast<int>(term->h_char);
    page.v_char = static_cast<int>(term->v_char);
  });
  // An ASSERT would not compile in a function that returns a value, so a failed plot is reported
  // here and the page is still returned.
  EXPECT_TRUE(r.ok) << r.diagnostics;
  return page;
}

// Where a text is tied to the page, in terminal units from the bottom. In hor, 0 ties the left end
// of the text to x, 1 its middle and 2 its right end.
struct Anchor {
  std::string text;  // without leading blanks
  int x, y, hor;
};

// The texts the oracle anchors on the page, in terminal units.
std::vector<Anchor> OracleAnchors(std::string const& python, std::string const& dir, std::string const& input) {
  std::ofstream(dir + "/oracle.py") << zptest::kNumpyViewRotations << kOracle;
  std::ofstream(dir + "/page.txt") << input;
  auto const oracle = zrtest::Run(python + " " + dir + "/oracle.py " + dir + "/page.txt");
  EXPECT_EQ(oracle.status, 0) << oracle.output;
  std::vector<Anchor> out;
  std::istringstream lines(oracle.output);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream f(line);
    std::string kind, hex;
    Anchor a{};
    f >> kind >> a.x >> a.y >> hex >> a.hor;
    // The oracle prints the lines of the frame and "end" too, and these are passed over. The
    // anchor holds just the texts.
    if (kind != "text") continue;
    a.text = Unhex(hex);
    // The words found in a PDF have no leading blanks, so the anchors must not have them either.
    // For a text of blanks alone the search gives npos, and the erase then empties it.
    a.text.erase(0, a.text.find_first_not_of(' '));
    out.push_back(a);
  }
  return out;
}

// Tic labels and axis labels of whole splot pages on the cairo terminal over
// a PDF surface: pdftotext finds each where the frame's formulas, worked out
// by numpy from the page's own view and layout, anchor it.
TEST(Graph3dBoxPages, PdfLabelsWhereTheFormulasAnchorThem) {
  ZR_REQUIRE_TOOL("pdftotext");
  std::string const python = zptest::PythonWith("numpy");
  ASSERT_FALSE(python.empty()) << "python3 with numpy is missing";
  std::string const dir = zrtest::TempDir();
  // The rotations 30, 120, 210 and 300 fall in the four quadrants, and the tilt of 120 looks at
  // the box from below.
  for (char const* view : {"60,30", "60,210", "120,120", "75,300"}) {
    LT::LPDF_DC dc(640, 480);
    CairoPage const page = DrawCairoPage(
        dc.get_Target(),
        {"unset key", "set xrange [-2:4]", "set yrange [-1:3]", "set zrange [-1:2]", "set isosamples 5",
         "set samples 5", "set xtics -1,1", "set ytics 0,1", "set ztics 1", "set xlabel 'Across'",
         "set ylabel 'Along'", "set zlabel 'Height'", std::string("set view ") + view, "splot x*y/8"});
    // A PDF is complete only once its surface is finished, so this must come before the data is
    // taken.
    dc.Finish();
    std::string const pdf = dir + "/page.pdf";
    zrtest::WriteFile(pdf, std::string(dc.get_Data().begin(), dc.get_Data().end()));
    auto const words = zptest::PdfWords(pdf);
    // A label may lie one character off in each direction, since the font's real extents differ
    // from the terminal's nominal character box.
    double const h = page.h_char / kUnitsPerPixel, v = page.v_char / kUnitsPerPixel;
    std::vector<Anchor> const anchors = OracleAnchors(python, dir, page.input);
    for (Anchor const& a : anchors) {
      // Words in the PDF are measured from the top of the page, so y is turned over: an anchor at
      // the full height ymax lands at 0.
      double const px = a.x / kUnitsPerPixel, py = (page.ymax - a.y) / kUnitsPerPixel;
      bool found = false;
      // The same text can stand on several axes, as "1" does on x, y and z. Any one of these words
      // close enough to the anchor will do.
      auto const [from, to] = words.equal_range(a.text);
      for (auto w = from; w != to; ++w) {
        // Compares the side of the word that the anchor holds: the left edge for 0, the right edge
        // for 2 and the middle for 1.
        double const wx = a.hor == 0 ? w->second.x1 : a.hor == 2 ? w->second.x2 : w->second.cx();
        if (std::fabs(wx - px) <= h && std::fabs(w->second.cy() - py) <= v) found = true;
      }
      EXPECT_TRUE(found) << "view " << view << ": '" << a.text << "' anchored at (" << px << ", " << py
                         << ") justified " << a.hor;
    }
    // Six x, four y and four z tic labels (no two at the corner x and y
    // share, where they would run together) and the three axis labels.
    EXPECT_EQ(anchors.size(), 17u) << view;
  }
}

// The pixels of a region as (r, g, b) in 0..255, read by ImageMagick.
std::vector<std::vector<int>> Pixels(std::string const& png, int x, int y, int w, int h) {
  auto const out = zrtest::Run("convert '" + png + "' -crop " + std::to_string(w) + "x" + std::to_string(h) + "+" +
                               std::to_string(x) + "+" + std::to_string(y) + " -depth 8 txt:-");
  EXPECT_EQ(out.status, 0) << out.output;
  std::vector<std::vector<int>> pixels;
  std::istringstream lines(out.output);
  for (std::string line; std::getline(lines, line);) {
    // A pixel line reads like "0,0: (255,255,255) ...". The heading line has no ": (" in it and is
    // left out, as is any line that does not give three numbers.
    std::size_t const open = line.find(": (");
    int r = 0, g = 0, b = 0;
    if (open != std::string::npos && std::sscanf(line.c_str() + open, ": (%d,%d,%d", &r, &g, &b) == 3)
      pixels.push_back({r, g, b});
  }
  return pixels;
}

// A z tic label coloured "palette z" is drawn in the palette colour of its
// own z (default formulas sqrt, cube, sine over the cb range): over white,
// every glyph pixel is that colour blended with white, so its distance from
// white points the way the colour's does.
TEST(Graph3dBoxPages, PngPaletteZTicLabelsInTheirZsColour) {
  ZR_REQUIRE_TOOL("convert");
  std::string const python = zptest::PythonWith("numpy");
  ASSERT_FALSE(python.empty()) << "python3 with numpy is missing";
  std::string const dir = zrtest::TempDir();
  LT::LCairoDC dc(640, 480);
  cairo_t* cr = dc.get_Target();
  // The comparison measures distances from white, so the background has to be white before
  // anything is drawn.
  zptest::PaintWhite(cr);
  // Key, colour box, surface and the other tics are switched off to leave little but the z labels
  // near the pixels examined. The cb range equals the z range, so the palette position of a label
  // follows from its own number.
  CairoPage const page = DrawCairoPage(
      cr, {"unset key", "unset colorbox", "unset surface", "set xrange [-2:4]", "set yrange [-1:3]",
           "set zrange [-1:2]", "set cbrange [-1:2]", "unset xtics", "unset ytics", "set ztics 1",
           "set ztics textcolor palette z", "set zlabel 'H' textcolor palette cb 2", "splot x*y/8"});
  std::string const png = dir + "/page.png";
  zptest::SavePng(dc, png);

  // The character size in whole pixels, with one added so that the truncated division does not
  // make the search area too small.
  int const h = page.h_char / 20 + 1, v = page.v_char / 20 + 1;
  std::vector<Anchor> const anchors = OracleAnchors(python, dir, page.input);
  std::size_t tics = 0;
  for (Anchor const& a : anchors) {
    // The z label "H" is centred, so this test leaves it out although it is coloured as well.
    if (a.hor != 2) continue;  // the z tic labels: right-justified
    ++tics;
    double const z = std::stod(a.text);
    // The label's number gives its place in the palette: z = 0 over -1 to 2 is 1/3. The expected
    // colour is worked out by a script apart from the engine.
    std::vector<int> const rgb =
        zptest::IntsOf(zptest::DefaultPaletteRgb({(z - kZ0) / (kZ1 - kZ0)}, dir + "/palette.py"));
    ASSERT_EQ(rgb.size(), 3u);
    // The direction from white to the wanted colour. Blending with white shortens it but does not
    // turn it: (255, 255, 0) mixed half with white is about (255, 255, 128), and both differ from
    // white in blue alone.
    double const want[3] = {255.0 - rgb[0], 255.0 - rgb[1], 255.0 - rgb[2]};
    int const px = static_cast<int>(a.x / kUnitsPerPixel), py = static_cast<int>((page.ymax - a.y) / kUnitsPerPixel);
    double best = 0, cosine = 0;
    // The text ends at the anchor, so the area reaches four characters to the left and two pixels
    // to the right of it, and one character height up and down.
    for (auto const& p : Pixels(png, px - 4 * h, py - v, 4 * h + 2, 2 * v)) {
      double const d[3] = {255.0 - p[0], 255.0 - p[1], 255.0 - p[2]};
      double const len = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
      // Keeps the pixel farthest from white, where the glyph covers most and rounding disturbs the
      // direction least. White pixels have length 0 and are skipped here, which also keeps the
      // division by len below away from zero.
      if (len <= best) continue;
      best = len;
      double const wl = std::sqrt(want[0] * want[0] + want[1] * want[1] + want[2] * want[2]);
      cosine = (d[0] * want[0] + d[1] * want[1] + d[2] * want[2]) / (len * wl);
    }
    // If no label was drawn there, best stays at 0 and this fails. The limit of 100, out of about
    // 441 from white to black, also turns away the faintest smoothed edges.
    EXPECT_GT(best, 100) << "label " << a.text << " drawn near (" << px << ", " << py << ")";
    EXPECT_GT(cosine, 0.98) << "label " << a.text << " in the palette colour of z " << z;
  }
  // One label each at -1, 0, 1 and 2. Without the count the test would pass if the oracle gave no
  // z tic labels at all.
  EXPECT_EQ(tics, 4u);
}

// The rows of a dumb page without the form feed, the blank rows around it
// and the blanks at the ends of rows.
std::string PageText(std::string const& page) {
  // Trims a page to its drawing, so that the expected texts need not repeat the margins. Blank
  // rows inside the drawing are kept.
  std::vector<std::string> rows;
  std::istringstream in(page);
  for (std::string row; std::getline(in, row);) {
    if (!row.empty() && row.front() == '\f') row.erase(0, 1);
    // For a row of blanks alone the search gives npos, and npos + 1 is 0, so the row becomes empty
    // and can be dropped at either end of the page.
    row.erase(row.find_last_not_of(' ') + 1);
    rows.push_back(row);
  }
  while (!rows.empty() && rows.back().empty()) rows.pop_back();
  std::size_t first = 0;
  while (first < rows.size() && rows[first].empty()) ++first;
  std::string out;
  for (std::size_t i = first; i < rows.size(); ++i) out += rows[i] + "\n";
  return out;
}

// Whole splot pages on the dumb terminal, checked by eye once: the box of
// border 31 with the corner spans where the surface leaves the base plane,
// the wire box of 4095 and the map view's outline.
TEST(Graph3dBoxPages, DumbPagesShowTheBox) {
  // The settings that are added to the common ones, and the page as PageText leaves it: no blanks
  // at the ends of rows and a newline after each.
  struct Case {
    std::vector<std::string> lines;
    std::string page;
  };
  std::vector<Case> const cases = {
      // Border 31 over z = x y on [0:1]^2, base plane at -0.5: the base, the
      // z axis at (0, 0) whole, and at the other corners the span from the
      // base plane up to the surface (to 1 at (1, 1), to 0 at the others).
      {{"splot x*y"},
       "                                        ***\n"
       "                                    **** *|\n"
       "        +                      *****    * |\n"
       "        |                  ****       **  |\n"
       "        |            + ****          *    |\n"
       "        |          ****             *     |\n"
       "        |       ***  |             *      |\n"
       "        |   ****     |            *       |\n"
       "        +***       --+-----     **        |\n"
       "       *****************   ----*-----     |\n"
       "           ----         *****+*     ------+\n"
       "        +---------------     *  ----\n"
       "                        -----|--\n"
       "                             +\n"},
      // All twelve edges: the wire box.
      {{"set border 4095", "splot x*y"},
       "                    -+-----\n"
       "                 --- |     ----------\n"
       "             ----    |               ---***\n"
       "          ---        |            --**** *|\n"
       "        +------------|--       *****    * |\n"
       "        |            |  ---****       **  |\n"
       "        |            + ****  +       *    |\n"
       "        |          ****      |      *     |\n"
       "        |       ***          |     *      +\n"
       "        |   ****             |    *\n"
       "        +***       --+-----  |  **\n"
       "       *****************   ----*-----\n"
       "           ----         *****+*     ------+\n"
       "        +---------------     *  ----\n"
       "                        ----- --\n"
       "                             +\n"},
      // Seen from below.
      {{"set border 4095", "set view 120,30", "splot x*y"},
       "                        -----+-\n"
       "              ----------     | ---\n"
       "        +-----               |    ----\n"
       "        |    ----            |        ---\n"
       "        |        ---       -------------***\n"
       "        |           - -----  |      ***** |\n"
       "        |            +       +  *******   |\n"
       "        |            |  ********  **      |\n"
       "        +    ***********       ***        |\n"
       "       ******        |       **           |\n"
       "            ****     |  ---**+--          +\n"
       "              --***--|--***     ----\n"
       "        +------    * +**            ----\n"
       "               ---- **     ---------------+\n"
       "                   -- -----\n"
       "                     +\n"},
      // The map view: the outline, the tics inward and mirrored, the labels.
      {{"set view map", "unset surface", "set xtics 0.5", "set ytics 0.5", "splot x*y"},
       "       1 +-------------------------------+\n"
       "         |               |               |\n"
       "         |               +               |\n"
       "         |                               |\n"
       "         |                               |\n"
       "     0.5 |-+                           +-|\n"
       "         |                               |\n"
       "         |                               |\n"
       "         |               +               |\n"
       "         |               |               |\n"
       "       0 +-------------------------------+\n"
       "         0              0.5              1\n"},
      // Only contours on the base: no vertical or top edge.
      {{"unset surface", "set contour", "set border 4095", "splot x*y"},
       "                   --+---&-  @\n"
       "               ----       &&--@--%%--$$\n"
       "           ----             && @@  %%--$--+\n"
       "        +---------------      &&-@-- %\n"
       "                        ----- --& @\n"
       "                             +\n"},
  };
  for (Case const& c : cases) {
    // With two samples each way the surface is just its four corner points. The common lines run
    // first, so a case can bring back what they switch off, as the map view does with its tics.
    std::vector<std::string> lines = {"set terminal dumb size 50,20", "unset key", "unset tics", "set isosamples 2",
                                      "set samples 2", "set xrange [0:1]", "set yrange [0:1]"};
    lines.insert(lines.end(), c.lines.begin(), c.lines.end());
    // As a chart script runs: its end puts the start-up terminal back.
    zplot::engine_session session;
    session.fresh_state();
    zplot::run_result const r = session.run_script(lines);
    ASSERT_TRUE(r.ok) << r.diagnostics;
    EXPECT_EQ(PageText(r.output), c.page) << c.lines.back();
  }
}

}  // namespace

namespace {

// Frames of odd views and settings on the dumb terminal: a page or a clear
// error, never a crash (the sanitizers watch).
TEST(Graph3dBoxPages, OddViewsAndSettingsDrawOrFailCleanly) {
  // Extremes of view and setting: tilts of 0, 90 and 180, a rotation just short of a full turn,
  // tics a hundred times their size, ranges of 1e300, a base plane at 1e308 and a label offset of
  // 1e9. The pages themselves are not compared.
  std::vector<std::vector<std::string>> const scripts = {
      {"set view 0,0", "set border 4095", "set grid xtics ytics ztics", "splot x*y"},
      {"set view 90,90", "set border 4095", "set xtics axis mirror", "set ytics axis mirror", "set ztics axis mirror",
       "set zeroaxis", "set zzeroaxis", "splot x*y"},
      {"set view 180,359.9", "set tics out", "set mxtics 5", "set mytics 5", "set mztics 5", "splot x*y"},
      {"set hidden3d", "set border 4095", "set grid", "set xlabel 'x'", "set zlabel 'z'", "splot x*y"},
      {"set view map", "set grid front", "set xtics rotate by 45", "set ylabel 'y' rotate", "set ytics axis",
       "splot x*y"},
      {"set view map", "set border 0", "set ticscale 100", "splot x*y"},
      {"set logscale z", "set zrange [0.001:1000]", "set ztics", "splot x*y + 2"},
      {"set xrange [-1e300:1e300]", "set yrange [-1e300:1e300]", "splot 1"},
      {"set xyplane at 1e308", "set border 4095", "splot x*y"},
      {"set view 60,30,10,10", "set border 4095", "set xlabel 'far' offset 1e9,1e9", "splot x*y"},
  };
  for (auto const& lines : scripts) {
    std::vector<std::string> all = {"set terminal dumb size 60,24", "set isosamples 3", "set samples 3"};
    all.insert(all.end(), lines.begin(), lines.end());
    // A session of its own for each script, so that one that stops with an error cannot affect
    // those after it.
    zplot::engine_session session;
    session.fresh_state();
    zplot::run_result const r = session.run_script(all);
    // Either outcome is accepted, but a script that fails has to say why: a failure with an empty
    // error text counts against it.
    EXPECT_TRUE(r.ok || !r.error.empty()) << lines.back();
  }
}

}  // namespace
