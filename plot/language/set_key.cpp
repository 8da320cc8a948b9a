/*
 * Parses the options that place and style the plot legend and keeps the result in the single
 * global record keyT. Each option word is looked up in a keyword table and written straight into
 * keyT, so options take effect from left to right and those before an error have already been
 * applied. Once the words are used up, a last step settles which margin an outside legend
 * occupies, since that depends on the final alignment and stacking. Resetting replaces the whole
 * record with a freshly constructed one, after releasing the font string it owns.
 */
#include "plot/language/set_key.h"

#include <cstdlib>
#include <cstring>
#include <memory>

#include "plot/language/error.h"
#include "plot/language/eval.h"
#include "plot/language/parse.h"
#include "plot/language/reset_steps.h"
#include "plot/language/scanner.h"
#include "plot/language/tables.h"
#include "plot/language/util.h"

namespace zplot {

// Fills in the members that have no initializer in the struct. Since reset_key assigns a new
// object, these values are also what a reset restores: no box, and a user position of 0.9, 0.9 in
// graph units.
legend_key::legend_key() {
  user_pos.scalex = user_pos.scaley = user_pos.scalez = graph;
  user_pos.x = user_pos.y = 0.9;
  box.l_type = LT_NODRAW;
  box.p_interval = 1;
  box.p_size = 0;
  textcolor.type = TC_LT;
  textcolor.lt = -2;
}

legend_key keyT;

namespace {

// The four margin values must stay adjacent and in the order of key_margin, because set_key
// subtracts S_KEY_TMARGIN to convert them: S_KEY_LMARGIN gives 2, which is GPKEY_LMARGIN. Zero is
// kept for the end of the table.
enum {
  S_KEY_DEFAULT = 1, S_KEY_ON, S_KEY_OFF, S_KEY_TOP, S_KEY_BOTTOM, S_KEY_LEFT, S_KEY_RIGHT, S_KEY_CENTER,
  S_KEY_VERTICAL, S_KEY_HORIZONTAL, S_KEY_OVER, S_KEY_UNDER, S_KEY_MANUAL, S_KEY_INSIDE, S_KEY_OUTSIDE,
  S_KEY_TMARGIN, S_KEY_BMARGIN, S_KEY_LMARGIN, S_KEY_RMARGIN, S_KEY_LLEFT, S_KEY_RRIGHT, S_KEY_REVERSE,
  S_KEY_NOREVERSE, S_KEY_INVERT, S_KEY_NOINVERT, S_KEY_ENHANCED, S_KEY_NOENHANCED, S_KEY_BOX, S_KEY_NOBOX,
  S_KEY_SAMPLEN, S_KEY_SPACING, S_KEY_WIDTH, S_KEY_HEIGHT, S_KEY_AUTOTITLES, S_KEY_NOAUTOTITLES, S_KEY_TITLE,
  S_KEY_NOTITLE, S_KEY_FONT, S_KEY_TEXTCOLOR, S_KEY_INVALID = 0,
};

// The part before $ is the shortest accepted abbreviation. Case matters: l$eft places the legend,
// while L$eft sets the justification.
keyword_table const set_key_tbl[] = {
    {"def$ault", S_KEY_DEFAULT},     {"on", S_KEY_ON},           {"off", S_KEY_OFF},
    {"t$op", S_KEY_TOP},             {"b$ottom", S_KEY_BOTTOM},  {"l$eft", S_KEY_LEFT},
    {"r$ight", S_KEY_RIGHT},         {"c$enter", S_KEY_CENTER},  {"ver$tical", S_KEY_VERTICAL},
    {"hor$izontal", S_KEY_HORIZONTAL}, {"ov$er", S_KEY_OVER},    {"ab$ove", S_KEY_OVER},
    {"u$nder", S_KEY_UNDER},         {"be$low", S_KEY_UNDER},    {"at", S_KEY_MANUAL},
    {"ins$ide", S_KEY_INSIDE},       {"o$utside", S_KEY_OUTSIDE}, {"tm$argin", S_KEY_TMARGIN},
    {"bm$argin", S_KEY_BMARGIN},     {"lm$argin", S_KEY_LMARGIN}, {"rm$argin", S_KEY_RMARGIN},
    {"L$eft", S_KEY_LLEFT},          {"R$ight", S_KEY_RRIGHT},   {"rev$erse", S_KEY_REVERSE},
    {"norev$erse", S_KEY_NOREVERSE}, {"inv$ert", S_KEY_INVERT},  {"noinv$ert", S_KEY_NOINVERT},
    {"enh$anced", S_KEY_ENHANCED},   {"noenh$anced", S_KEY_NOENHANCED}, {"b$ox", S_KEY_BOX},
    {"nob$ox", S_KEY_NOBOX},         {"sa$mplen", S_KEY_SAMPLEN}, {"sp$acing", S_KEY_SPACING},
    {"w$idth", S_KEY_WIDTH},         {"h$eight", S_KEY_HEIGHT},  {"a$utotitles", S_KEY_AUTOTITLES},
    {"noa$utotitles", S_KEY_NOAUTOTITLES}, {"ti$tle", S_KEY_TITLE}, {"noti$tle", S_KEY_NOTITLE},
    {"font", S_KEY_FONT},            {"tc", S_KEY_TEXTCOLOR},    {"text$color", S_KEY_TEXTCOLOR},
    {nullptr, S_KEY_INVALID},
};

// The copy is bounded by the size of keyT.title, whatever pointer is passed, so the destination
// must hold at least that many bytes. The end of the command is tested first so that no string is
// looked for there.
void TakeTitle(char* title) {
  std::unique_ptr<char, decltype(&std::free)> const text(END_OF_COMMAND() ? nullptr : try_to_get_string(),
                                                        &std::free);
  copy_utf8_cut(title, sizeof keyT.title, text.get());
}

}  // namespace

// The font has to be freed first, as the assignment overwrites the only pointer to it with null.
void reset_key() {
  std::free(keyT.font);
  keyT = legend_key();
}

namespace {

reset_step const key_reset(reset_kind::settings, reset_rank::key, reset_key);

}  // namespace

// Cases that leave the switch with break have used one word, which the increment at the foot of
// the loop skips. Cases that continue have already moved c_token past their arguments, and a break
// there would swallow the next option.
void set_key() {
  ++c_token;
  keyT.visible = true;
  if (END_OF_COMMAND()) {
    reset_key();
    return;
  }
  // These record what this command has set explicitly, not what keyT held before. They trigger the
  // warnings about repeats, where the later word wins, and stop options such as outside from
  // overriding an alignment already given.
  bool vpos_set = false, hpos_set = false, reg_set = false, sdir_set = false;
  auto region = [&]() {
    if (reg_set) int_warn(c_token, "Multiple location region settings");
    reg_set = true;
  };
  while (!END_OF_COMMAND()) {
    switch (lookup_table(set_key_tbl, c_token)) {
      case S_KEY_TOP:
      case S_KEY_BOTTOM:
        if (vpos_set) int_warn(c_token, "Multiple vertical position settings");
        keyT.vpos = lookup_table(set_key_tbl, c_token) == S_KEY_TOP ? 0 : 2;
        vpos_set = true;
        break;
      case S_KEY_LEFT:
      case S_KEY_RIGHT:
        if (hpos_set) int_warn(c_token, "Multiple horizontal position settings");
        keyT.hpos = lookup_table(set_key_tbl, c_token) == S_KEY_LEFT ? 0 : 2;
        hpos_set = true;
        break;
      // The word fits either axis, so it goes to whichever has not been set. After "left" it
      // centres vertically only; alone it centres both and leaves the flags clear, so "center
      // left" ends with vpos 1 and hpos 0 without a warning.
      case S_KEY_CENTER:
        if (!vpos_set) keyT.vpos = 1;
        if (!hpos_set) keyT.hpos = 1;
        if (vpos_set || hpos_set) vpos_set = hpos_set = true;
        break;
      case S_KEY_VERTICAL:
      case S_KEY_HORIZONTAL:
        if (sdir_set) int_warn(c_token, "Multiple stack direction settings");
        keyT.stack_dir = lookup_table(set_key_tbl, c_token) == S_KEY_VERTICAL ? 0 : 1;
        sdir_set = true;
        break;
      case S_KEY_OVER:
      case S_KEY_UNDER:
        region();
        // Centred and horizontal are only fallbacks: "left over" keeps hpos 0, and a later "left"
        // or "vertical" still replaces them.
        if (!hpos_set) keyT.hpos = 1;
        if (!sdir_set) keyT.stack_dir = 1;
        keyT.region = GPKEY_MARGIN;
        keyT.margin = lookup_table(set_key_tbl, c_token) == S_KEY_OVER ? GPKEY_TMARGIN : GPKEY_BMARGIN;
        break;
      case S_KEY_MANUAL:
        ++c_token;
        region();
        get_position(&keyT.user_pos);
        keyT.region = GPKEY_USER;
        continue;
      case S_KEY_INSIDE:
        region();
        keyT.region = GPKEY_AUTO_INTERIOR;
        break;
      case S_KEY_OUTSIDE:
        region();
        if (!hpos_set) keyT.hpos = 2;
        if (!sdir_set) keyT.stack_dir = 0;
        keyT.region = GPKEY_AUTO_EXTERIOR;
        break;
      case S_KEY_TMARGIN:
      case S_KEY_BMARGIN:
      case S_KEY_LMARGIN:
      case S_KEY_RMARGIN:
        region();
        keyT.region = GPKEY_MARGIN;
        keyT.margin = lookup_table(set_key_tbl, c_token) - S_KEY_TMARGIN;
        break;
      case S_KEY_LLEFT: keyT.just = 0; break;
      case S_KEY_RRIGHT: keyT.just = 1; break;
      case S_KEY_REVERSE: keyT.reverse = true; break;
      case S_KEY_NOREVERSE: keyT.reverse = false; break;
      case S_KEY_INVERT: keyT.invert = true; break;
      case S_KEY_NOINVERT: keyT.invert = false; break;
      case S_KEY_ENHANCED: keyT.enhanced = true; break;
      case S_KEY_NOENHANCED: keyT.enhanced = false; break;
      case S_KEY_BOX: {
        ++c_token;
        // Stays in force unless a style or number after the word replaces it.
        keyT.box.l_type = -2;
        if (!END_OF_COMMAND()) {
          int const before = c_token;
          lp_parse(&keyT.box, true, false);
          // An unmoved c_token means lp_parse recognised nothing, so a plain number here is read
          // as the line type.
          if (c_token == before && isanumber(c_token)) keyT.box.l_type = style_index(int_expression());
        }
        continue;
      }
      case S_KEY_NOBOX: keyT.box.l_type = LT_NODRAW; break;
      case S_KEY_SAMPLEN:
        ++c_token;
        keyT.swidth = real_expression();
        continue;
      case S_KEY_SPACING: {
        ++c_token;
        double const s = real_expression();
        // Zero, negative and NaN spacings all end up as 0.
        keyT.vert_factor = s > 0 ? s : 0;
        continue;
      }
      case S_KEY_WIDTH:
        ++c_token;
        keyT.width_fix = real_expression();
        continue;
      case S_KEY_HEIGHT:
        ++c_token;
        keyT.height_fix = real_expression();
        continue;
      case S_KEY_AUTOTITLES:
        ++c_token;
        keyT.auto_titles = 1;
        // Mode 2 needs the extra word; plain autotitles gives mode 1.
        if (almost_equals(c_token, "col$umnheader")) {
          keyT.auto_titles = 2;
          ++c_token;
        }
        continue;
      case S_KEY_NOAUTOTITLES: keyT.auto_titles = 0; break;
      case S_KEY_TITLE:
        ++c_token;
        TakeTitle(keyT.title);
        continue;
      case S_KEY_NOTITLE: keyT.title[0] = '\0'; break;
      case S_KEY_FONT: {
        ++c_token;
        if (!isstring(c_token) && type_udv(c_token) != STRING) int_error(c_token, "expected font");
        // The new string is read before the old one is freed, so an error while evaluating it
        // leaves the current font intact. keyT then owns it until the next font option or reset.
        char* const font = try_to_get_string();
        std::free(keyT.font);
        keyT.font = font;
        continue;
      }
      case S_KEY_TEXTCOLOR:
        // Looks one word ahead with c_token still on the option word. The variable form skips both
        // words itself; otherwise parse_colorspec starts from the option word.
        if (almost_equals(c_token + 1, "var$iable")) {
          keyT.textcolor.type = TC_RGB;
          keyT.textcolor.value = -1;
          c_token += 2;
        } else {
          parse_colorspec(&keyT.textcolor, TC_RGB);
        }
        continue;
      // Discards what earlier words of the same command stored, so "left default" ends with hpos
      // 2; later words build on the defaults.
      case S_KEY_DEFAULT: {
        reset_key();
        break;
      }
      case S_KEY_ON: keyT.visible = true; break;
      case S_KEY_OFF: keyT.visible = false; break;
      // Any word outside the table is taken as the start of a position, which makes "at" optional
      // before coordinates.
      default:
        region();
        get_position(&keyT.user_pos);
        keyT.region = GPKEY_USER;
        continue;
    }
    ++c_token;
  }
  // Runs after the loop because alignment and stacking words may follow the region word. It tests
  // the stored region, so a later command that only changes the alignment of an outside legend
  // also moves it to the matching margin.
  if (keyT.region == GPKEY_MARGIN) {
    bool const top_or_bottom = keyT.margin == GPKEY_TMARGIN || keyT.margin == GPKEY_BMARGIN;
    // Along a top or bottom margin only the horizontal alignment has meaning, and along a side
    // margin only the vertical. The warning leaves the stored values as they are.
    if (vpos_set && top_or_bottom)
      int_warn(NO_CARET, "ignoring top/center/bottom; incompatible with tmargin/bmargin.");
    else if (hpos_set && !top_or_bottom)
      int_warn(NO_CARET, "ignoring left/center/right; incompatible with lmargin/tmargin.");
  } else if (keyT.region == GPKEY_AUTO_EXTERIOR) {
    // Vertical stacking prefers a side margin and horizontal stacking the top or bottom; the other
    // axis decides only when the preferred one is centred. Plain "outside" has hpos 2 and
    // stack_dir 0, giving the right margin, while "outside horizontal" with vpos 0 gives the top.
    if (keyT.stack_dir == 0)
      keyT.margin = keyT.hpos == 2 ? GPKEY_RMARGIN : keyT.hpos == 0 ? GPKEY_LMARGIN
                    : keyT.vpos == 0 ? GPKEY_TMARGIN : GPKEY_BMARGIN;
    else
      keyT.margin = keyT.vpos == 0 ? GPKEY_TMARGIN : keyT.vpos == 2 ? GPKEY_BMARGIN
                    : keyT.hpos == 0 ? GPKEY_LMARGIN : GPKEY_RMARGIN;
  }
}

// Writes the same buffer as the title option of set_key, but leaves the legend's visibility
// unchanged.
void set_keytitle() {
  ++c_token;
  TakeTitle(keyT.title);
}

}  // namespace zplot
