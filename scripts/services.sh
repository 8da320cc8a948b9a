# Database servers for the connector tests, sourced by test.sh:
#   zr_services_start   starts PostgreSQL and MariaDB and exports ZR_PG_* / ZR_MY_*
#   zr_services_stop    stops both by pid and removes their folders
#   zr_services_trap    stops them when the calling shell exits or is killed
# Each server runs from a throwaway folder made by mktemp -d, listens on
# 127.0.0.1 at a free port and on a Unix socket in that folder. As root the
# servers run as nobody (PostgreSQL refuses root; the build tree may be out
# of nobody's reach, so nothing of theirs lives there).

ZR_SVC_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
ZR_SVC_PIDS=()  # SIGNAL:PID of each server
ZR_SVC_DIRS=()

# Logins and databases with the awkward characters connection strings and
# the connectors must carry intact: blanks, quotes, backslashes.
zr_services_names() {
  export ZR_PG_USER="zr pg'user"
  export ZR_PG_PASSWORD="pa ss'wo\\rd"
  export ZR_PG_DB="zr_pg"
  export ZR_PG_QUOTED_DB="zr o'db"
  export ZR_MY_USER="zr my'user"
  export ZR_MY_PASSWORD="pa ss'wo\\rd"
  export ZR_MY_DB="zr_my"
  export ZR_MY_QUOTED_DB="zr o'db"
}

zr_free_port() {
  python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}

# The prefix that runs a command as the servers' user: nobody when we are
# root, else ourselves. setpriv execs, so a background server's $! is the
# server's own pid.
ZR_AS=()
if [[ $(id -u) -eq 0 ]]; then ZR_AS=(setpriv --reuid=nobody --regid="$(id -g nobody)" --clear-groups --); fi

# Makes a folder for one server, owned by the servers' user, and sets DIR.
zr_server_dir() {
  DIR="$(mktemp -d)"
  if [[ $(id -u) -eq 0 ]]; then chown nobody:"$(id -g nobody)" "$DIR"; fi
  ZR_SVC_DIRS+=("$DIR")
}

zr_wait_for() {  # zr_wait_for NAME PID COMMAND...
  local name="$1" pid="$2"
  shift 2
  for _ in $(seq 1 300); do
    if "$@" >/dev/null 2>&1; then return 0; fi
    if ! kill -0 "$pid" 2>/dev/null; then
      echo "services: $name exited during start-up" >&2
      return 1
    fi
    sleep 0.1
  done
  echo "services: $name did not become ready" >&2
  return 1
}

# An SQL text literal for MariaDB's default mode.
zr_my_quote() {
  local s="${1//\\/\\\\}"
  s="${s//\'/\\\'}"
  printf "'%s'" "$s"
}

zr_pg_bin() {
  ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1
}

zr_init_postgres() {  # zr_init_postgres DIR
  local bin
  bin="$(zr_pg_bin)"
  # The superuser logs in over the socket without a password (only the
  # servers' user can reach the folder); TCP logins need their password.
  "${ZR_AS[@]}" "$bin/initdb" -D "$1/data" -U zr_admin -E UTF8 --no-locale \
    --auth-local=trust --auth-host=scram-sha-256 --no-sync >"$1/init.log" 2>&1 ||
    { cat "$1/init.log" >&2; return 1; }
}

zr_init_mariadb() {  # zr_init_mariadb DIR
  "${ZR_AS[@]}" mariadb-install-db --no-defaults --datadir="$1/data" --auth-root-authentication-method=normal \
    --skip-test-db --skip-name-resolve >"$1/init.log" 2>&1 || { cat "$1/init.log" >&2; return 1; }
}

zr_launch_postgres() {  # zr_launch_postgres DIR PORT
  "${ZR_AS[@]}" "$(zr_pg_bin)/postgres" -D "$1/data" -h 127.0.0.1 -p "$2" -k "$1" \
    -c fsync=off -c synchronous_commit=off -c full_page_writes=off -c max_connections=300 \
    -c shared_buffers=16MB </dev/null >"$1/server.log" 2>&1 &
  ZR_PG_PID=$!
  ZR_SVC_PIDS+=("INT:$ZR_PG_PID")  # fast shutdown: clients are not waited for
}

zr_launch_mariadb() {  # zr_launch_mariadb DIR PORT
  "${ZR_AS[@]}" /usr/sbin/mariadbd --no-defaults --datadir="$1/data" --socket="$1/mysqld.sock" --port="$2" \
    --bind-address=127.0.0.1 --pid-file="$1/mariadbd.pid" --tmpdir="$1" --skip-name-resolve \
    --skip-log-bin --innodb-buffer-pool-size=32M --innodb-log-file-size=16M --innodb-flush-log-at-trx-commit=0 \
    --max-allowed-packet=64M --log-error="$1/server.log" </dev/null >/dev/null 2>&1 &
  ZR_MY_PID=$!
  ZR_SVC_PIDS+=("TERM:$ZR_MY_PID")
}

zr_setup_postgres() {
  "$(zr_pg_bin)/psql" -q -X -v ON_ERROR_STOP=1 -h "$ZR_PG_SOCKET" -p "$ZR_PG_PORT" -U "$ZR_PG_ADMIN" -d postgres \
    -v user="$ZR_PG_USER" -v password="$ZR_PG_PASSWORD" -v db="$ZR_PG_DB" -v qdb="$ZR_PG_QUOTED_DB" <<'SQL'
CREATE ROLE :"user" LOGIN PASSWORD :'password';
CREATE DATABASE :"db" OWNER :"user";
CREATE DATABASE :"qdb" OWNER :"user";
SQL
}

zr_setup_mariadb() {
  local user pass db qdb
  user="$(zr_my_quote "$ZR_MY_USER")"
  pass="$(zr_my_quote "$ZR_MY_PASSWORD")"
  db="\`${ZR_MY_DB//\`/\`\`}\`"
  qdb="\`${ZR_MY_QUOTED_DB//\`/\`\`}\`"
  mariadb --no-defaults --socket="$ZR_MY_SOCKET" -u"$ZR_MY_ADMIN" <<SQL
DELETE FROM mysql.global_priv WHERE User = '';
FLUSH PRIVILEGES;
CREATE DATABASE $db CHARACTER SET utf8mb4;
CREATE DATABASE $qdb CHARACTER SET utf8mb4;
CREATE USER $user@'%' IDENTIFIED BY $pass;
CREATE USER $user@'localhost' IDENTIFIED BY $pass;
GRANT ALL ON $db.* TO $user@'%';
GRANT ALL ON $qdb.* TO $user@'%';
GRANT ALL ON $db.* TO $user@'localhost';
GRANT ALL ON $qdb.* TO $user@'localhost';
SQL
}

# ODBC: the driver manager's files in a folder of their own, with one data
# source on an SQLite file the sqlite3 tool makes from the fixture and one
# on the PostgreSQL server above, both UTF-8. Drivers stay loaded
# (DontDLClose), so that the leak checker can name what they leak.
zr_setup_odbc() {
  local sqlite_driver pg_driver
  sqlite_driver="$(dpkg -L libsqliteodbc | grep '/libsqlite3odbc\.so$' | head -n 1)"
  pg_driver="$(dpkg -L odbc-postgresql | grep '/psqlodbca\.so$' | head -n 1)"
  if [[ -z "$sqlite_driver" || -z "$pg_driver" ]]; then
    echo "services: ODBC drivers not found (libsqliteodbc, odbc-postgresql)" >&2
    return 1
  fi
  zr_server_dir
  export ODBCSYSINI="$DIR" ODBCINI="$DIR/odbc.ini"
  export ZR_ODBC_SQLITE_DSN=zr_sqlite ZR_ODBC_SQLITE_DB="$DIR/odbc.db" ZR_ODBC_PG_DSN=zr_pg
  sqlite3 -batch "$ZR_ODBC_SQLITE_DB" <"$ZR_SVC_ROOT/tests/fixtures/odbc-sqlite.sql"
  cat >"$DIR/odbcinst.ini" <<INI
[SQLite3]
Driver = $sqlite_driver
DontDLClose = 1
[PostgreSQL ANSI]
Driver = $pg_driver
DontDLClose = 1
INI
  cat >"$DIR/odbc.ini" <<INI
[$ZR_ODBC_SQLITE_DSN]
Driver = SQLite3
Database = $ZR_ODBC_SQLITE_DB
[$ZR_ODBC_PG_DSN]
Driver = PostgreSQL ANSI
Servername = $ZR_PG_HOST
Port = $ZR_PG_PORT
Database = $ZR_PG_DB
ConnSettings = SET client_encoding TO 'UTF8'
BoolsAsChar = 0
INI
}

# SQL Server: Debian has none; a scripted TDS 7.4 peer stands in.
zr_port_open() {
  python3 -c 'import socket, sys; socket.create_connection(("127.0.0.1", int(sys.argv[1])), 1).close()' "$1"
}

zr_start_tds_peer() {
  zr_server_dir
  export ZR_TDS_HOST=127.0.0.1 ZR_TDS_PORT ZR_TDS_LOG="$DIR/batches.log"
  export ZR_TDS_USER="zr ms'user" ZR_TDS_PASSWORD="pa ss'wo\\rd" ZR_TDS_DB="zr_ms"
  ZR_TDS_PORT="$(zr_free_port)"
  python3 "$ZR_SVC_ROOT/tests/fixtures/tds_peer.py" "$ZR_TDS_PORT" "$ZR_TDS_USER" "$ZR_TDS_PASSWORD" "$ZR_TDS_DB" \
    "$ZR_TDS_LOG" </dev/null >"$DIR/peer.log" 2>&1 &
  ZR_SVC_PIDS+=("TERM:$!")
  zr_wait_for "TDS peer" "$!" zr_port_open "$ZR_TDS_PORT" || { cat "$DIR/peer.log" >&2; return 1; }
}

zr_services_start() {
  zr_services_names
  if [[ -z "$(zr_pg_bin)" || ! -x "$(zr_pg_bin)/postgres" ]]; then
    echo "services: no PostgreSQL server under /usr/lib/postgresql" >&2
    return 1
  fi
  if [[ ! -x /usr/sbin/mariadbd ]]; then
    echo "services: no MariaDB server at /usr/sbin/mariadbd" >&2
    return 1
  fi
  local pgdir mydir pginit myinit
  zr_server_dir; pgdir="$DIR"
  zr_server_dir; mydir="$DIR"
  export ZR_PG_HOST=127.0.0.1 ZR_PG_PORT ZR_PG_SOCKET="$pgdir" ZR_PG_ADMIN=zr_admin
  export ZR_MY_HOST=127.0.0.1 ZR_MY_PORT ZR_MY_SOCKET="$mydir/mysqld.sock" ZR_MY_ADMIN=root
  ZR_PG_PORT="$(zr_free_port)"
  ZR_MY_PORT="$(zr_free_port)"
  # Both data folders are made at the same time: that is most of the start-up.
  zr_init_postgres "$pgdir" & pginit=$!
  zr_init_mariadb "$mydir" & myinit=$!
  wait "$pginit" || return 1
  wait "$myinit" || return 1
  zr_launch_postgres "$pgdir" "$ZR_PG_PORT"
  zr_launch_mariadb "$mydir" "$ZR_MY_PORT"
  zr_wait_for PostgreSQL "$ZR_PG_PID" "$(zr_pg_bin)/pg_isready" -q -h "$pgdir" -p "$ZR_PG_PORT" -d postgres ||
    { cat "$pgdir/server.log" >&2; return 1; }
  zr_wait_for MariaDB "$ZR_MY_PID" mariadb-admin --no-defaults --socket="$ZR_MY_SOCKET" -u"$ZR_MY_ADMIN" ping ||
    { cat "$mydir/server.log" >&2; return 1; }
  zr_setup_postgres
  zr_setup_mariadb
  zr_setup_odbc
  zr_start_tds_peer
}

zr_services_stop() {
  local entry pid
  for entry in "${ZR_SVC_PIDS[@]}"; do
    kill -"${entry%%:*}" "${entry#*:}" 2>/dev/null || true
  done
  # They are this shell's children: gone once they have exited (a zombie
  # still answers kill -0) and been reaped by wait.
  for entry in "${ZR_SVC_PIDS[@]}"; do
    pid="${entry#*:}"
    for _ in $(seq 1 100); do
      [[ "$(ps -o stat= -p "$pid" 2>/dev/null)" == Z* ]] && break
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.1
    done
    kill -KILL "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  local dir
  for dir in "${ZR_SVC_DIRS[@]}"; do rm -rf "$dir"; done
  ZR_SVC_PIDS=()
  ZR_SVC_DIRS=()
}

# A signal that ends the shell runs no EXIT trap of its own: turned into an
# exit, so that the servers go in every case.
zr_services_trap() {
  trap zr_services_stop EXIT
  trap 'exit 129' HUP
  trap 'exit 130' INT
  trap 'exit 141' PIPE
  trap 'exit 143' TERM
}
