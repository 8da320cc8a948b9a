#pragma once

// The MariaDB client library's functions the connector calls (the header's mysql_library_init is mysql_server_init).
#include <mysql.h>

#include "data/ZClientLibrary.h"

namespace hkr {
namespace zsql {

#define ZR_LIBMARIADB_FUNCTIONS(X) \
  X(mariadb_get_infov)             \
  X(mysql_character_set_name)      \
  X(mysql_close)                   \
  X(mysql_errno)                   \
  X(mysql_error)                   \
  X(mysql_fetch_fields)            \
  X(mysql_fetch_lengths)           \
  X(mysql_fetch_row)               \
  X(mysql_field_count)             \
  X(mysql_free_result)             \
  X(mysql_init)                    \
  X(mysql_next_result)             \
  X(mysql_num_fields)              \
  X(mysql_num_rows)                \
  X(mysql_options)                 \
  X(mysql_real_connect)            \
  X(mysql_real_query)              \
  X(mysql_server_init)             \
  X(mysql_set_character_set)       \
  X(mysql_sqlstate)                \
  X(mysql_store_result)            \
  X(mysql_thread_init)

struct ZLibMariaDB {
  ZR_LIBMARIADB_FUNCTIONS(LT_SHARED_LIBRARY_POINTER)
};

// Opened at the first call; a library that cannot be had throws
// xReportError kErrConnector saying so, at this and every later call.
ZLibMariaDB const& LibMariaDB();

}  // namespace zsql
}  // namespace hkr
