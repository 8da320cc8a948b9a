#pragma once

// How a cursor is asked for: where it lives, how it locks, which way it
// moves. The numbers are those the engine and the kernel pass.

namespace hkr {
namespace zsql {

enum ECursorLocation : unsigned int {
  kClientSide = 1,  // read queries
  kServerSide = 2,  // updatable queries
};

enum ELockType : unsigned int {
  kNoLocks = 1,
  kReadOnly = 2,   // read queries
  kReadWrite = 3,  // updatable queries
};

enum ECursorDirection : unsigned int {
  kForwardOnly = 1,
  kRandom = 2,  // the cached cursors move both ways
};

}  // namespace zsql
}  // namespace hkr
