#pragma once

// Symbols are hidden by default; what the host may call carries LT_EXPORT.
// A stand-in library that compiles a foundation source for its own use
// defines LT_BUILD_HIDDEN so it does not re-export the foundation's names.
#if defined(LT_BUILD_HIDDEN)
#define LT_EXPORT
#else
#define LT_EXPORT __attribute__((visibility("default")))
#endif

// Internal to the library even when a class around it is exported.
#define LT_HIDDEN __attribute__((visibility("hidden")))

static_assert(sizeof(wchar_t) == 4, "the engine's strings hold UTF-32 in wchar_t");
