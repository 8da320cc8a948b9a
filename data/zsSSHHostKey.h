#pragma once

// The SSH server's host key, checked after the handshake and before any
// secret is sent: against a pinned fingerprint, a known-hosts file, or the
// effective user's ~/.ssh/known_hosts. Nothing is ever written to a file.
#include <libssh2.h>

#include "LT/LString.h"
#include "data/LConnectionParams.h"

// True when the key is accepted; otherwise appends the reason (with its own
// line feed) to error.
bool SSH_CheckHostKey(LIBSSH2_SESSION* session, LT::LConnectionParams const& settings, LT::LString& error);

// "SHA256:" and the unpadded base64 of the key's SHA-256, as ssh-keygen -l
// prints it; empty when the session has no host key.
LT::LString SSH_HostKeyFingerprint(LIBSSH2_SESSION* session);

// Outcome of one known-hosts text for a host key.
enum class EKnownHost { Match, Mismatch, NotFound, Revoked };

// Checks the key blob (type by libssh2's host-key numbering) of host at
// port against the lines of a known-hosts text. Plain, hashed and
// "[host]:port" entries count; "@revoked" lines refuse their key; lines
// that cannot be read are passed over.
EKnownHost SSH_MatchKnownHosts(LIBSSH2_SESSION* session, std::string const& text, std::string const& host,
                               int port, char const* key, size_t keyLength, int keyType);
