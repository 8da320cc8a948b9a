#pragma once

namespace LT {

// Kept for callers that state their expectations; checks nothing.
inline void Assert(bool /*condition*/, char const* /*message*/) {}

}  // namespace LT
