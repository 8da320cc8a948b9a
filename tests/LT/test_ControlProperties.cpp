/*
 * Compares the shared property names, category titles and default values with literal copies of
 * what they must hold. Each of the two main checks keeps its expectations in a table and walks it
 * in one loop, followed by a few checks that do not fit the table. The globals are only read, so
 * neither test depends on the other having run. A name or default that is changed on purpose has
 * to be changed in its row too.
 */
#include <gtest/gtest.h>

#include <string>

#include "LT/zsControlProperties.h"

namespace {

// The name is held by reference, so a row reads the global itself and not a copy made for the
// table.
struct NameRow {
  std::wstring const& global;
  wchar_t const* text;
};

// Every name of the vocabulary as the layouts spell it.
TEST(ControlProperties, EveryNameHasItsLayoutText) {
  // The comparison is exact, so case, underscores and a leading ^ all count. Some texts occur
  // twice under different globals: "orientation", "value" and "data". The last three rows are
  // category titles, not property names.
  NameRow const rows[] = {
      {LT::gProp_Action_Name, L"action"},
      {LT::gProp_AlignH_Name, L"align_horizontal"},
      {LT::gProp_AlignV_Name, L"align_vertical"},
      {LT::gProp_BackColor_Name, L"back_color"},
      {LT::gProp_HBorder_Name, L"^border"},
      {LT::gProp_BorderColor_Name, L"border_color"},
      {LT::gProp_BorderRadius_Name, L"border_radius"},
      {LT::gProp_BorderSize_Name, L"border_size"},
      {LT::gProp_BorderStyle_Name, L"border_style"},
      {LT::gProp_CanGrow_Name, L"can_grow"},
      {LT::gProp_Flat_Name, L"flat"},
      {LT::gProp_Font_Name, L"font"},
      {LT::gProp_FontStyle_Name, L"font_style"},
      {LT::gProp_ForeColor_Name, L"fore_color"},
      {LT::gProp_Group_Name, L"^group"},
      {LT::gProp_Icon_Name, L"icon"},
      {LT::gProp_Indents_Name, L"indents"},
      {LT::gProp_Indent_Bottom_Name, L"bottom"},
      {LT::gProp_Indent_Left_Name, L"left"},
      {LT::gProp_Indent_Right_Name, L"right"},
      {LT::gProp_Indent_Top_Name, L"top"},
      {LT::gProp_Label_Name, L"label"},
      {LT::gProp_ZLevel_Name, L"^level"},
      {LT::gProp_LineInterval_Name, L"lines_interval"},
      {LT::gProp_Link_Name, L"link"},
      {LT::gProp_Locked_Name, L"^lock"},
      {LT::gProp_Name_Name, L"name"},
      {LT::gProp_Picture_Name, L"picture"},
      {LT::gProp_Position_Name, L"position"},
      {LT::gProp_Print_Name, L"print"},
      {LT::gProp_Proportional_Name, L"proportional"},
      {LT::gProp_Query_Name, L"query"},
      {LT::gProp_Scale_Name, L"scale"},
      {LT::gProp_Size_Name, L"size"},
      {LT::gProp_Style_Name, L"style"},
      {LT::gProp_Title_Name, L"title"},
      {LT::gProp_Transparent_Name, L"transparent"},
      {LT::gProp_Unit_Name, L"units"},
      {LT::gProp_Wrap_Name, L"wrap_text"},
      {gProp_PaperW_Name, L"^paper_width"},
      {gProp_PaperH_Name, L"^paper_height"},
      {gProp_Orientation_Name, L"orientation"},
      {gProp_ML_Name, L"margin_left"},
      {gProp_MR_Name, L"margin_right"},
      {gProp_MT_Name, L"margin_top"},
      {gProp_MB_Name, L"margin_bottom"},
      {gProp_GWidth_Name, L"gutter_width"},
      {gProp_GStart_Name, L"gutter_start_right"},
      {gProp_Columns_Name, L"columns"},
      {gProp_ColSpace_Name, L"column_spacing"},
      {gProp_MaxPages_Name, L"max_pages"},
      {gProp_MaxRecords_Name, L"max_records"},
      {gProp_OnTitle_Name, L"print_on_title_page"},
      {gProp_Checkmark_Name, L"checkmark"},
      {gProp_CFalse_Name, L"checkmark_empty"},
      {gProp_Expression_Engine_Name, L"expression_engine"},
      {gProp_Groups_Name, L"^groups"},
      {gProp_Index_Name, L"^index"},
      {gProp_Sort_Name, L"^sort"},
      {gProp_Pre_Name, L"pre_build"},
      {gProp_Post_Name, L"post_build"},
      {gProp_HTML_Center_Name, L"center_horizontal"},
      {gProp_HTML_PageHeader_Name, L"page_header"},
      {gProp_HTML_PageSpace_Name, L"page_space"},
      {gProp_XMP_Name, L"xmp_data"},
      {gProp_XMP_CDATA_Name, L"xmp_cdata"},
      {gProp_ABS_Name, L"always_at_bottom"},
      {gProp_AutoSize_Name, L"auto_size"},
      {gProp_Together_Name, L"keep_body_together"},
      {gProp_NewPage_Name, L"new_page"},
      {gProp_OnEach_Name, L"on_each_page"},
      {gProp_OnPage_Name, L"on_separate_page"},
      {gProp_Position_Type_Name, L"position_type"},
      {gProp_HCond_Name, L"^cond"},
      {gProp_PrintIf_Name, L"print_if"},
      {gProp_PIE_Name, L"print_if_empty"},
      {gProp_RemoveLine_Name, L"remove_empty_line"},
      {gProp_Pattern_Name, L"pattern"},
      {gProp_Pattern_Kind_Name, L"kind"},
      {gProp_Field_Name, L"field"},
      {gProp_HTML_Attr_Name, L"attributes"},
      {gProp_HTML_Id_Name, L"id"},
      {gProp_AgrExpr_Name, L"value"},
      {gProp_Type_Name, L"type"},
      {gProp_Shape_SVG_Name, L"value"},
      {gProp_HTML_Control_DataSource_Name, L"data"},
      {gProp_Chart_Data_Name, L"data"},
      {gProp_Chart_Labels_Name, L"labels"},
      {gProp_Chart_Legend_Name, L"legend"},
      {gProp_SampleCount_Name, L"sample_count"},
      {gProp_ShowGrid_Name, L"show_grid"},
      {gProp_Draw_Border_Name, L"draw_border"},
      {gProp_Line_Orientation_Name, L"orientation"},
      {gProp_ShowLabel_Name, L"show_label"},
      {gProp_Symbology_Name, L"symbology"},
      {gProp_Thin_Name, L"thin"},
      {gProp_ReportData_Name, L"^report_data"},
      {gProp_QueryText_Name, L"^query_text"},
      {gProp_MapOfFields_Name, L"map_fields"},
      {gProp_MapOfParameters_Name, L"map_parameters"},
      {LT::gCategoryControl, L"Control"},
      {LT::gCategoryHTML, L"HTML Export"},
      {LT::gCategoryWindow, L"Window"},
  };
  // A std::wstring against a wide literal compares characters, not addresses. EXPECT lets the loop
  // go on, so one run reports each wrong name.
  for (NameRow const& row : rows) EXPECT_EQ(row.global, row.text);
  // Shared texts are separate globals: each item kind reads its own.
  EXPECT_NE(&gProp_Chart_Data_Name, &gProp_HTML_Control_DataSource_Name);
  // Here the addresses are compared. If two names with the same text were merged into one object,
  // the table above would still pass, and only these checks would notice.
  EXPECT_NE(&gProp_AgrExpr_Name, &gProp_Shape_SVG_Name);
}

// Each default is checked in three ways because the same value can be stored as different kinds:
// the integer 0 and the false flag both read "0" and 0, and only the kind tells them apart.
TEST(ControlProperties, SharedDefaultsHoldTheirValues) {
  struct DefaultRow {
    std::shared_ptr<LT::LSceneProperty const> const& global;
    LT::LSceneProperty::EKind kind;
    wchar_t const* text;
    int number;
  };
  // The number column also fixes how text converts: "-1;-1" gives -1, the part before the
  // semicolon, and "FFFFFF" gives 0 and not its hexadecimal value 16777215. Flags turn into the
  // digits 0 and 1, not into words.
  DefaultRow const rows[] = {
      {LT::gEmptyPropertyValue, LT::LSceneProperty::eEmpty, L"", 0},
      {LT::gEmptyPropertyFalse, LT::LSceneProperty::eBool, L"0", 0},
      {LT::gEmptyPropertyTrue, LT::LSceneProperty::eBool, L"1", 1},
      {LT::gEmptyPropertyInt, LT::LSceneProperty::eInt, L"0", 0},
      {LT::gEmptyPropertyMargin, LT::LSceneProperty::eInt, L"20", 20},
      {LT::gEmptyPropertyPos, LT::LSceneProperty::eText, L"-1;-1", -1},
      {LT::gPropertyMinusOne, LT::LSceneProperty::eInt, L"-1", -1},
      {LT::gPropertyOne, LT::LSceneProperty::eInt, L"1", 1},
      {LT::gEmptyPropertyString, LT::LSceneProperty::eText, L"", 0},
      {LT::gEmptyPropertyBlack, LT::LSceneProperty::eText, L"000000", 0},
      {LT::gEmptyPropertyWhite, LT::LSceneProperty::eText, L"FFFFFF", 0},
  };
  for (DefaultRow const& row : rows) {
    // Names the row in a failure message by its text. The empty value and the empty string share
    // the text "", so for those two the expected kind in the message tells which row failed.
    SCOPED_TRACE(testing::PrintToString(std::wstring(row.text)));
    // The lines below dereference the pointer, so a null default has to end the test here and not
    // merely be reported.
    ASSERT_TRUE(row.global);
    EXPECT_EQ(row.global->get_Kind(), row.kind);
    EXPECT_EQ(row.global->ToString(), row.text);
    EXPECT_EQ(row.global->ToInt(), row.number);
  }
  // The table has no column for ToBool, so the two flags are read as booleans here.
  EXPECT_TRUE(LT::gEmptyPropertyTrue->ToBool());
  EXPECT_FALSE(LT::gEmptyPropertyFalse->ToBool());
  ASSERT_TRUE(gPropertyDefaultValue_Shape);
  // The default shape is compared character by character. Its polygon fills the 3 by 2 view box: a
  // band with its point at 3,1 on the right and a notch at 1,1 on the left.
  EXPECT_EQ(gPropertyDefaultValue_Shape->ToString(),
            L"<svg viewBox=\"0 0 3 2\"/><polygon points=\"0,0 2,0 3,1 2,2 0,2 1,1\"/>");
}

}  // namespace
