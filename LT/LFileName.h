#pragma once

// Functions on file names and file heads.
#include "LT/LString.h"

namespace LT {

// Creates a new empty file (exclusively, mode 0600) in TMPDIR or /tmp and
// returns its name; the caller removes it. Empty when none can be created.
LString GetTemporaryFileName();

// The last path component ("/" or "\" separated) without its extension.
LString GetNameOnly(LString const& path);

// The path without the extension of its last component.
LString RemoveExt(LString const& path);

// Name of the Unicode signature at the head of the file ("UTF-8", ...);
// empty when there is none, the file cannot be read or is shorter than 2 bytes.
LString DetectFileUnicodeSignature(LString const& path);

}  // namespace LT
