#pragma once

// The one door through which the engine opens files for writing (save, set
// print, set output, set table, update, the fit log). Closed unless the host
// named a writable folder; then only names that resolve inside that folder,
// with no ".." component and no symbolic link on the way, are opened.
#include <cstdio>
#include <string>

#include "LT/LExport.h"

namespace zplot {

// The folder the engine may write into; an empty text closes the gate.
// Returns false (gate closed) when the folder cannot be resolved. Under the
// plot lock: hosts name the folder through engine_session.
LT_HIDDEN bool set_writable_folder(std::string const& folder);
LT_HIDDEN std::string writable_folder();
// Puts back a folder that writable_folder returned (no new resolution).
LT_HIDDEN void restore_writable_folder(std::string resolved);

// fopen for writing through the gate: mode "w" or "a" (a "b" is allowed).
// A refused name gives null with errno EACCES and creates nothing.
LT_HIDDEN FILE* gate_fopen(char const* name, char const* mode);

// The absolute name under which gate_fopen would write `name`: inside the
// folder, every component on the way a real folder (no link), the last a
// regular file or missing. Empty when the gate refuses the name.
LT_HIDDEN std::string gate_path(char const* name);

}  // namespace zplot
