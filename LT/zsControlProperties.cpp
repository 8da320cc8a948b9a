/*
 * Defines the storage for the property names, default values and category names that the header
 * declares extern. Nothing here runs after start-up: the constants are built once, top to bottom,
 * and other code reaches them by their global identifiers. The names are plain wide strings, while
 * the defaults are shared pointers to const property objects. The header must be included here,
 * because a const object at namespace scope is otherwise private to its own source file and the
 * extern declarations would find no definition at link time.
 */
#include "LT/zsControlProperties.h"

namespace LT {

// The compiler checks the identifier but not the text, so a misspelt literal still builds and just
// gives a name that equals no other. The header repeats each text in a comment, so change both
// together.
std::wstring const gProp_Action_Name = L"action";
std::wstring const gProp_AlignH_Name = L"align_horizontal";
std::wstring const gProp_AlignV_Name = L"align_vertical";
std::wstring const gProp_BackColor_Name = L"back_color";
std::wstring const gProp_HBorder_Name = L"^border";
std::wstring const gProp_BorderColor_Name = L"border_color";
std::wstring const gProp_BorderRadius_Name = L"border_radius";
std::wstring const gProp_BorderSize_Name = L"border_size";
std::wstring const gProp_BorderStyle_Name = L"border_style";
std::wstring const gProp_CanGrow_Name = L"can_grow";
std::wstring const gProp_Flat_Name = L"flat";
std::wstring const gProp_Font_Name = L"font";
std::wstring const gProp_FontStyle_Name = L"font_style";
std::wstring const gProp_ForeColor_Name = L"fore_color";
// Differs from gProp_Groups_Name, "^groups", by one letter. The caret is part of the text, so
// "group" is not equal to it.
std::wstring const gProp_Group_Name = L"^group";
std::wstring const gProp_Icon_Name = L"icon";
std::wstring const gProp_Indents_Name = L"indents";
// The four side names carry no prefix: "left" here and "margin_left" further down are different
// texts.
std::wstring const gProp_Indent_Bottom_Name = L"bottom";
std::wstring const gProp_Indent_Left_Name = L"left";
std::wstring const gProp_Indent_Right_Name = L"right";
std::wstring const gProp_Indent_Top_Name = L"top";
std::wstring const gProp_Label_Name = L"label";
std::wstring const gProp_ZLevel_Name = L"^level";
std::wstring const gProp_LineInterval_Name = L"lines_interval";
std::wstring const gProp_Link_Name = L"link";
std::wstring const gProp_Locked_Name = L"^lock";
std::wstring const gProp_Name_Name = L"name";
std::wstring const gProp_Picture_Name = L"picture";
std::wstring const gProp_Position_Name = L"position";
std::wstring const gProp_Print_Name = L"print";
std::wstring const gProp_Proportional_Name = L"proportional";
std::wstring const gProp_Query_Name = L"query";
std::wstring const gProp_Scale_Name = L"scale";
std::wstring const gProp_Size_Name = L"size";
std::wstring const gProp_Style_Name = L"style";
std::wstring const gProp_Title_Name = L"title";
std::wstring const gProp_Transparent_Name = L"transparent";
std::wstring const gProp_Unit_Name = L"units";
std::wstring const gProp_Wrap_Name = L"wrap_text";

// Built with no argument, which gives the empty kind. That is distinct from gEmptyPropertyString,
// which holds a string of length zero.
std::shared_ptr<LSceneProperty const> const gEmptyPropertyValue = std::make_shared<LSceneProperty const>();
// The argument's type selects the kind of value: false makes a boolean, whereas the 0 two lines
// below makes an integer. Swapping one for the other changes the kind, not just the spelling.
std::shared_ptr<LSceneProperty const> const gEmptyPropertyFalse = std::make_shared<LSceneProperty const>(false);
std::shared_ptr<LSceneProperty const> const gEmptyPropertyTrue = std::make_shared<LSceneProperty const>(true);
std::shared_ptr<LSceneProperty const> const gEmptyPropertyInt = std::make_shared<LSceneProperty const>(0);
std::shared_ptr<LSceneProperty const> const gEmptyPropertyMargin = std::make_shared<LSceneProperty const>(20);
// One string holding two numbers joined by a semicolon, not a pair of integers; gPropertyMinusOne
// is the integer -1.
std::shared_ptr<LSceneProperty const> const gEmptyPropertyPos = std::make_shared<LSceneProperty const>(L"-1;-1");
std::shared_ptr<LSceneProperty const> const gPropertyMinusOne = std::make_shared<LSceneProperty const>(-1);
std::shared_ptr<LSceneProperty const> const gPropertyOne = std::make_shared<LSceneProperty const>(1);
std::shared_ptr<LSceneProperty const> const gEmptyPropertyString = std::make_shared<LSceneProperty const>(L"");
// Colour defaults are strings of six hexadecimal digits with no leading "#". Black and white read
// the same in either byte order, so these two values do not show which order the digits follow.
std::shared_ptr<LSceneProperty const> const gEmptyPropertyBlack = std::make_shared<LSceneProperty const>(L"000000");
std::shared_ptr<LSceneProperty const> const gEmptyPropertyWhite = std::make_shared<LSceneProperty const>(L"FFFFFF");

std::wstring const gCategoryControl = L"Control";
std::wstring const gCategoryHTML = L"HTML Export";
std::wstring const gCategoryWindow = L"Window";

}  // namespace LT

// From here on the constants are in the global namespace, matching their declarations. Moving one
// into LT on this side alone would define a different object and leave the declared one
// unresolved.
std::wstring const gProp_PaperW_Name = L"^paper_width";
std::wstring const gProp_PaperH_Name = L"^paper_height";
// Has the same text as gProp_Line_Orientation_Name. A comparison or lookup by text cannot tell the
// two apart; only the item that owns the property does.
std::wstring const gProp_Orientation_Name = L"orientation";
std::wstring const gProp_ML_Name = L"margin_left";
std::wstring const gProp_MR_Name = L"margin_right";
std::wstring const gProp_MT_Name = L"margin_top";
std::wstring const gProp_MB_Name = L"margin_bottom";
std::wstring const gProp_GWidth_Name = L"gutter_width";
std::wstring const gProp_GStart_Name = L"gutter_start_right";
std::wstring const gProp_Columns_Name = L"columns";
std::wstring const gProp_ColSpace_Name = L"column_spacing";
std::wstring const gProp_MaxPages_Name = L"max_pages";
std::wstring const gProp_MaxRecords_Name = L"max_records";
std::wstring const gProp_OnTitle_Name = L"print_on_title_page";
std::wstring const gProp_Checkmark_Name = L"checkmark";
std::wstring const gProp_CFalse_Name = L"checkmark_empty";
std::wstring const gProp_Expression_Engine_Name = L"expression_engine";
std::wstring const gProp_Groups_Name = L"^groups";
std::wstring const gProp_Index_Name = L"^index";
std::wstring const gProp_Sort_Name = L"^sort";
std::wstring const gProp_Pre_Name = L"pre_build";
std::wstring const gProp_Post_Name = L"post_build";
std::wstring const gProp_HTML_Center_Name = L"center_horizontal";
std::wstring const gProp_HTML_PageHeader_Name = L"page_header";
std::wstring const gProp_HTML_PageSpace_Name = L"page_space";
std::wstring const gProp_XMP_Name = L"xmp_data";
std::wstring const gProp_XMP_CDATA_Name = L"xmp_cdata";

std::wstring const gProp_ABS_Name = L"always_at_bottom";
std::wstring const gProp_AutoSize_Name = L"auto_size";
std::wstring const gProp_Together_Name = L"keep_body_together";
std::wstring const gProp_NewPage_Name = L"new_page";
std::wstring const gProp_OnEach_Name = L"on_each_page";
std::wstring const gProp_OnPage_Name = L"on_separate_page";
std::wstring const gProp_Position_Type_Name = L"position_type";

std::wstring const gProp_HCond_Name = L"^cond";
// "print" is a prefix of this text, and this text is a prefix of "print_if_empty", so names must
// be compared whole, never by their beginning.
std::wstring const gProp_PrintIf_Name = L"print_if";
std::wstring const gProp_PIE_Name = L"print_if_empty";
std::wstring const gProp_RemoveLine_Name = L"remove_empty_line";
std::wstring const gProp_Pattern_Name = L"pattern";
std::wstring const gProp_Pattern_Kind_Name = L"kind";

std::wstring const gProp_Field_Name = L"field";
std::wstring const gProp_HTML_Attr_Name = L"attributes";
std::wstring const gProp_HTML_Id_Name = L"id";
// Equal in text to gProp_Shape_SVG_Name, just as the two "data" names below equal each other. A
// table keyed by text has room for only one entry of each such pair.
std::wstring const gProp_AgrExpr_Name = L"value";
std::wstring const gProp_Type_Name = L"type";
std::wstring const gProp_Shape_SVG_Name = L"value";
std::wstring const gProp_HTML_Control_DataSource_Name = L"data";
std::wstring const gProp_Chart_Data_Name = L"data";
std::wstring const gProp_Chart_Labels_Name = L"labels";
std::wstring const gProp_Chart_Legend_Name = L"legend";
std::wstring const gProp_SampleCount_Name = L"sample_count";
std::wstring const gProp_ShowGrid_Name = L"show_grid";
std::wstring const gProp_Draw_Border_Name = L"draw_border";
std::wstring const gProp_Line_Orientation_Name = L"orientation";
std::wstring const gProp_ShowLabel_Name = L"show_label";
std::wstring const gProp_Symbology_Name = L"symbology";
std::wstring const gProp_Thin_Name = L"thin";
std::wstring const gProp_ReportData_Name = L"^report_data";
std::wstring const gProp_QueryText_Name = L"^query_text";
std::wstring const gProp_MapOfFields_Name = L"map_fields";
std::wstring const gProp_MapOfParameters_Name = L"map_parameters";

// The polygon is an arrow pointing right, 3 units wide and 2 high: its tip is at (3,1) and the
// notch in its left edge at (1,1). The inner quotes are escaped because the whole markup is one
// wide literal.
std::shared_ptr<LT::LSceneProperty const> const gPropertyDefaultValue_Shape = std::make_shared<LT::LSceneProperty const>(
    L"<svg viewBox=\"0 0 3 2\"/><polygon points=\"0,0 2,0 3,1 2,2 0,2 1,1\"/>");
