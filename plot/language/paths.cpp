/*
 * Keeps the load path and the font path, each as one buffer of NUL-ended entries with the user's
 * part before the system part, and the name of the time locale. Both paths go through the same
 * action switch, which sets, shows, walks or rebuilds a store. System entries come from
 * environment variables that are read once and remembered, or for fonts from a built-in list.
 * Pointers handed out lead into the stores and die when a path is set or cleared.
 */
#include "plot/language/paths.h"

#include <cstdlib>
#include <cstring>
#include <langinfo.h>
#include <locale.h>
#include <string>

#include "plot/language/alloc.h"
#include "plot/language/error.h"
#include "plot/language/gprintf.h"
#include "plot/language/reset_steps.h"
#include "plot/language/scanner.h"
#include "plot/language/streams.h"
#include "plot/language/util.h"

namespace zplot {

namespace {

// Entries one after another, each ended by a NUL; [buffer, system) is the
// user's part, [system, end) the environment's or the built-in one.
struct path_store {
  char const* word;   // "loadpath" or "fontpath"
  char const* label;  // allocation label of set
  bool initialised = false;
  char* buffer = nullptr;
  char* system = nullptr;
  char* end = nullptr;
  // Null between walks; a null limit lets the next walk run to the end of the whole list.
  char* cursor = nullptr;
  char* limit = nullptr;
};

path_store gLoadPath{"loadpath", "expand loadpath"};
path_store gFontPath{"fontpath", "expand fontpath"};

struct environment {
  bool read = false;
  // Tells a variable set to nothing from an unset one: an empty ZPLOT_FONTPATH still keeps the
  // built-in directories out.
  bool has_lib = false, has_fonts = false;
  std::string lib, fonts;
};
environment gEnvironment;

environment const& Environment() {
  if (!gEnvironment.read) {
    gEnvironment.read = true;
    char const* const lib = std::getenv("ZPLOT_LIB");
    char const* const fonts = std::getenv("ZPLOT_FONTPATH");
    gEnvironment.has_lib = lib != nullptr;
    gEnvironment.has_fonts = fonts != nullptr;
    gEnvironment.lib = lib ? lib : "";
    gEnvironment.fonts = fonts ? fonts : "";
  }
  return gEnvironment;
}

char const* const kFontDirectories[] = {
    "/usr/X11R6/lib/X11/fonts/Type1", "/usr/X11R6/lib/X11/fonts/truetype", "/usr/lib/X11/fonts!",
    "/usr/share/ghostscript/fonts", "/usr/local/share/ghostscript/fonts",
};

// The text split at ":" into a new buffer, all of it the system part.
void TakeSystemText(path_store& p, std::string const& text) {
  // The closing NUL is counted as the end of the last entry: "a:b" takes 4 bytes and becomes two
  // entries. The store must have no buffer yet, as an old one is not freed here.
  std::size_t const n = text.size() + 1;
  p.buffer = static_cast<char*>(gp_alloc(n, p.label));
  std::memcpy(p.buffer, text.c_str(), n);
  for (std::size_t i = 0; i < n; ++i)
    if (p.buffer[i] == ':') p.buffer[i] = '\0';
  p.system = p.buffer;
  p.end = p.buffer + n;
}

void Initialise(path_store& p) {
  p.initialised = true;
  if (p.buffer) {
    // Entries already present stay, but all of them now count as system entries and the user's
    // part is empty.
    p.system = p.buffer;
    return;
  }
  environment const& env = Environment();
  bool const is_font = &p == &gFontPath;
  if (!is_font) {
    if (env.has_lib) TakeSystemText(p, env.lib);
    return;
  }
  if (env.has_fonts) {
    TakeSystemText(p, env.fonts);
    return;
  }
  std::string joined;
  for (char const* dir : kFontDirectories) {
    std::string tested(dir);
    // The "!" is dropped only for the directory test; the stored entry keeps it.
    if (!tested.empty() && tested.back() == '!') tested.pop_back();
    if (!existdir(tested.c_str())) continue;
    if (!joined.empty()) joined += ':';
    joined += dir;
  }
  if (!joined.empty()) TakeSystemText(p, joined);
}

void ShowEntries(char const* from, char const* to) {
  for (char const* e = from; e < to; e += std::strlen(e) + 1) diag_printf("\"%s\" ", e);
  diag_puts("\n");
}

void Set(path_store& p, char const* text) {
  if (!text || !*text) return;
  std::size_t const n = std::strlen(text) + 1;
  // Only the system part is carried over, so the new text replaces the user's former entries.
  // Setting "a:b" before a system part "/s" allocates 4 + 3 bytes, and system starts at offset 4.
  std::size_t const system_bytes = p.buffer ? static_cast<std::size_t>(p.end - p.system) : 0;
  auto* const grown = static_cast<char*>(gp_alloc(n + system_bytes, p.label));
  std::memcpy(grown, text, n);
  for (std::size_t i = 0; i < n; ++i)
    if (grown[i] == ':') grown[i] = '\0';
  if (system_bytes) std::memcpy(grown + n, p.system, system_bytes);
  // Freed after both copies, since the system part is read from it. A walk under way is dropped
  // below, because its cursor would point into freed memory.
  std::free(p.buffer);
  p.buffer = grown;
  p.system = grown + n;
  p.end = p.system + system_bytes;
  p.cursor = p.limit = nullptr;
}

// Hands out one entry per call, then null once, after which the next call starts over. A caller
// that stops early leaves the cursor there, and the following call goes on from it.
char* Next(path_store& p) {
  if (!p.buffer) return nullptr;
  if (!p.cursor) {
    p.cursor = p.buffer;
    if (!p.limit) p.limit = p.end;
  } else {
    p.cursor += std::strlen(p.cursor) + 1;
  }
  if (p.cursor < p.limit) return p.cursor;
  p.cursor = p.limit = nullptr;
  return nullptr;
}

char* Handle(path_store& p, int action, char const* text) {
  // The font path sets itself up on first use; the load path gets its environment entries only
  // through ACTION_INIT or ACTION_CLEAR.
  if (!p.initialised && &p == &gFontPath && action != ACTION_INIT) Initialise(p);
  switch (action) {
    case ACTION_INIT: Initialise(p); break;
    case ACTION_SHOW:
      if (!p.buffer) {
        diag_printf("\t%s is empty\n", p.word);
        break;
      }
      diag_printf("\t%s is ", p.word);
      ShowEntries(p.buffer, p.system);
      if (p.system < p.end) {
        diag_printf("\tsystem %s is ", p.word);
        ShowEntries(p.system, p.end);
      }
      break;
    case ACTION_SET: Set(p, text); break;
    case ACTION_GET: return Next(p);
    // Limits the next walk to the user's entries; Next lifts the limit when that walk ends.
    case ACTION_SAVE: p.limit = p.system; break;
    case ACTION_CLEAR:
      std::free(p.buffer);
      // With the buffer still set, Initialise would keep the old entries instead of rebuilding
      // them.
      p.buffer = p.system = p.end = p.cursor = p.limit = nullptr;
      Initialise(p);
      break;
    default: break;
  }
  return p.buffer;
}

// The stored time locale's name.
char* gLocaleName = nullptr;

// The name of one category of a locale object; "C" when there is none.
char const* CategoryName(locale_t l, int category) {
  // uselocale returns LC_GLOBAL_LOCALE when the thread has no locale of its own, and that marker
  // must not be passed to nl_langinfo_l.
  if (!l || l == LC_GLOBAL_LOCALE) return "C";
  char const* const name = nl_langinfo_l(_NL_LOCALE_NAME(category), l);
  return name && *name ? name : "C";
}

void StoreLocaleName(char const* name) {
  // Copied before the free, so a failed allocation keeps the old name and gLocaleName itself may
  // be passed in.
  char* const copy = gp_strdup(name);
  std::free(gLocaleName);
  gLocaleName = copy;
}

// The environment's time locale, tested and named without touching the
// process's locale.
void InitialiseLocale() {
  struct Held {
    locale_t l = newlocale(LC_TIME_MASK, "", static_cast<locale_t>(nullptr));
    ~Held() {
      if (l) freelocale(l);
    }
  } const held;  // also when storing the name fails
  StoreLocaleName(held.l ? CategoryName(held.l, LC_TIME) : "C");
}

}  // namespace

char* loadpath_handler(int action, char const* text) { return Handle(gLoadPath, action, text); }

namespace {

// Clear rebuilds the paths from the environment; init would keep the
// script's entries, as system entries.
void ResetPaths() {
  loadpath_handler(ACTION_CLEAR, nullptr);
  fontpath_handler(ACTION_CLEAR, nullptr);
  locale_handler(ACTION_INIT, nullptr);
}
reset_step const paths_reset(reset_kind::fresh, reset_rank::environment, ResetPaths);

}  // namespace

char* fontpath_handler(int action, char const* text) { return Handle(gFontPath, action, text); }

// Present entries stay as they are; the variables are read again when a path is next built from
// them, as by ACTION_CLEAR.
void reread_path_environment() { gEnvironment.read = false; }

char* locale_handler(int action, char const* text) {
  switch (action) {
    case ACTION_INIT:
    case ACTION_CLEAR: InitialiseLocale(); break;
    case ACTION_SHOW: {
      // The run's own locale objects: the thread's locale, the stored time name.
      locale_t const current = uselocale(static_cast<locale_t>(nullptr));
      diag_printf("\tzplot LC_CTYPE   %s\n", CategoryName(current, LC_CTYPE));
      diag_printf("\tzplot encoding   %s\n", "default");
      diag_printf("\tzplot LC_TIME    %s\n", gLocaleName ? gLocaleName : "C");
      diag_printf("\tzplot LC_NUMERIC %s\n", numeric_locale ? numeric_locale : "C");
      break;
    }
    case ACTION_SET: {
      // The object only proves that the name is known and is freed at once. A null text is refused
      // like an unknown name.
      locale_t const l = text ? newlocale(LC_TIME_MASK, text, static_cast<locale_t>(nullptr)) : nullptr;
      if (!l) int_error(c_token, "Locale not available");
      freelocale(l);
      // The day and month names stay the constant English tables.
      StoreLocaleName(text);
      break;
    }
    default: break;
  }
  if (!gLocaleName) InitialiseLocale();
  return gLocaleName;
}

}  // namespace zplot
