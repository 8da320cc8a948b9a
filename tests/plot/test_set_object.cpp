// Objects of "set object": tags, each type's options, the shared options,
// relative coordinates, open polygons and the failing forms.
#include <gtest/gtest.h>

#include <string>

#include "PlotTestSupport.h"
#include "plot/language/set_object.h"

namespace {

using zptest::ErrorOf;
using zptest::RunScript;


// The next pointer is saved first, because first_object must not be read through once free_object
// has had it.
void Clear() {
  while (zplot::first_object) {
    zplot::t_object* const next = zplot::first_object->next;
    zplot::free_object(zplot::first_object);
    zplot::first_object = next;
  }
}

zplot::t_object const* Object(int tag) {
  for (zplot::t_object const* o = zplot::first_object; o; o = o->next)
    if (o->tag == tag) return o;
  return nullptr;
}

// Writes "tag:type " for each object in list order, so one comparison checks tags, types and
// sorting. The expected strings therefore end in a space.
std::string Tags() {
  std::string out;
  for (zplot::t_object const* o = zplot::first_object; o; o = o->next)
    out += std::to_string(o->tag) + ":" + std::to_string(o->object_type) + " ";
  return out;
}

TEST(SetObject, TagsAndTypes) {
  Clear();
  EXPECT_EQ(ErrorOf(RunScript({"set object rect from 0,0 to 1,1", "set object 5 circle at 0,0 size 1 arc [0:90]",
                               "set object ellipse at 1,1 size 2,1 angle 30 front", "set object 3 polygon from 0,0 to 1,0 to 0,1 to 0,0"})),
            "ok");
  // The list is kept in tag order, not in order of creation: polygon 3 lands between 1 and 5. The
  // untagged ellipse comes after tag 5 and gets 6, not the free 2.
  EXPECT_EQ(Tags(), "1:1 3:4 5:2 6:3 ");
  zplot::t_object const* const rect = Object(1);
  EXPECT_EQ(rect->lp_properties.l_type, -7);
  EXPECT_EQ(rect->fillstyle.fillstyle, zplot::FS_DEFAULT);
  EXPECT_EQ(rect->tr.x, 1);
  zplot::t_object const* const circle = Object(5);
  EXPECT_EQ(circle->arc_end, 90);
  EXPECT_EQ(circle->extent.x, 1);
  EXPECT_EQ(Object(6)->orientation, 30);
  EXPECT_EQ(Object(6)->layer, 1);
  // The last point repeats the first, so the polygon is already closed and keeps the four vertices
  // typed.
  EXPECT_EQ(Object(3)->vertices, 4);
  // Editing without a type keeps the object; another type re-makes it in place.
  EXPECT_EQ(ErrorOf(RunScript({"set object 5 fc rgb 'red' lw 3 behind", "set object 3 circle at 2,2"})), "ok");
  EXPECT_EQ(Object(5)->lp_properties.pm3d_color.lt, 0xFF0000);
  EXPECT_EQ(Object(5)->lp_properties.l_width, 3);
  EXPECT_EQ(Object(5)->layer, -1);
  EXPECT_EQ(Object(3)->object_type, zplot::OBJ_CIRCLE);
  // Turning the polygon into a circle must drop its vertex count as well as its type, while tag 3
  // keeps its place in the list.
  EXPECT_EQ(Object(3)->vertices, 0);
  EXPECT_EQ(Tags(), "1:1 3:2 5:2 6:3 ");
  Clear();
}

TEST(SetObject, FailingForms) {
  Clear();
  struct Case {
    std::string line, message;
  };
  Case const cases[] = {
      {"set object 5 circle arc [0:2000]", "Angle out of range"},
      {"set object 5 circle arc 0:20", "Expecting arc [<begin>:<end>]"},
      {"set object 1 rect from 0,0 rto 1,graph 1", "relative coordinates must match in type"},
      {"set object 1 rect at 0,0 from 1,1 to 2,2", "Inconsistent options"},
      {"set object 1 rect from 0,0", "Expecting to or rto"},
      {"set object 1 fc rgb 'red' fc rgb 'blue'", "Unrecognized or duplicate option"},
      {"set object 1 rect fs solid fs empty", "Unrecognized or duplicate option"},
      {"set object 9 fillstyle solid", "unknown object"},
      {"set object 0 rect", "tag must be > zero"},
      {"set object 2 polygon to 1,1", "Unrecognized polygon syntax"},
      {"set object 2 rect nonsense", "Unrecognized or duplicate option"},
      {"set style rectangle default", "Invalid command - did you mean 'unset style rectangle'?"},
  };
  // The list is not cleared between cases, so an object left by one is there for the next and the
  // order of the rows can matter.
  for (Case const& c : cases) EXPECT_EQ(ErrorOf(RunScript({c.line})), c.message) << c.line;
  Clear();
}

TEST(SetObject, OpenPolygonIsClosed) {
  Clear();
  auto const r = RunScript({"set object 2 polygon from 0,0 to 1,0 rto 0,1"});
  EXPECT_TRUE(r.ok) << r.diagnostics;
  // The missing closing point is only a warning: the text reaches the diagnostics while the run
  // still counts as ok.
  EXPECT_EQ(r.diagnostics, "Polygon is not closed - adding extra vertex\n");
  zplot::t_object const* const p = Object(2);
  // An assertion that stops the test, because the reads of vertex[2] and vertex[3] below need four
  // vertices.
  ASSERT_EQ(p->vertices, 4);
  // 'rto 0,1' is added to the previous vertex 1,0 and gives 1,1. The added fourth vertex then
  // repeats the start 0,0.
  EXPECT_EQ(p->vertex[2].x, 1);
  EXPECT_EQ(p->vertex[2].y, 1);
  EXPECT_EQ(p->vertex[3].x, 0);
  EXPECT_EQ(p->vertex[3].y, 0);
  EXPECT_EQ(ErrorOf(RunScript({"set style rectangle fc rgb 'blue' fs solid 0.5 lw 2"})), "ok");
  // The density is stored in percent, so 'solid 0.5' becomes 50.
  EXPECT_EQ(zplot::default_rectangle.fillstyle.filldensity, 50);
  EXPECT_EQ(zplot::default_rectangle.lp_properties.l_width, 2);
  Clear();
}

}  // namespace
