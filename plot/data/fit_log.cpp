/*
 * Finds the log's name, opens one shared stream for appending and closes it again. While fit_log_f
 * is null the writers skip the log, so a fit can run without one. Opening an open log or closing a
 * closed one does nothing, and the stream stays open until close_fit_log is called.
 */
#include "plot/data/fit_log.h"

#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>

#include "plot/data/fit.h"
#include "plot/data/fit_state.h"
#include "plot/language/util.h"
#include "plot/language/write_gate.h"

namespace zplot {

FILE* fit_log_f = nullptr;

char* getfitlogfile() {
  if (fitlogfile) return gp_strdup(fitlogfile);
  char const* const environment = std::getenv("FIT_LOG");
  if (!environment || !*environment) return gp_strdup("fit.log");
  std::string name = environment;
  // Only a trailing slash marks a folder: "logs/" gives "logs/fit.log", while "logs" is taken as
  // the file's own name.
  if (name.back() == '/' || name.back() == '\\') name += "fit.log";
  return gp_strdup(name.c_str());
}

void close_fit_log() {
  if (!fit_log_f) return;
  std::fclose(fit_log_f);
  fit_log_f = nullptr;
}

void open_fit_log() {
  if (fit_log_f) return;
  std::unique_ptr<char, decltype(&std::free)> const name(getfitlogfile(), &std::free);
  fit_log_f = gate_fopen(name.get(), "a");
  if (fit_log_f) return;
  // The default log is a by-product: a fit goes on without it.
  char const* const environment = std::getenv("FIT_LOG");
  // An empty FIT_LOG counts as unset, just as getfitlogfile treats it, so failing to open the
  // default name stays silent.
  bool const named = fitlogfile || (environment && *environment);
  if (named) error_ex("could not open log-file %s", name.get());
}

void write_fit_log_time() {
  if (!fit_log_f) return;
  static char const* const kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static char const* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  std::time_t const now = std::time(nullptr);
  std::tm t{};
  localtime_r(&now, &t);
  std::fputs("\n\n", fit_log_f);
  for (int i = 0; i < 79; ++i) std::fputc('*', fit_log_f);
  // The text ctime gives, in English whatever the locale.
  std::fprintf(fit_log_f, "\n%s %s %2d %02d:%02d:%02d %d\n\n\n", kDays[(t.tm_wday % 7 + 7) % 7],
               kMonths[(t.tm_mon % 12 + 12) % 12], t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec, t.tm_year + 1900);
}

}  // namespace zplot
