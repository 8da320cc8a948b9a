/*
 * Maps colour names to 24-bit values with red in the top byte, green in the middle and blue in the
 * low one: "gold" is 0xFFD700, so 255, 215 and 0. The rows are plain data, and the row with a null
 * name ends the table, so new rows go before it. Similar spellings are separate rows and may
 * differ: "grey" is 0xC0C0C0 but "gray" is 0xBEBEBE, and "sea-green" is 0x2E8B57 but "seagreen" is
 * 0xC1FFC1. A changed shade therefore has to be changed in each spelling that should share it.
 */
#include "plot/language/style.h"

namespace zplot {

// Colour names of "rgb" colours, matched exactly or by a leading part.
keyword_table const default_color_names_tbl[] = {
    {"white", 0xFFFFFF}, {"black", 0x000000}, {"dark-grey", 0xA0A0A0}, {"red", 0xFF0000},
    {"web-green", 0x00C000}, {"web-blue", 0x0080FF}, {"dark-magenta", 0xC000FF}, {"dark-cyan", 0x00EEEE},
    {"dark-orange", 0xC04000}, {"dark-yellow", 0xC8C800}, {"royalblue", 0x4169E1}, {"goldenrod", 0xFFC020},
    {"dark-spring-green", 0x008040}, {"purple", 0xC080FF}, {"steelblue", 0x306080}, {"dark-red", 0x8B0000},
    {"dark-chartreuse", 0x408000}, {"orchid", 0xFF80FF}, {"aquamarine", 0x7FFFD4}, {"brown", 0xA52A2A},
    {"yellow", 0xFFFF00}, {"turquoise", 0x40E0D0}, {"grey0", 0x000000}, {"grey10", 0x1A1A1A},
    {"grey20", 0x333333}, {"grey30", 0x4D4D4D}, {"grey40", 0x666666}, {"grey50", 0x7F7F7F},
    {"grey60", 0x999999}, {"grey70", 0xB3B3B3}, {"grey", 0xC0C0C0}, {"grey80", 0xCCCCCC}, {"grey90", 0xE5E5E5},
    {"grey100", 0xFFFFFF}, {"light-red", 0xF03232}, {"light-green", 0x90EE90}, {"light-blue", 0xADD8E6},
    {"light-magenta", 0xF055F0}, {"light-cyan", 0xE0FFFF}, {"light-goldenrod", 0xEEDD82},
    {"light-pink", 0xFFB6C1}, {"light-turquoise", 0xAFEEEE}, {"gold", 0xFFD700}, {"green", 0x00FF00},
    {"dark-green", 0x006400}, {"spring-green", 0x00FF7F}, {"forest-green", 0x228B22}, {"sea-green", 0x2E8B57},
    {"blue", 0x0000FF}, {"dark-blue", 0x00008B}, {"midnight-blue", 0x191970}, {"navy", 0x000080},
    {"medium-blue", 0x0000CD}, {"skyblue", 0x87CEEB}, {"cyan", 0x00FFFF}, {"magenta", 0xFF00FF},
    {"dark-turquoise", 0x00CED1}, {"dark-pink", 0xFF1493}, {"coral", 0xFF7F50}, {"light-coral", 0xF08080},
    {"orange-red", 0xFF4500}, {"salmon", 0xFA8072}, {"dark-salmon", 0xE9967A}, {"khaki", 0xF0E68C},
    {"dark-khaki", 0xBDB76B}, {"dark-goldenrod", 0xB8860B}, {"beige", 0xF5F5DC}, {"olive", 0xA08020},
    {"orange", 0xFFA500}, {"violet", 0xEE82EE}, {"dark-violet", 0x9400D3}, {"plum", 0xDDA0DD},
    {"dark-plum", 0x905040}, {"dark-olivegreen", 0x556B2F}, {"orangered4", 0x801400}, {"brown4", 0x801414},
    {"sienna4", 0x804014}, {"orchid4", 0x804080}, {"mediumpurple3", 0x8060C0}, {"slateblue1", 0x8060FF},
    {"yellow4", 0x808000}, {"sienna1", 0xFF8040}, {"tan1", 0xFFA040}, {"sandybrown", 0xFFA060},
    {"light-salmon", 0xFFA070}, {"pink", 0xFFC0C0}, {"khaki1", 0xFFFF80}, {"lemonchiffon", 0xFFFFC0},
    {"bisque", 0xCDB79E}, {"honeydew", 0xF0FFF0}, {"slategrey", 0xA0B6CD}, {"seagreen", 0xC1FFC1},
    {"antiquewhite", 0xCDC0B0}, {"chartreuse", 0x7CFF40}, {"greenyellow", 0xA0FF20}, {"gray", 0xBEBEBE},
    {"light-gray", 0xD3D3D3}, {"light-grey", 0xD3D3D3}, {"dark-gray", 0xA0A0A0}, {"slategray", 0xA0B6CD},
    {"gray0", 0x000000}, {"gray10", 0x1A1A1A}, {"gray20", 0x333333}, {"gray30", 0x4D4D4D}, {"gray40", 0x666666},
    {"gray50", 0x7F7F7F}, {"gray60", 0x999999}, {"gray70", 0xB3B3B3}, {"gray80", 0xCCCCCC},
    {"gray90", 0xE5E5E5}, {"gray100", 0xFFFFFF},
    {nullptr, -1},
};

// A second name for the same rows, not a copy: an edit to the table shows through both names. Both
// the pointer and the rows are const. The pointer is set from a constant address, so it is valid
// before run-time initialisation in other files begins.
keyword_table const* const pm3d_color_names_tbl = default_color_names_tbl;

}  // namespace zplot
