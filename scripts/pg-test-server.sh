#!/usr/bin/env bash
# A throw-away PostgreSQL server for the record server tests and benchmarks.
#
#   pg-test-server.sh start [DIR]   starts a server in DIR (or reuses the one running there)
#                                   and prints: export KELMOS_TEST_PG='host=... port=...'
#   pg-test-server.sh stop [DIR]    stops it and removes DIR
#
# DIR defaults to $KELMOS_PG_DIR, else /tmp/kelmos-pg-test-<uid>. The server listens on a
# unix socket in DIR/sock and on 127.0.0.1 at a free port; it holds the role QUAX (password
# QUAX) and the database kelmos owned by it. Run as root, the server runs as the postgres
# user. Everything but the export line goes to standard error, so
#   eval "$(bash scripts/pg-test-server.sh start)"
# sets KELMOS_TEST_PG in the calling shell. Data safety is switched off: tests only.
set -euo pipefail

# The server's programs: $PGBIN when set, else the bindir that pg_config names when it holds
# initdb, else the newest /usr/lib/postgresql/N/bin that does. (Debian's pg_config without a
# postgresql-server-dev package is libpq-dev's, whose bindir follows the libpq version and
# need not be the installed server's.)
find_pgbin() {
  local bindir dir candidate=""
  bindir="$(pg_config --bindir 2>/dev/null || true)"
  if [[ -n "$bindir" && -x "$bindir/initdb" ]]; then
    echo "$bindir"
    return 0
  fi
  for dir in $(printf '%s\n' /usr/lib/postgresql/*/bin | sort -V); do
    if [[ -x "$dir/initdb" ]]; then candidate="$dir"; fi
  done
  if [[ -n "$candidate" ]]; then
    echo "$candidate"
    return 0
  fi
  echo "pg-test-server: no PostgreSQL server programs (initdb) found; install postgresql or set PGBIN" >&2
  return 1
}

PGBIN="${PGBIN:-$(find_pgbin)}"
command="${1:-start}"
dir="${2:-${KELMOS_PG_DIR:-/tmp/kelmos-pg-test-$(id -u)}}"
data="$dir/data"
sock="$dir/sock"

as_server() {
  if [[ "$(id -u)" == 0 ]]; then
    runuser -u postgres -- "$@"
  else
    "$@"
  fi
}

# Runs a command without the descriptors above 2 (the lock, callers' pipes), so the server
# it leaves behind holds neither the lock nor a pipe a caller waits on.
without_inherited_fds() {
  (
    for fd in /proc/$BASHPID/fd/*; do
      fd="${fd##*/}"
      if ((fd > 2)); then eval "exec $fd>&-" 2>/dev/null || true; fi
    done
    "$@"
  )
}

port_in_use() {
  (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null
}

running() {
  [[ -f "$dir/env" && -f "$data/postmaster.pid" ]] || return 1
  as_server "$PGBIN/pg_ctl" status -D "$data" >/dev/null 2>&1 || return 1
  local port
  port="$(sed -n 's/.* port=\([0-9]*\) .*/\1/p' "$dir/env")"
  "$PGBIN/pg_isready" -q -h "$sock" -p "$port" >/dev/null 2>&1
}

stop_server() {
  if [[ -f "$data/postmaster.pid" ]]; then
    as_server "$PGBIN/pg_ctl" stop -D "$data" -m fast -w >/dev/null 2>&1 || true
  fi
}

fresh_cluster() {
  stop_server
  rm -rf "$data" "$sock" "$dir/env" "$dir/server.log"
  mkdir -p "$sock"
  if [[ "$(id -u)" == 0 ]]; then chown -R postgres: "$dir"; fi
  chmod 700 "$dir"
  as_server "$PGBIN/initdb" -D "$data" -U postgres -E UTF8 --no-sync \
    --auth-local=trust --auth-host=scram-sha-256 >&2
  cat >>"$data/postgresql.conf" <<CONF
listen_addresses = '127.0.0.1'
unix_socket_directories = '$sock'
fsync = off
synchronous_commit = off
full_page_writes = off
max_connections = 60
CONF
}

start_on_free_port() {
  local attempt port
  for attempt in 1 2 3 4 5 6 7 8; do
    port=$((20000 + (RANDOM * 32768 + RANDOM) % 40000))
    port_in_use "$port" && continue
    if without_inherited_fds as_server "$PGBIN/pg_ctl" start -D "$data" -w -t 60 -l "$dir/server.log" -o "-p $port" >&2; then
      echo "$port"
      return 0
    fi
    echo "pg-test-server: port $port failed (attempt $attempt), trying another" >&2
  done
  echo "pg-test-server: the server did not start; see $dir/server.log" >&2
  return 1
}

create_role_and_database() {
  local port="$1"
  as_server "$PGBIN/psql" -X -q -v ON_ERROR_STOP=1 -h "$sock" -p "$port" -U postgres -d postgres >&2 <<SQL
CREATE ROLE "QUAX" LOGIN PASSWORD 'QUAX';
CREATE DATABASE kelmos OWNER "QUAX";
SQL
}

case "$command" in
  start)
    mkdir -p "$dir"
    exec 9>"$dir.lock"
    flock 9
    if ! running; then
      fresh_cluster
      port="$(start_on_free_port)"
      create_role_and_database "$port"
      printf "export KELMOS_TEST_PG='host=127.0.0.1 port=%s dbname=kelmos user=QUAX password=QUAX'\n" \
        "$port" >"$dir/env.new"
      mv "$dir/env.new" "$dir/env"
      echo "pg-test-server: started in $dir on port $port" >&2
    fi
    cat "$dir/env"
    ;;
  stop)
    [[ -d "$dir" ]] || exit 0
    exec 9>"$dir.lock"
    flock 9
    stop_server
    rm -rf "$dir"
    echo "pg-test-server: stopped, $dir removed" >&2
    ;;
  *)
    echo "usage: $0 start|stop [DIR]" >&2
    exit 2
    ;;
esac
