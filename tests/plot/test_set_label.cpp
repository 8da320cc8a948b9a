// Labels, the title, the axis labels and the time stamp.
#include <gtest/gtest.h>

#include <string>

#include "PlotTestSupport.h"
#include "plot/language/set_label.h"
#include "plot/render/axis.h"

namespace {

using zptest::ErrorOf;
using zptest::RunScript;


// Detaches labels from the head until the list is empty. The next pointer is read before
// free_label gets the node, because the node must not be read afterwards.
void Clear() {
  while (zplot::first_label) {
    zplot::text_label* const next = zplot::first_label->next;
    zplot::free_label(zplot::first_label);
    zplot::first_label = next;
  }
}

// Null when no label has the tag. Text accepts that null, but the checks that read a member
// directly need the label to exist.
zplot::text_label const* Label(int tag) {
  for (zplot::text_label const* l = zplot::first_label; l; l = l->next)
    if (l->tag == tag) return l;
  return nullptr;
}

// Maps both a null label and a null text to "(none)", since building a std::string from a null
// pointer is undefined.
std::string Text(zplot::text_label const* l) { return l && l->text ? l->text : "(none)"; }

TEST(SetLabel, TagsTextsAndOptions) {
  // The first two labels below name no tag and are expected as 1 and 2, which needs an empty list
  // at the start.
  Clear();
  EXPECT_EQ(ErrorOf(RunScript({"set label 'Hello' at 1,2", "set label 'Two'", "set label 3 'x' at graph 0.5,0.5 center front"})),
            "ok");
  EXPECT_EQ(Text(Label(1)), "Hello");
  EXPECT_EQ(Label(1)->place.x, 1);
  EXPECT_EQ(Label(1)->place.y, 2);
  EXPECT_EQ(Text(Label(2)), "Two");
  EXPECT_EQ(Label(3)->pos, zplot::CENTRE);
  EXPECT_EQ(Label(3)->layer, 1);
  EXPECT_EQ(Label(3)->place.scalex, zplot::graph);
  EXPECT_EQ(ErrorOf(RunScript({"set label 0 'x'"})), "tag must be > zero");
  // The second command names tag 1 again with only a text, so the point and the position 0,0 from
  // the first must survive it.
  EXPECT_EQ(ErrorOf(RunScript({"set label 1 at 0,0 point pt 7", "set label 1 'new text'"})), "ok");
  EXPECT_EQ(Label(1)->lp_properties.pointflag, 1);
  // The stored point type is one below the typed one: pt 7 becomes 6.
  EXPECT_EQ(Label(1)->lp_properties.p_type, 6);
  EXPECT_EQ(Text(Label(1)), "new text");
  EXPECT_EQ(Label(1)->place.x, 0);
  // A string after a value starts a new format. In label 5 the 1 fills the first '%g', while the
  // second has no value and stays as typed.
  EXPECT_EQ(ErrorOf(RunScript({"set label 4 'Value %g', 3.5", "set label 5 '%g and ', 1, '%g'"})), "ok");
  EXPECT_EQ(Text(Label(4)), "Value 3.5");
  EXPECT_EQ(Text(Label(5)), "1 and %g");
  EXPECT_EQ(ErrorOf(RunScript({"set label 6 '%g', 'x'"})), "constant expression expected");
  EXPECT_EQ(ErrorOf(RunScript({"set label 6 '%g', 1, 2"})), "string expected");
  EXPECT_EQ(ErrorOf(RunScript({"set label 7 'z' at 1,2,3 tc palette z rotate by 45 font 'Sans,9'"})), "ok");
  // With 'tc palette z' the colour value is the label's z coordinate, the 3 of 1,2,3.
  EXPECT_EQ(Label(7)->textcolor.value, 3);
  EXPECT_EQ(Label(7)->rotate, 45);
  EXPECT_EQ(std::string(Label(7)->font), "Sans,9");
  EXPECT_EQ(ErrorOf(RunScript({"set label 8 font"})), "'fontname,fontsize' expected");
  EXPECT_EQ(ErrorOf(RunScript({"set for [i=10:12] label i 'n' at i,i"})), "ok");
  EXPECT_EQ(Label(11)->place.x, 11);
  Clear();
}

TEST(SetLabel, TitleAxisLabelsAndTimeStamp) {
  EXPECT_EQ(ErrorOf(RunScript({"set xlabel 'Time' offset 0,-1 font 'Sans,10'"})), "ok");
  // x is bound once to the axis's record, so the check after the bare 'set xlabel' sees the text
  // removed without fetching it again.
  zplot::text_label const& x = zplot::axis_label(zplot::FIRST_X_AXIS);
  EXPECT_EQ(Text(&x), "Time");
  EXPECT_EQ(x.offset.y, -1);
  EXPECT_EQ(x.offset.scalex, zplot::character);
  EXPECT_EQ(std::string(x.font), "Sans,10");
  EXPECT_EQ(ErrorOf(RunScript({"set xlabel"})), "ok");
  EXPECT_EQ(Text(&x), "(none)");
  EXPECT_EQ(ErrorOf(RunScript({"set y2label 'Right' 1,2"})), "ok");
  EXPECT_EQ(zplot::axis_label(zplot::SECOND_Y_AXIS).offset.x, 1);
  // The text is stored before the parser stops at 'at', so the title is T in spite of the error.
  EXPECT_EQ(ErrorOf(RunScript({"set title 'T' at 1,1"})), "';' expected");
  EXPECT_EQ(Text(&zplot::title), "T");
  EXPECT_EQ(ErrorOf(RunScript({"set title 'Sales' tc rgb 'red'"})), "ok");
  EXPECT_EQ(zplot::title.textcolor.lt, 0xFF0000);
  EXPECT_EQ(ErrorOf(RunScript({"set timestamp top rotate"})), "ok");
  EXPECT_FALSE(zplot::timelabel_bottom);
  EXPECT_TRUE(zplot::timelabel_rotate);
  EXPECT_EQ(Text(&zplot::timelabel), "%a %b %d %H:%M:%S %Y");
  EXPECT_EQ(ErrorOf(RunScript({"set timestamp '%d' 'Mono' bottom norotate"})), "ok");
  EXPECT_EQ(Text(&zplot::timelabel), "%d");
  EXPECT_EQ(std::string(zplot::timelabel.font), "Mono");
  EXPECT_TRUE(zplot::timelabel_bottom);
}

}  // namespace
