// Parameter files: read by fit ("via 'file'"), rewritten by update.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "plot/data/fit.h"
#include "plot/data/fit_state.h"
#include "plot/language/commands.h"
#include "plot/language/error.h"
#include "plot/language/load_file.h"
#include "plot/language/parse.h"
#include "plot/language/scanner.h"
#include "plot/language/setting_writers.h"
#include "plot/language/util.h"
#include "plot/language/write_gate.h"

namespace zplot {

namespace {

// A longer line is not a parameter file's.
constexpr std::size_t kMaxLine = std::size_t(16) << 20;
// What update keeps of an entry's comment.
constexpr std::size_t kMaxComment = 126;

bool IsWordSeparator(char c) { return c == ' ' || c == '\t' || c == '=' || c == '\n'; }

// The next line with its newline, if it has one; false at the end. A line
// longer than kMaxLine is a syntax error of the caller's kind.
bool ReadLine(FILE* f, std::string* line, bool* too_long) {
  line->clear();
  *too_long = false;
  for (int c; (c = std::getc(f)) != EOF;) {
    if (line->size() >= kMaxLine) {
      *too_long = true;
      return true;
    }
    line->push_back(static_cast<char>(c));
    if (c == '\n') return true;
  }
  return !line->empty();
}

// Blank, or a comment alone.
bool CarriesNoEntry(std::string const& line) {
  std::size_t const first = line.find_first_not_of(" \t\n\r");
  return first == std::string::npos || line[first] == '#';
}

// The name and value of an entry line whose comment is cut off already.
bool ParseEntry(std::string text, std::string* name, double* value) {
  char* cursor = text.data();
  char separator = 0;
  char const* const word = get_next_word(&cursor, &separator);
  if (!word || !*word) return false;
  *name = word;
  if (name->size() > static_cast<std::size_t>(kMaxParameterName) || !is_variable(word)) return false;
  if (separator != '=') {
    while (*cursor == ' ' || *cursor == '\t') ++cursor;
    if (*cursor != '=') return false;
    ++cursor;
  }
  char const* const number = get_next_word(&cursor, &separator);
  if (!number) return false;
  char* end = nullptr;
  *value = c_locale_strtod(number, &end);
  if (end == number) return false;
  return get_next_word(&cursor, &separator) == nullptr;
}

struct file_closer {
  void operator()(FILE* f) const {
    if (f) std::fclose(f);
  }
};
using owned_file = std::unique_ptr<FILE, file_closer>;

// The file part of a name: after its last "/", ":" or "\".
char const* FilePart(char const* name) {
  char const* part = name;
  for (char const* p = name; *p; ++p)
    if (*p == '/' || *p == ':' || *p == '\\') part = p + 1;
  return part;
}

// The value column of update: "%g", with ".0" when the text would read
// back as an integer.
std::string ValueText(double v) {
  char text[64];
  std::snprintf(text, sizeof text, "%g", v);
  if (std::isfinite(v) && !std::strchr(text, '.') && !std::strchr(text, 'e')) std::strcat(text, ".0");
  return text;
}

// The entry line update writes for `line`, or false when it breaks the format.
bool RewriteLine(std::string const& line, std::string* out) {
  if (CarriesNoEntry(line)) {
    *out = line;
    return true;
  }
  std::size_t const hash = line.find('#');
  std::string comment;
  if (hash != std::string::npos) {
    comment = line.substr(hash);
    while (!comment.empty() && (comment.back() == '\n' || comment.back() == '\r')) comment.pop_back();
    if (comment.size() > kMaxComment) comment.resize(kMaxComment);
  }
  std::string name;
  double ignored = 0;
  if (!ParseEntry(line.substr(0, hash), &name, &ignored)) return false;
  double value = getdvar(name.c_str());
  if (value == 0) value = getivar(name.c_str());
  char head[64];
  std::snprintf(head, sizeof head, "%-15.15s = %-15.15s   ", name.c_str(), ValueText(value).c_str());
  *out = head + comment + "\n";
  return true;
}

// A new file beside `target` (an absolute name), renamed over it only when
// complete; removed when it goes unfinished.
class replacement_file {
 public:
  explicit replacement_file(std::string target) : mTarget(std::move(target)) {}
  ~replacement_file() {
    if (mFile) std::fclose(mFile);
    if (!mTemporary.empty()) unlink(mTemporary.c_str());
  }
  replacement_file(replacement_file const&) = delete;
  replacement_file& operator=(replacement_file const&) = delete;

  bool Open() {
    std::string pattern = mTarget.substr(0, mTarget.rfind('/') + 1) + ".zr-update-XXXXXX";
    int const fd = mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0) return false;
    mTemporary = pattern;
    struct stat st;
    if (stat(mTarget.c_str(), &st) == 0) fchmod(fd, st.st_mode & 0777);
    mFile = fdopen(fd, "w");
    if (!mFile) close(fd);
    return mFile != nullptr;
  }
  FILE* stream() const { return mFile; }
  // Ends the new text; false when any of it could not be written.
  bool Finish() {
    FILE* const f = mFile;
    mFile = nullptr;
    bool ok = std::fflush(f) == 0 && std::ferror(f) == 0 && fsync(fileno(f)) == 0;
    return std::fclose(f) == 0 && ok;
  }
  bool Commit() {
    if (std::rename(mTemporary.c_str(), mTarget.c_str()) != 0) return false;
    mTemporary.clear();
    return true;
  }

 private:
  std::string mTarget;
  std::string mTemporary;
  FILE* mFile = nullptr;
};

// A regular file for reading, not through a link.
FILE* OpenRegular(std::string const& path) {
  int const fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return nullptr;
  struct stat st;
  FILE* const f = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) ? fdopen(fd, "r") : nullptr;
  if (!f) close(fd);
  return f;
}

}  // namespace

char* get_next_word(char** cursor, char* separator) {
  char* p = *cursor;
  while (*p == ' ' || *p == '=' || *p == '\t') ++p;
  if (*p == '\0' || *p == '\n') return nullptr;
  char* const word = p;
  while (*p && !IsWordSeparator(*p)) ++p;
  *separator = *p;
  if (*p) {
    *p = '\0';
    ++p;
  }
  *cursor = p;
  return word;
}

bool is_variable(char const* text) {
  for (; *text; ++text)
    if (!std::isalnum(static_cast<unsigned char>(*text)) && *text != '_') return false;
  return true;
}

std::vector<parameter_entry> read_parameter_file(FILE* f) {
  std::vector<parameter_entry> entries;
  std::string line;
  bool too_long = false;
  while (ReadLine(f, &line, &too_long)) {
    if (too_long) error_ex("syntax error in parameter file");
    parameter_entry entry;
    std::size_t const marker = line.find("# FIXED");
    if (marker != std::string::npos) {
      line.resize(marker);
      entry.fixed = true;
      entry.fixed_text = line;
    }
    std::size_t const hash = line.find('#');
    if (hash != std::string::npos) line.resize(hash);
    if (CarriesNoEntry(line)) continue;
    if (!ParseEntry(line, &entry.name, &entry.value)) error_ex("syntax error in parameter file");
    entries.push_back(std::move(entry));
  }
  return entries;
}

void update(char const* pfile, char const* npfile) {
  c_numbers const numbers;
  bool const in_place = !npfile || !*npfile;
  char const* const written_name = in_place ? pfile : npfile;
  std::string const target = gate_path(written_name);
  if (target.empty()) error_ex("new parameter file %s could not be created", written_name);
  owned_file const source(in_place ? OpenRegular(target) : loadpath_fopen(pfile, "r"));
  if (!source) error_ex("parameter file %s could not be read", pfile);
  replacement_file written(target);
  if (!written.Open()) error_ex("new parameter file %s could not be created", written_name);

  std::string line, rewritten;
  bool too_long = false;
  while (ReadLine(source.get(), &line, &too_long)) {
    if (too_long || !RewriteLine(line, &rewritten)) error_ex("syntax error in parameter file %s", FilePart(pfile));
    std::fwrite(rewritten.data(), 1, rewritten.size(), written.stream());
  }
  if (std::ferror(source.get()) || !written.Finish()) error_ex("I/O error during update");
  if (in_place) {
    // The ".old" copy is made only now that the new text is complete.
    std::string const old = gate_path((std::string(pfile) + ".old").c_str());
    if (old.empty() || std::rename(target.c_str(), old.c_str()) != 0)
      error_ex("Could not rename file %s to %s.old", pfile, pfile);
    if (!written.Commit()) {
      std::rename(old.c_str(), target.c_str());
      error_ex("I/O error during update");
    }
    return;
  }
  if (!written.Commit()) error_ex("I/O error during update");
}

void update_command() {
  ++c_token;
  char* const file = try_to_get_string();
  if (!file) int_error(c_token, "Parameter filename expected");
  std::unique_ptr<char, decltype(&std::free)> const held(file, &std::free);
  std::unique_ptr<char, decltype(&std::free)> second(nullptr, &std::free);
  if (!END_OF_COMMAND()) {
    second.reset(try_to_get_string());
    if (!second) int_error(c_token, "New parameter filename expected");
  }
  update(file, second.get());
}

}  // namespace zplot
