#pragma once

// The set handlers of the terminal and its options, the output file, the
// text encoding and decimal sign, data-file reading and fit options.
#include "LT/LExport.h"

namespace zplot {

enum set_encoding_id { S_ENC_DEFAULT = 0, S_ENC_ISO8859_1, S_ENC_ISO8859_2, S_ENC_ISO8859_9, S_ENC_ISO8859_15,
                       S_ENC_CP437, S_ENC_CP850, S_ENC_CP852, S_ENC_CP1250, S_ENC_CP1254, S_ENC_KOI8_R,
                       S_ENC_KOI8_U, S_ENC_UTF8, S_ENC_INVALID };

LT_HIDDEN extern int encoding;
// By encoding number, for show and save.
LT_HIDDEN extern char const* const encoding_names[];

LT_HIDDEN void set_terminal();
LT_HIDDEN void set_termoptions();
LT_HIDDEN void set_output();
LT_HIDDEN void set_encoding();
LT_HIDDEN void set_decimalsign();
LT_HIDDEN void set_datafile();
// "set datafile missing" and the old "set missing".
LT_HIDDEN void set_missing();
LT_HIDDEN void set_fit();
LT_HIDDEN void set_historysize();

}  // namespace zplot
