#!/usr/bin/env bash
# The services the tests of several server processes need: PostgreSQL and Redis from Debian,
# started for the tests alone on loopback, with their own data folders and ports, and stopped at
# the end. Sourced by test.sh:
#   qv_services_start FOLDER   installs what is missing, starts both, exports the variables below
#   qv_services_stop           stops both (also called on exit)
# The tests find them through QV_TEST_POSTGRES_URL (a database the tests may create databases
# from) and QV_TEST_REDIS_URL; the passwords go in PGPASSWORD and QV_REDIS_PASSWORD, never in a URL.
#
# A test that stops a service on purpose (an outage) starts one of its own with the same
# functions, in its own shell, so that the tests beside it keep theirs:
#   qv_pg_start FOLDER / qv_pg_stop / qv_pg_start_again      (exports as above)
#   qv_redis_start FOLDER / qv_redis_stop [SIGNAL] / qv_redis_start_again

qv_pg_bin="" qv_pg_data="" qv_pg_port="" qv_pg_socket="" qv_pg_as=()
qv_redis_port="" qv_redis_folder="" qv_redis_pid_file="" qv_redis_secret=""

qv_services_install() {
  local missing=() p
  for p in postgresql redis-server; do
    dpkg-query -W -f='${db:Status-Abbrev}' "$p" 2>/dev/null | grep -q '^ii' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "[test-services] installing ${missing[*]}"
  local sudo=()
  [ "$(id -u)" = 0 ] || sudo=(sudo)
  "${sudo[@]}" apt-get update -qq
  # No service of the system is wanted: the packages' own start is refused.
  printf '#!/bin/sh\nexit 101\n' | "${sudo[@]}" tee /usr/sbin/policy-rc.d >/dev/null
  "${sudo[@]}" chmod +x /usr/sbin/policy-rc.d
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
  local code=$?
  "${sudo[@]}" rm -f /usr/sbin/policy-rc.d
  return $code
}

qv_free_port() {
  local port
  for _ in $(seq 1 50); do
    port=$((20000 + (RANDOM * 32768 + RANDOM) % 30000))
    (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null || { echo "$port"; return 0; }
  done
  return 1
}

qv_secret() { head -c 18 /dev/urandom | base64 | tr -d '/+='; }

# A new PostgreSQL cluster in FOLDER (or, as root when FOLDER is closed to others, in /tmp).
qv_pg_start() {
  local folder=$1 secret
  secret=$(qv_secret)
  # PostgreSQL refuses to run as root: as root it runs as the postgres user of its package.
  qv_pg_bin=$(ls -d /usr/lib/postgresql/*/bin | sort -V | tail -n 1)
  local pg_home=$folder
  qv_pg_as=()
  if [ "$(id -u)" = 0 ]; then
    qv_pg_as=(runuser -u postgres --)
    # A checkout below a folder closed to others (root's home) cannot hold the postgres user's files.
    "${qv_pg_as[@]}" test -x "$folder" || pg_home=$(mktemp -d /tmp/qv-test-pg.XXXXXX)
    chmod 755 "$pg_home"
  fi
  qv_pg_data="$pg_home/postgres"
  qv_pg_socket="$pg_home/pg_socket"
  mkdir -p "$qv_pg_data" "$qv_pg_socket"
  printf '%s\n' "$secret" >"$pg_home/pg_password"
  if [ "$(id -u)" = 0 ]; then
    chown postgres "$qv_pg_data" "$qv_pg_socket" "$pg_home/pg_password"
    chmod 700 "$qv_pg_data"
  fi
  "${qv_pg_as[@]}" "$qv_pg_bin/initdb" -D "$qv_pg_data" -U qv --pwfile="$pg_home/pg_password" -A scram-sha-256 \
    -E UTF8 --locale=C.UTF-8 >"$folder/initdb.log" 2>&1 || { cat "$folder/initdb.log" >&2; return 1; }
  rm -f "$pg_home/pg_password"
  local started=0
  for _ in 1 2 3 4 5; do
    qv_pg_port=$(qv_free_port) || break
    if qv_pg_start_again; then
      started=1
      break
    fi
  done
  [ $started = 1 ] || { echo "[test-services] PostgreSQL did not start" >&2; cat "$qv_pg_data/server.log" >&2; return 1; }
  export PGPASSWORD=$secret
  export QV_TEST_POSTGRES_URL="postgresql://qv@127.0.0.1:$qv_pg_port/postgres"
}

# The cluster of qv_pg_start, started (again) on its port.
qv_pg_start_again() {
  "${qv_pg_as[@]}" "$qv_pg_bin/pg_ctl" -D "$qv_pg_data" -l "$qv_pg_data/server.log" -w -t 30 start \
    -o "-p $qv_pg_port -k $qv_pg_socket -c listen_addresses=127.0.0.1 -c fsync=off -c max_connections=200" \
    >/dev/null 2>&1
}

# Stops it as an operator would (its connections are closed), keeping its data.
qv_pg_stop() {
  [ -n "$qv_pg_data" ] && [ -f "$qv_pg_data/postmaster.pid" ] || return 0
  "${qv_pg_as[@]}" "$qv_pg_bin/pg_ctl" -D "$qv_pg_data" -m fast -w stop >/dev/null 2>&1 || true
}

# A new Redis with its own password, its files in FOLDER.
qv_redis_start() {
  qv_redis_folder=$1
  qv_redis_secret=$(qv_secret)
  qv_redis_port=$(qv_free_port) || return 1
  qv_redis_pid_file="$qv_redis_folder/redis.pid"
  qv_redis_start_again || { echo "[test-services] Redis did not start" >&2; return 1; }
  export QV_REDIS_PASSWORD=$qv_redis_secret
  export QV_TEST_REDIS_URL="redis://127.0.0.1:$qv_redis_port"
}

# The Redis of qv_redis_start, started (again, with nothing kept) on its port; waits until it answers.
qv_redis_start_again() {
  redis-server --port "$qv_redis_port" --bind 127.0.0.1 --save "" --appendonly no --databases 1024 \
    --requirepass "$qv_redis_secret" --daemonize yes --pidfile "$qv_redis_pid_file" \
    --logfile "$qv_redis_folder/redis.log" --dir "$qv_redis_folder" >/dev/null || return 1
  for _ in $(seq 1 50); do
    REDISCLI_AUTH=$qv_redis_secret redis-cli -p "$qv_redis_port" ping 2>/dev/null | grep -q PONG && return 0
    sleep 0.1
  done
  return 1
}

# Ends it: with SIGKILL as a crash would, by default as an operator's stop.
qv_redis_stop() {
  local signal=${1:-TERM} pid
  [ -n "$qv_redis_pid_file" ] && [ -f "$qv_redis_pid_file" ] || return 0
  pid=$(cat "$qv_redis_pid_file")
  kill -"$signal" "$pid" 2>/dev/null || true
  # Stopped once it has ended: a daemon's end is reaped by whoever adopted it, maybe seconds later.
  for _ in $(seq 1 50); do
    kill -0 "$pid" 2>/dev/null && [ "$(ps -o stat= -p "$pid" 2>/dev/null | cut -c1)" != Z ] || break
    sleep 0.1
  done
  rm -f "$qv_redis_pid_file"
}

qv_services_start() {
  local folder=$1
  qv_services_install || { echo "[test-services] cannot install PostgreSQL and Redis" >&2; return 1; }
  rm -rf "$folder"
  mkdir -p "$folder"
  folder=$(cd "$folder" && pwd)
  qv_pg_start "$folder" || return 1
  qv_redis_start "$folder" || return 1
  trap qv_services_stop EXIT
  echo "[test-services] PostgreSQL on 127.0.0.1:$qv_pg_port, Redis on 127.0.0.1:$qv_redis_port"
}

qv_services_stop() {
  qv_pg_stop
  qv_redis_stop
  case "$qv_pg_data" in /tmp/qv-test-pg.*) rm -rf "$(dirname "$qv_pg_data")" ;; esac
  qv_pg_data="" qv_redis_pid_file=""
}
