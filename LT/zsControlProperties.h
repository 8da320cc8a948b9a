#pragma once

// The layout's property vocabulary: one process-wide constant per property
// name, the shared default values and the property categories. The engine
// names a property of a control, band or report through these globals. They
// are built by the library's static initialisation and only read afterwards,
// so any thread may read them once the library is loaded; no other static
// initialiser may read them.
//
// Some texts are shared by several globals: one property name means
// different things on different items ("data", "value", "orientation").
#include <memory>
#include <string>

#include "LT/LExport.h"
#include "LT/LSceneProperty.h"

namespace LT {

extern LT_EXPORT std::wstring const gProp_Action_Name;            // "action"
extern LT_EXPORT std::wstring const gProp_AlignH_Name;            // "align_horizontal"
extern LT_EXPORT std::wstring const gProp_AlignV_Name;            // "align_vertical"
extern LT_EXPORT std::wstring const gProp_BackColor_Name;         // "back_color"
extern LT_EXPORT std::wstring const gProp_HBorder_Name;           // "^border"
extern LT_EXPORT std::wstring const gProp_BorderColor_Name;       // "border_color"
extern LT_EXPORT std::wstring const gProp_BorderRadius_Name;      // "border_radius"
extern LT_EXPORT std::wstring const gProp_BorderSize_Name;        // "border_size"
extern LT_EXPORT std::wstring const gProp_BorderStyle_Name;       // "border_style"
extern LT_EXPORT std::wstring const gProp_CanGrow_Name;           // "can_grow"
extern LT_EXPORT std::wstring const gProp_Flat_Name;              // "flat"
extern LT_EXPORT std::wstring const gProp_Font_Name;              // "font"
extern LT_EXPORT std::wstring const gProp_FontStyle_Name;         // "font_style"
extern LT_EXPORT std::wstring const gProp_ForeColor_Name;         // "fore_color"
extern LT_EXPORT std::wstring const gProp_Group_Name;             // "^group"
extern LT_EXPORT std::wstring const gProp_Icon_Name;              // "icon"
extern LT_EXPORT std::wstring const gProp_Indents_Name;           // "indents"
extern LT_EXPORT std::wstring const gProp_Indent_Bottom_Name;     // "bottom"
extern LT_EXPORT std::wstring const gProp_Indent_Left_Name;       // "left"
extern LT_EXPORT std::wstring const gProp_Indent_Right_Name;      // "right"
extern LT_EXPORT std::wstring const gProp_Indent_Top_Name;        // "top"
extern LT_EXPORT std::wstring const gProp_Label_Name;             // "label"
extern LT_EXPORT std::wstring const gProp_ZLevel_Name;            // "^level"
extern LT_EXPORT std::wstring const gProp_LineInterval_Name;      // "lines_interval"
extern LT_EXPORT std::wstring const gProp_Link_Name;              // "link"
extern LT_EXPORT std::wstring const gProp_Locked_Name;            // "^lock"
extern LT_EXPORT std::wstring const gProp_Name_Name;              // "name"
extern LT_EXPORT std::wstring const gProp_Picture_Name;           // "picture"
extern LT_EXPORT std::wstring const gProp_Position_Name;          // "position"
extern LT_EXPORT std::wstring const gProp_Print_Name;             // "print"
extern LT_EXPORT std::wstring const gProp_Proportional_Name;      // "proportional"
extern LT_EXPORT std::wstring const gProp_Query_Name;             // "query"
extern LT_EXPORT std::wstring const gProp_Scale_Name;             // "scale"
extern LT_EXPORT std::wstring const gProp_Size_Name;              // "size"
extern LT_EXPORT std::wstring const gProp_Style_Name;             // "style"
extern LT_EXPORT std::wstring const gProp_Title_Name;             // "title"
extern LT_EXPORT std::wstring const gProp_Transparent_Name;       // "transparent"
extern LT_EXPORT std::wstring const gProp_Unit_Name;              // "units"
extern LT_EXPORT std::wstring const gProp_Wrap_Name;              // "wrap_text"

// Shared defaults. Neither the pointers nor the values they hold ever
// change, so reports on several threads read them without a lock.
extern LT_EXPORT std::shared_ptr<LSceneProperty const> const gEmptyPropertyValue;   // empty kind
extern LT_EXPORT std::shared_ptr<LSceneProperty const> const gEmptyPropertyFalse;   // false
extern LT_EXPORT std::shared_ptr<LSceneProperty const> const gEmptyPropertyTrue;    // true
extern LT_EXPORT std::shared_ptr<LSceneProperty const> const gEmptyPropertyInt;     // 0
extern LT_EXPORT std::shared_ptr<LSceneProperty const> const gEmptyPropertyMargin;  // 20
extern LT_EXPORT std::shared_ptr<LSceneProperty const> const gEmptyPropertyPos;     // "-1;-1"
extern LT_EXPORT std::shared_ptr<LSceneProperty const> const gPropertyMinusOne;     // -1
extern LT_EXPORT std::shared_ptr<LSceneProperty const> const gPropertyOne;          // 1
extern LT_EXPORT std::shared_ptr<LSceneProperty const> const gEmptyPropertyString;  // ""
extern LT_EXPORT std::shared_ptr<LSceneProperty const> const gEmptyPropertyBlack;   // "000000"
extern LT_EXPORT std::shared_ptr<LSceneProperty const> const gEmptyPropertyWhite;   // "FFFFFF"

extern LT_EXPORT std::wstring const gCategoryControl;  // "Control"
extern LT_EXPORT std::wstring const gCategoryHTML;     // "HTML Export"
extern LT_EXPORT std::wstring const gCategoryWindow;   // "Window"

}  // namespace LT

// Report item.
extern std::wstring const gProp_PaperW_Name;             // "^paper_width"
extern std::wstring const gProp_PaperH_Name;             // "^paper_height"
extern std::wstring const gProp_Orientation_Name;        // "orientation"
extern std::wstring const gProp_ML_Name;                 // "margin_left"
extern std::wstring const gProp_MR_Name;                 // "margin_right"
extern std::wstring const gProp_MT_Name;                 // "margin_top"
extern std::wstring const gProp_MB_Name;                 // "margin_bottom"
extern std::wstring const gProp_GWidth_Name;             // "gutter_width"
extern std::wstring const gProp_GStart_Name;             // "gutter_start_right"
extern std::wstring const gProp_Columns_Name;            // "columns"
extern std::wstring const gProp_ColSpace_Name;           // "column_spacing"
extern std::wstring const gProp_MaxPages_Name;           // "max_pages"
extern std::wstring const gProp_MaxRecords_Name;         // "max_records"
extern std::wstring const gProp_OnTitle_Name;            // "print_on_title_page"
extern std::wstring const gProp_Checkmark_Name;          // "checkmark"
extern std::wstring const gProp_CFalse_Name;             // "checkmark_empty"
extern std::wstring const gProp_Expression_Engine_Name;  // "expression_engine"
extern std::wstring const gProp_Groups_Name;             // "^groups"
extern std::wstring const gProp_Index_Name;              // "^index"
extern std::wstring const gProp_Sort_Name;               // "^sort"
extern std::wstring const gProp_Pre_Name;                // "pre_build"
extern std::wstring const gProp_Post_Name;               // "post_build"
extern std::wstring const gProp_HTML_Center_Name;        // "center_horizontal"
extern std::wstring const gProp_HTML_PageHeader_Name;    // "page_header"
extern std::wstring const gProp_HTML_PageSpace_Name;     // "page_space"
extern std::wstring const gProp_XMP_Name;                // "xmp_data"
extern std::wstring const gProp_XMP_CDATA_Name;          // "xmp_cdata"

// Bands and their parts.
extern std::wstring const gProp_ABS_Name;            // "always_at_bottom"
extern std::wstring const gProp_AutoSize_Name;       // "auto_size"
extern std::wstring const gProp_Together_Name;       // "keep_body_together"
extern std::wstring const gProp_NewPage_Name;        // "new_page"
extern std::wstring const gProp_OnEach_Name;         // "on_each_page"
extern std::wstring const gProp_OnPage_Name;         // "on_separate_page"
extern std::wstring const gProp_Position_Type_Name;  // "position_type"

// Every control.
extern std::wstring const gProp_HCond_Name;         // "^cond"
extern std::wstring const gProp_PrintIf_Name;       // "print_if"
extern std::wstring const gProp_PIE_Name;           // "print_if_empty"
extern std::wstring const gProp_RemoveLine_Name;    // "remove_empty_line"
extern std::wstring const gProp_Pattern_Name;       // "pattern"
extern std::wstring const gProp_Pattern_Kind_Name;  // "kind"

// Particular kinds.
extern std::wstring const gProp_Field_Name;                    // "field"
extern std::wstring const gProp_HTML_Attr_Name;                // "attributes"
extern std::wstring const gProp_HTML_Id_Name;                  // "id"
extern std::wstring const gProp_AgrExpr_Name;                  // "value" (summary)
extern std::wstring const gProp_Type_Name;                     // "type"
extern std::wstring const gProp_Shape_SVG_Name;                // "value" (shape)
extern std::wstring const gProp_HTML_Control_DataSource_Name;  // "data" (HTML)
extern std::wstring const gProp_Chart_Data_Name;               // "data" (chart)
extern std::wstring const gProp_Chart_Labels_Name;             // "labels"
extern std::wstring const gProp_Chart_Legend_Name;             // "legend"
extern std::wstring const gProp_SampleCount_Name;              // "sample_count"
extern std::wstring const gProp_ShowGrid_Name;                 // "show_grid"
extern std::wstring const gProp_Draw_Border_Name;              // "draw_border"
extern std::wstring const gProp_Line_Orientation_Name;         // "orientation" (line)
extern std::wstring const gProp_ShowLabel_Name;                // "show_label"
extern std::wstring const gProp_Symbology_Name;                // "symbology"
extern std::wstring const gProp_Thin_Name;                     // "thin"
extern std::wstring const gProp_ReportData_Name;               // "^report_data"
extern std::wstring const gProp_QueryText_Name;                // "^query_text"
extern std::wstring const gProp_MapOfFields_Name;              // "map_fields"
extern std::wstring const gProp_MapOfParameters_Name;          // "map_parameters"

// The shape control's SVG text when it has none of its own.
extern std::shared_ptr<LT::LSceneProperty const> const gPropertyDefaultValue_Shape;
