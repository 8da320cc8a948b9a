/*
 * Runs script files line by line on a stack of frames that hold the caller's state. load_file
 * pushes a frame, saves the command line and tokens in it, then passes each logical line, with
 * call arguments filled in where asked, to do_line; lf_pop gives the caller its state back.
 * lf_push must come before lf_save_line, which writes into the top frame. The remaining functions
 * open files by name or along the load path, and remember one terminal to select again through a
 * "set term" command.
 */
#include "plot/language/load_file.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "plot/language/alloc.h"
#include "plot/language/command.h"
#include "plot/language/error.h"
#include "plot/language/paths.h"
#include "plot/language/reset_steps.h"
#include "plot/language/run_scope.h"
#include "plot/language/scanner.h"
#include "plot/language/streams.h"
#include "plot/language/util.h"
#include "plot/language/write_gate.h"
#include "plot/render/startup.h"
#include "plot/render/term.h"

namespace zplot {

int inline_num = 0;
char* call_args[10] = {};
bool do_load_arg_substitution = false;

namespace {

// One nesting level: its own file and name, and the caller's state to give back. The line and
// tokens stay null until lf_save_line runs. Apart from prev, the pointers are owned until lf_pop
// closes, frees or hands them back.
struct lf_frame {
  FILE* file = nullptr;
  char* name = nullptr;
  bool interactive = false;
  bool do_load_arg_substitution = false;
  int inline_num = 0;
  int depth = 0;
  char* input_line = nullptr;
  token_entry* tokens = nullptr;
  int num_tokens = 0;
  int c_token = 0;
  lf_frame* prev = nullptr;
  char* call_args[10] = {};
};

lf_frame* lf_head = nullptr;

// Texts that call-argument substitution may add to one line.
constexpr std::size_t kMaxSubstitutionGrowth = std::size_t(1) << 20;

void PutInputLine(std::string const& text) { put_input_line(text.c_str(), text.size()); }

// One physical line without its line feed; false at the end of the file
// with nothing read.
bool ReadPhysicalLine(FILE* f, std::string* line) {
  line->clear();
  int c = 0;
  while ((c = std::getc(f)) != EOF) {
    if (c == '\n') return true;
    if (line->size() >= kMaxAllocation) int_error(NO_CARET, "out of memory for %s", "gp_input_line");
    line->push_back(static_cast<char>(c));
  }
  // A last line without a line feed still counts; the call after it returns false.
  return !line->empty();
}

// A logical line: continuation lines joined; false at the end of the file.
bool ReadLogicalLine(FILE* f, std::string* line) {
  line->clear();
  std::string part;
  bool any = false;
  while (ReadPhysicalLine(f, &part)) {
    any = true;
    // Counts physical lines, so a statement continued over three lines advances the number by 3.
    ++inline_num;
    // The carriage return goes first; otherwise a backslash before CR LF would not be the last
    // character and the line would not continue.
    if (!part.empty() && part.back() == '\r') part.pop_back();
    if (!part.empty() && part.back() == '\\') {
      part.pop_back();
      *line += part;
      check_deadline();
      continue;
    }
    *line += part;
    return true;
  }
  // A file that ends right after a continuation still yields the text gathered so far.
  return any;
}

// With arguments "a" and "b", the text "$0 $# $$ $7" becomes "a 2 $ ": an unset argument adds
// nothing, and a lone "$" at the end of the line is dropped. Inserted text is not scanned again.
std::string SubstituteCallArguments(std::string const& line) {
  int count = 0;
  while (count < 10 && call_args[count]) ++count;
  std::string out;
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (line[i] != '$') {
      out += line[i];
      continue;
    }
    if (++i >= line.size()) break;
    char const c = line[i];
    if (c >= '0' && c <= '9') {
      if (call_args[c - '0']) out += call_args[c - '0'];
    } else if (c == '#') {
      out += std::to_string(count);
    } else {
      out += c;
    }
    if (out.size() > line.size() + kMaxSubstitutionGrowth)
      int_error(NO_CARET, "call argument substitution too long");
  }
  return out;
}

void FreeCallArgs(char** args) {
  for (int i = 0; i < 10; ++i) {
    std::free(args[i]);
    args[i] = nullptr;
  }
}

// A regular file opened for reading; no wait on FIFOs or devices.
FILE* OpenForReading(char const* path) {
  // O_NONBLOCK keeps open from waiting for a writer on a FIFO. The type is then checked on the
  // descriptor, so it is that of the file really opened.
  int const fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return nullptr;
  struct stat info;
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    close(fd);
    errno = EACCES;
    return nullptr;
  }
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  FILE* const f = fdopen(fd, "r");
  // fdopen takes over the descriptor only when it succeeds.
  if (!f) close(fd);
  return f;
}

char* gPushTermName = nullptr;
char* gPushTermOpts = nullptr;

}  // namespace

char const* lf_location_name() { return lf_head ? lf_head->name : nullptr; }

void lf_unwind_all() {
  while (lf_pop()) {
  }
}

namespace {

reset_step const load_files_reset(reset_kind::fresh, reset_rank::unwind, lf_unwind_all);

}  // namespace

void lf_push(FILE* file) {
  // The first frame has depth 0, so 63 is the last depth accepted. The file belongs to this
  // function from the call on, which is why both failures close it.
  int const depth = lf_head ? lf_head->depth + 1 : 0;
  if (depth >= kMaxLoadDepth) {
    if (file) std::fclose(file);
    int_error(c_token, "load/call nesting too deep");
  }
  auto* const frame = static_cast<lf_frame*>(std::calloc(1, sizeof(lf_frame)));
  if (!frame) {
    if (file) std::fclose(file);
    int_error(c_token, "not enough memory to load file");
  }
  new (frame) lf_frame();
  frame->file = file;
  frame->interactive = interactive;
  frame->inline_num = inline_num;
  frame->do_load_arg_substitution = do_load_arg_substitution;
  frame->c_token = c_token;
  frame->num_tokens = num_tokens;
  frame->depth = depth;
  for (int i = 0; i < 10; ++i) {
    // The arguments move instead of being copied: the new level starts with none, and lf_pop moves
    // them back.
    frame->call_args[i] = call_args[i];
    call_args[i] = nullptr;
  }
  frame->prev = lf_head;
  lf_head = frame;
}

void lf_save_line() {
  lf_frame* const f = lf_head;
  if (!f) return;
  std::free(f->input_line);
  std::free(f->tokens);
  f->input_line = gp_strdup(gp_input_line ? gp_input_line : "");
  f->num_tokens = num_tokens;
  f->c_token = c_token;
  // The entry at index num_tokens, one past the last token, is saved as well; lf_pop copies back
  // the same count.
  std::size_t const n = static_cast<std::size_t>(num_tokens) + 1;
  f->tokens = static_cast<token_entry*>(gp_alloc_array(n, sizeof(token_entry), "lf tokens"));
  std::memcpy(static_cast<void*>(f->tokens), token, n * sizeof(token_entry));
}

bool lf_pop() {
  lf_frame* const f = lf_head;
  if (!f) return false;
  if (f->file) std::fclose(f->file);  // loads open only regular files, never a standard stream
  // The inner level's arguments must be freed before the caller's pointers overwrite them.
  FreeCallArgs(call_args);
  for (int i = 0; i < 10; ++i) call_args[i] = f->call_args[i];
  do_load_arg_substitution = f->do_load_arg_substitution;
  interactive = f->interactive;
  inline_num = f->inline_num;
  // Without lf_save_line there are no saved tokens, and the current ones stay in place.
  if (f->tokens) {
    num_tokens = f->num_tokens;
    c_token = f->c_token;
    std::size_t const n = static_cast<std::size_t>(num_tokens) + 1;
    std::memcpy(static_cast<void*>(token), f->tokens, n * sizeof(token_entry));
  }
  if (f->input_line) PutInputLine(f->input_line);
  std::free(f->tokens);
  std::free(f->input_line);
  std::free(f->name);
  lf_head = f->prev;
  // Matches the placement new in lf_push: the memory came from calloc, so it is destroyed by hand
  // and freed, not deleted.
  f->~lf_frame();
  std::free(f);
  return true;
}

FILE* lf_top() { return lf_head ? lf_head->file : nullptr; }

void load_file(FILE* file, char* name, bool with_arguments) {
  // Holds the name until the frame takes it over, so an error before that point still frees it.
  std::unique_ptr<char, decltype(&std::free)> owned(name, &std::free);
  lf_push(file);
  do_load_arg_substitution = with_arguments;
  if (!file) os_error(c_token, "Cannot open %s file '%s'", with_arguments ? "call" : "load", name ? name : "");
  interactive = false;
  inline_num = 0;
  lf_head->name = owned.release();
  if (with_arguments) {
    int count = 0;
    for (; !END_OF_COMMAND(); ++c_token) {
      // Stops an eleventh argument before it would be written past call_args[9].
      if (count == 10) int_error(c_token, "too many arguments for 'call <file>'");
      int const n = token_len(c_token) + 1;
      auto* const text = static_cast<char*>(gp_alloc(static_cast<std::size_t>(n), "string"));
      if (isstring(c_token))
        quote_str(text, c_token, n);
      else
        copy_str(text, c_token, n);
      call_args[count++] = text;
    }
  }
  // Saved after the arguments are read, so c_token already stands at the end of the call and the
  // caller resumes there.
  lf_save_line();
  std::string line;
  while (ReadLogicalLine(lf_head->file, &line)) {
    check_deadline();
    if (do_load_arg_substitution) line = SubstituteCallArguments(line);
    PutInputLine(line);
    if (line.empty()) continue;
    screen_ok = false;
    if (do_line()) break;
  }
  lf_pop();
}

FILE* loadpath_fopen(char const* name, char const* mode) {
  if (!name) return nullptr;
  if (mode && (std::strchr(mode, 'w') || std::strchr(mode, 'a') || std::strchr(mode, '+')))
    return gate_fopen(name, mode);
  FILE* f = OpenForReading(name);
  if (f || name[0] == '/') return f;
  // If the path search fails too, the caller sees why the plain name failed, not the error of the
  // last directory tried.
  int const first_errno = errno;
  for (char const* dir = loadpath_handler(ACTION_GET, nullptr); dir; dir = loadpath_handler(ACTION_GET, nullptr)) {
    std::string path(dir);
    if (!path.empty() && path.back() != '/') path += '/';
    path += name;
    f = OpenForReading(path.c_str());
    if (f) {
      // The handler steps through the directories across calls; walking on to its null end lets
      // the next search start from the first one.
      while (loadpath_handler(ACTION_GET, nullptr)) {
      }
      return f;
    }
  }
  errno = first_errno;
  return nullptr;
}

void push_terminal(bool report) {
  char const* const name = term_name();
  if (name) {
    // Both copies are made before the old ones are freed, so a failed copy leaves the earlier
    // pushed terminal in place.
    std::unique_ptr<char, decltype(&std::free)> n(gp_strdup(name), &std::free);
    char* const o = gp_strdup(term_options);
    std::free(gPushTermName);
    std::free(gPushTermOpts);
    gPushTermName = n.release();
    gPushTermOpts = o;
    if (report) diag_printf("   pushed terminal %s %s\n", gPushTermName, gPushTermOpts);
  } else if (report) {
    diag_puts("\tcurrent terminal type is unknown\n");
  }
}

void clear_pushed_terminal() {
  std::free(gPushTermName);
  std::free(gPushTermOpts);
  gPushTermName = nullptr;
  gPushTermOpts = nullptr;
}

void pop_terminal() {
  if (!gPushTermName) {
    diag_puts("No terminal has been pushed yet\n");
    return;
  }
  // Line feeds and backslashes become blanks, so the options stay on the one command line built
  // below.
  std::string options(gPushTermOpts ? gPushTermOpts : "");
  for (char& c : options)
    if (c == '\n' || c == '\\') c = ' ';
  std::string const command = std::string("set term ") + gPushTermName + " " + options;
  // The destructor restores the flag also when the command raises an error.
  struct Quiet {
    bool saved = interactive;
    Quiet() { interactive = false; }
    ~Quiet() { interactive = saved; }
  } quiet;
  do_string(command.c_str());
}

}  // namespace zplot
