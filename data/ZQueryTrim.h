#pragma once

// Stripping the tail of a query text (trailing blanks, semicolons and
// comments), so that the report engine can append clauses to it.
#include "LT/LString.h"

namespace hkr {
namespace zsql {

// The query without trailing white space, ";" and trailing comments,
// repeated until none is left. Quoted texts and identifiers ('…', "…",
// `…`, […]) are never taken for comments. Never fails.
LT::LString TrimQueryRight(LT::LString const& query);

// The steps of TrimQueryRight, each in place; true when it removed anything.
// Trailing white space (iswspace) and ";".
bool TrimSpace(LT::LString& text);
// A block comment that closes at the very end of the text.
bool TrimCommentML(LT::LString& text);
// A "--" comment on the last line.
bool TrimCommentSL(LT::LString& text);

}  // namespace zsql
}  // namespace hkr
