/*
 * Parses "set object" and keeps the objects in a linked list with ascending tags. set_object works
 * out the tag and type, then set_obj finds or makes the object and applies the options, trying
 * those of the object's own type before the shared style options. Tag -2 points the same parser at
 * default_rectangle instead of the list. Options are written into the object as they are read, so
 * an error further on leaves the earlier ones in force.
 */
#include "plot/language/set_object.h"

#include <climits>
#include <cmath>
#include <cstdlib>
#include <new>

#include "plot/language/alloc.h"
#include "plot/language/error.h"
#include "plot/language/parse.h"
#include "plot/language/reset_steps.h"
#include "plot/language/scanner.h"
#include "plot/language/set_styles.h"
#include "plot/language/streams.h"
#include "plot/language/unset.h"
#include "plot/language/util.h"

namespace zplot {

namespace {

t_object Template(int type) {
  t_object o;
  o.object_type = type;
  o.fillstyle.fillstyle = FS_SOLID;
  o.fillstyle.filldensity = 100;
  o.fillstyle.border_color.type = TC_LT;
  o.fillstyle.border_color.lt = -2;
  o.lp_properties.l_width = 1.0;
  o.lp_properties.l_type = type == OBJ_RECTANGLE ? LT_BACKGROUND : -2;
  if (type == OBJ_CIRCLE) {
    // A circle given no size keeps this radius, 0.02 in graph coordinates.
    o.kind = 1;
    o.extent.scalex = graph;
    o.extent.x = 0.02;
  }
  return o;
}

[[noreturn]] void Unrecognized() { int_error(c_token, "Unrecognized or duplicate option"); }

// Turns an "rto" offset into a point: base 1,2 with offset 3,4 gives 4,6. The x and y systems must
// match, as adding numbers from different ones would mean nothing.
void RelativeTo(position const& base, position* offset) {
  if (offset->scalex != base.scalex || offset->scaley != base.scaley)
    int_error(c_token, "relative coordinates must match in type");
  offset->x += base.x;
  offset->y += base.y;
  offset->z += base.z;
}

// p must not refer into o->vertex, since the reallocation may move the array before p is read;
// set_obj copies the first vertex for this reason.
void AppendVertex(t_object* o, position const& p) {
  o->vertex = static_cast<position*>(
      gp_realloc_array(o->vertex, static_cast<std::size_t>(o->vertices) + 1, sizeof(position), "polygon vertex"));
  o->vertex[o->vertices++] = p;
}

// Leaves a null pointer and a zero count together, so that AppendVertex can start over and a
// second call frees nothing.
void FreeVertices(t_object* o) {
  std::free(o->vertex);
  o->vertex = nullptr;
  o->vertices = 0;
}

double Angle() {
  double const a = real_expression();
  // Written as a negated test so that NaN is refused along with values beyond 1000 either way.
  if (!(std::fabs(a) <= 1000)) int_error(c_token, "Angle out of range");
  return a;
}

bool IsCentre() { return equals(c_token, "at") || almost_equals(c_token, "cen$ter"); }

// One option of the object's own type; false when the token is none.
bool TypeOption(t_object* o, bool* corners, bool* centred, bool* from_seen) {
  // On false the cursor has not moved, so set_obj can try the shared options on the same token.
  switch (o->object_type) {
    case OBJ_RECTANGLE:
      if (equals(c_token, "from")) {
        ++c_token;
        get_position(&o->bl);
        if (equals(c_token, "to")) {
          ++c_token;
          get_position(&o->tr);
        } else if (equals(c_token, "rto")) {
          ++c_token;
          get_position(&o->tr);
          RelativeTo(o->bl, &o->tr);
        } else {
          int_error(c_token, "Expecting to or rto");
        }
        o->kind = 0;
        *corners = true;
        return true;
      }
      if (IsCentre() || equals(c_token, "size")) {
        // Saved before the cursor moves, because IsCentre looks at the current token.
        bool const centre = IsCentre();
        ++c_token;
        get_position(centre ? &o->center : &o->extent);
        o->kind = 1;
        *centred = true;
        return true;
      }
      return false;
    case OBJ_CIRCLE:
      if (IsCentre() || equals(c_token, "size") || equals(c_token, "radius")) {
        bool const centre = IsCentre();
        ++c_token;
        get_position(centre ? &o->center : &o->extent);
        return true;
      }
      if (equals(c_token, "arc")) {
        ++c_token;
        if (!equals(c_token, "[")) int_error(c_token, "Expecting arc [<begin>:<end>]");
        ++c_token;
        o->arc_begin = Angle();
        if (!equals(c_token, ":")) int_error(c_token, "Expecting arc [<begin>:<end>]");
        ++c_token;
        o->arc_end = Angle();
        if (!equals(c_token, "]")) int_error(c_token, "Expecting arc [<begin>:<end>]");
        ++c_token;
        return true;
      }
      return false;
    case OBJ_ELLIPSE:
      if (IsCentre() || equals(c_token, "size")) {
        bool const centre = IsCentre();
        ++c_token;
        get_position(centre ? &o->center : &o->extent);
        return true;
      }
      if (equals(c_token, "angle")) {
        ++c_token;
        o->orientation = real_expression();
        return true;
      }
      return false;
    case OBJ_POLYGON:
      if (equals(c_token, "from")) {
        ++c_token;
        // A "from" starts the outline afresh, dropping the vertices of an earlier command.
        FreeVertices(o);
        position p;
        get_position(&p);
        AppendVertex(o, p);
        *from_seen = true;
        return true;
      }
      if (equals(c_token, "to") || equals(c_token, "rto")) {
        if (!*from_seen) {
          FreeVertices(o);
          int_error(c_token, "Unrecognized polygon syntax");
        }
        bool const relative = equals(c_token, "rto");
        ++c_token;
        position p;
        get_position(&p);
        // from_seen guarantees at least one vertex here. Each step counts from the vertex before
        // it: from 0,0 rto 1,0 rto 0,1 gives 0,0 then 1,0 then 1,1.
        if (relative) RelativeTo(o->vertex[o->vertices - 1], &p);
        AppendVertex(o, p);
        return true;
      }
      return false;
    default: return false;
  }
}

bool SamePoint(position const& a, position const& b) {
  return a.x == b.x && a.y == b.y && a.z == b.z && a.scalex == b.scalex && a.scaley == b.scaley;
}

// The object of `tag`: an existing one of the type, re-made for another
// type, or a new one in tag order.
t_object* ObjectFor(int tag, int type, bool* made) {
  t_object** link = &first_object;
  if (tag == -1) {
    long long last = 0;
    // A new object goes after the last tag and gaps are not filled: tags 1 and 5 give 6.
    for (; *link; link = &(*link)->next) last = (*link)->tag;
    if (last >= INT_MAX) int_error(c_token, "tag must be > zero");
    tag = static_cast<int>(last + 1);
  } else {
    while (*link && (*link)->tag < tag) link = &(*link)->next;
    if (*link && (*link)->tag == tag) {
      if ((*link)->object_type == type) return *link;
      // Re-made in the same memory. new_object overwrites the whole record, next included, so the
      // link is saved and put back.
      t_object* const next = (*link)->next;
      new_object(tag, type, *link);
      (*link)->next = next;
      *made = true;
      return *link;
    }
  }
  t_object* const o = new_object(tag, type, nullptr);
  o->next = *link;
  *link = o;
  *made = true;
  return o;
}

// The object type the word at the cursor names; 0 for none.
int TypeWord() {
  if (almost_equals(c_token, "rect$angle")) return OBJ_RECTANGLE;
  if (equals(c_token, "ellipse")) return OBJ_ELLIPSE;
  if (equals(c_token, "circle")) return OBJ_CIRCLE;
  if (almost_equals(c_token, "poly$gon")) return OBJ_POLYGON;
  return 0;
}

}  // namespace

t_object* first_object = nullptr;
namespace {

t_object DefaultRectangle() {
  t_object o = Template(OBJ_RECTANGLE);
  o.lp_properties.pointflag = 1;
  o.lp_properties.p_size = 0;
  return o;
}

}  // namespace

t_object default_rectangle = DefaultRectangle();

void reset_object_styles() {
  // Plain assignment loses no vertex array: default_rectangle keeps the rectangle type, and
  // set_obj adds vertices to polygons only.
  default_rectangle = DefaultRectangle();
  restore_default(&default_circle_radius);
}

namespace {

void ResetObjects() {
  while (first_object) delete_object(nullptr, first_object);
  reset_object_styles();
}
reset_step const objects_reset(reset_kind::settings, reset_rank::styles, ResetObjects);

}  // namespace

t_object* new_object(int tag, int type, t_object* old) {
  t_object* o = old;
  if (!o)
    o = new (gp_alloc(sizeof(t_object), "object")) t_object();
  else
    FreeVertices(o);
  *o = Template(type);
  o->tag = tag;
  if (type == OBJ_RECTANGLE) {
    // A new rectangle carries these markers in place of the template's own values, so that it
    // follows default_rectangle.
    o->lp_properties.l_type = LT_DEFAULT;
    o->fillstyle.fillstyle = FS_DEFAULT;
  }
  return o;
}

void free_object(t_object* object) {
  if (!object) return;
  FreeVertices(object);
  object->~t_object();
  std::free(object);
}

// Expects the cursor on the type word, which is skipped, except for tag -2, where it must already
// be on the first option.
void set_obj(int tag, int type) {
  bool made = false;
  t_object* o = nullptr;
  if (tag >= -1) {
    ++c_token;
    o = ObjectFor(tag, type, &made);
  } else {
    o = &default_rectangle;
  }
  if (END_OF_COMMAND()) return;
  bool corners = false, centred = false, from_seen = false;
  bool set_fill = false, set_color = false, set_lw = false;
  int const vertices_before = o->vertices;
  double lw = 1.0;
  while (!END_OF_COMMAND()) {
    if (TypeOption(o, &corners, &centred, &from_seen)) continue;
    if (equals(c_token, "front") || equals(c_token, "back") || equals(c_token, "behind")) {
      o->layer = equals(c_token, "front") ? 1 : equals(c_token, "back") ? 0 : -1;
      ++c_token;
    } else if (almost_equals(c_token, "def$ault")) {
      // The rectangle style is what "default" refers to, so it cannot be set to follow itself.
      if (tag == -2) int_error(c_token, "Invalid command - did you mean 'unset style rectangle'?");
      o->lp_properties.l_type = LT_DEFAULT;
      o->fillstyle.fillstyle = FS_DEFAULT;
      // "default" counts as both fill and colour, so a later "fs" or "fc" is refused as a
      // duplicate.
      set_fill = set_color = true;
      ++c_token;
    } else if (equals(c_token, "fs") || almost_equals(c_token, "fill$style")) {
      if (set_fill) Unrecognized();
      set_fill = true;
      // "fillstyle default" is the fill alone; "default" by itself also
      // takes the colour, so a saved object with its own colour reads back.
      if (almost_equals(c_token + 1, "def$ault")) {
        o->fillstyle.fillstyle = FS_DEFAULT;
        c_token += 2;
        continue;
      }
      // An existing object is edited from its own fill. A new one starts from default_rectangle or
      // default_fillstyle, as a new rectangle's own fill is only the FS_DEFAULT marker.
      fill_style_type const& start =
          !made ? o->fillstyle : type == OBJ_RECTANGLE ? default_rectangle.fillstyle : default_fillstyle;
      // Copied, because start may refer to the very fill that parse_fillstyle writes.
      fill_style_type const from = start;
      parse_fillstyle(&o->fillstyle, from.fillstyle, from.filldensity, from.fillpattern, from.border_color);
    } else if (equals(c_token, "fc") || almost_equals(c_token, "fillc$olor")) {
      if (set_color) Unrecognized();
      set_color = true;
      o->lp_properties.use_palette = true;
      o->lp_properties.l_type = -2;
      parse_colorspec(&o->lp_properties.pm3d_color, TC_FRAC);
      if (o->lp_properties.pm3d_color.type == TC_DEFAULT) o->lp_properties.l_type = LT_DEFAULT;
      // "lt -3" is the background, which the start-up rectangle holds as a
      // line type: kept in that form, a saved default loads back as itself.
      if (o->lp_properties.pm3d_color.type == TC_LT && o->lp_properties.pm3d_color.lt == LT_BACKGROUND) {
        o->lp_properties.use_palette = false;
        o->lp_properties.l_type = LT_BACKGROUND;
      }
    } else if (equals(c_token, "lw") || almost_equals(c_token, "linew$idth")) {
      if (set_lw) Unrecognized();
      set_lw = true;
      ++c_token;
      lw = real_expression();
    } else {
      Unrecognized();
    }
  }
  if (set_lw) o->lp_properties.l_width = lw;
  // A new polygon from 0,0 to 1,0 to 1,1 ends away from its start, so a fourth vertex 0,0 is
  // added.
  if (o->object_type == OBJ_POLYGON && o->vertices > vertices_before && o->vertices > 0 &&
      !SamePoint(o->vertex[o->vertices - 1], o->vertex[0])) {
    diag_puts("Polygon is not closed - adding extra vertex\n");
    position const first = o->vertex[0];
    AppendVertex(o, first);
  }
  // The corner and centre forms each set kind, so with both the last would win; the mix is refused
  // once all options are read.
  if (corners && centred) int_error(NO_CARET, "Inconsistent options");
}

// Takes three forms: a type word alone makes a new object through tag -1, a number with a type
// word gives both, and a number alone takes the type from the object already in the list.
void set_object() {
  ++c_token;
  int type = TypeWord();
  int tag = -1;
  if (!type) {
    tag = int_expression();
    if (tag <= 0) int_error(c_token, "tag must be > zero");
    type = TypeWord();
  }
  if (!type) {
    t_object const* o = first_object;
    while (o && o->tag != tag) o = o->next;
    if (!o) int_error(c_token, "unknown object");
    // set_obj skips one token as the type word; there is none here, so the cursor steps back to
    // make up for it.
    --c_token;
    type = o->object_type;
  }
  set_obj(tag, type);
}

}  // namespace zplot
