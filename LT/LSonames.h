#pragma once

// The SONAMEs of the libraries opened on demand (LSharedLibrary), as the
// build found them.
namespace LT {
namespace sonames {

extern char const kLibPQ[];
extern char const kMariaDB[];
extern char const kODBC[];
extern char const kSybDB[];
extern char const kLibSSH2[];
extern char const kLibCrypto[];
extern char const kCurl[];

}  // namespace sonames
}  // namespace LT
