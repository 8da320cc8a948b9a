#pragma once

// The SSH library's functions the tunnels call, and the few of the crypto
// library's that check hashed known-hosts names.
#include <libssh2.h>
#include <libssh2_sftp.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

#include "LT/LSharedLibrary.h"

#define ZR_LIBSSH2_FUNCTIONS(X)               \
  X(libssh2_agent_connect)                    \
  X(libssh2_agent_disconnect)                 \
  X(libssh2_agent_free)                       \
  X(libssh2_agent_get_identity)               \
  X(libssh2_agent_init)                       \
  X(libssh2_agent_list_identities)            \
  X(libssh2_agent_userauth)                   \
  X(libssh2_channel_direct_tcpip_ex)          \
  X(libssh2_channel_eof)                      \
  X(libssh2_channel_free)                     \
  X(libssh2_channel_read_ex)                  \
  X(libssh2_channel_write_ex)                 \
  X(libssh2_hostkey_hash)                     \
  X(libssh2_init)                             \
  X(libssh2_knownhost_checkp)                 \
  X(libssh2_knownhost_free)                   \
  X(libssh2_knownhost_init)                   \
  X(libssh2_knownhost_readline)               \
  X(libssh2_session_block_directions)         \
  X(libssh2_session_disconnect_ex)            \
  X(libssh2_session_free)                     \
  X(libssh2_session_handshake)                \
  X(libssh2_session_hostkey)                  \
  X(libssh2_session_init_ex)                  \
  X(libssh2_session_last_errno)               \
  X(libssh2_session_last_error)               \
  X(libssh2_session_set_blocking)             \
  X(libssh2_session_set_timeout)              \
  X(libssh2_sftp_close_handle)                \
  X(libssh2_sftp_shutdown)                    \
  X(libssh2_userauth_authenticated)           \
  X(libssh2_userauth_keyboard_interactive_ex) \
  X(libssh2_userauth_list)                    \
  X(libssh2_userauth_password_ex)             \
  X(libssh2_userauth_publickey_fromfile_ex)

#define ZR_LIBCRYPTO_FUNCTIONS(X) \
  X(EVP_sha1)                     \
  X(HMAC)                         \
  X(OPENSSL_init_crypto)

struct zsSSHLibrary {
  ZR_LIBSSH2_FUNCTIONS(LT_SHARED_LIBRARY_POINTER)
  ZR_LIBCRYPTO_FUNCTIONS(LT_SHARED_LIBRARY_POINTER)
};

// Both libraries, opened and started at the first call, once, and never shut
// down (tunnels may still run while the process exits). One that cannot be
// had throws LT::LSharedLibraryError, at this and every later call.
zsSSHLibrary const& zsSSH();
