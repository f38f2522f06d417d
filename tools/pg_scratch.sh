#!/usr/bin/env bash
# A throw-away PostgreSQL cluster on 127.0.0.1 for the reporting server's tests and benchmarks:
#   tools/pg_scratch.sh start DIR   initdb into DIR (as an unprivileged user when run as root), start it
#                                   on a free port and print its URL (postgresql://...) on stdout
#   tools/pg_scratch.sh stop DIR    stop it and remove DIR
#   tools/pg_scratch.sh run CMD...  start one in a temporary folder, run CMD with FM_TEST_DB set to
#                                   its URL, stop it; CMD's exit status
# Needs Debian's postgresql package (initdb and pg_ctl under /usr/lib/postgresql/*/bin).
set -euo pipefail

bin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -1)
[[ -x $bin/initdb ]] || { echo "pg_scratch: PostgreSQL is not installed (apt-get install postgresql)" >&2; exit 3; }

# Runs a command as the cluster's owner: postgres refuses to run as root.
as_owner() {
  if [[ $(id -u) -eq 0 ]]; then
    local user=postgres
    getent passwd postgres >/dev/null || user=nobody
    runuser -u "$user" -- "$@"
  else
    "$@"
  fi
}

start() {
  local dir=$1
  mkdir -p "$dir"
  [[ $(id -u) -eq 0 ]] && chown "$(getent passwd postgres >/dev/null && echo postgres || echo nobody)" "$dir"
  chmod 700 "$dir"
  as_owner "$bin/initdb" -D "$dir/data" -U fortmerge --auth=trust -E UTF8 --no-locale >"$dir/initdb.log" 2>&1 ||
    { cat "$dir/initdb.log" >&2; exit 1; }
  local port
  port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
  as_owner "$bin/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 30 \
    -o "-p $port -k $dir -c listen_addresses=127.0.0.1 -c fsync=off -c max_connections=200" start >/dev/null ||
    { cat "$dir/server.log" >&2; exit 1; }
  as_owner "$bin/createdb" -h 127.0.0.1 -p "$port" -U fortmerge fortmerge
  echo "$port" >"$dir/port"
  echo "postgresql://fortmerge@127.0.0.1:$port/fortmerge"
}

stop() {
  local dir=$1
  [[ -d $dir/data ]] && as_owner "$bin/pg_ctl" -D "$dir/data" -m fast -w stop >/dev/null 2>&1 || true
  rm -rf "$dir"
}

case ${1:-} in
  start) start "$2" ;;
  stop) stop "$2" ;;
  run)
    shift
    dir=$(mktemp -d /tmp/fm-pg.XXXXXX)
    trap 'stop "$dir"' EXIT
    url=$(start "$dir")
    echo "pg_scratch: PostgreSQL at $url" >&2
    FM_TEST_DB=$url "$@"
    ;;
  *) echo "usage: $0 start DIR | stop DIR | run CMD..." >&2; exit 2 ;;
esac
