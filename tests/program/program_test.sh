#!/usr/bin/env bash
# End-to-end checks of the program binary: program_test.sh CASE BINARY SCRATCH_DIR [SERVER_BINARY]
set -uo pipefail
case_name=$1 bin=$2 scratch=$3 server_bin=${4:-}
fixtures="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/autotest/fixtures"
rm -rf "$scratch"; mkdir -p "$scratch"
export XDG_DATA_HOME="$scratch/data" HOME="$scratch"
pref="$XDG_DATA_HOME/Tarvo/Quillmark"
fail() { echo "FAIL: $*" >&2; exit 1; }
prefix='^\[[0-9][0-9]+:[0-9]{2}\.[0-9]{3}\] '

# A copy of the program with its assets beside it (it reads them from there), so that cases can
# take files away: sets $prog.
copy_program() {
  mkdir -p "$scratch/prog"
  cp "$bin" "$scratch/prog/" || fail "cannot copy the program"
  # Only the game's own asset folders: other tests keep scratch folders of their own beside them
  # while they run, which may vanish in the middle of a copy.
  mkdir -p "$scratch/prog/assets"
  local d
  for d in shaders models textures audio ui fonts; do
    [ -d "$(dirname "$bin")/assets/$d" ] || continue
    cp -r "$(dirname "$bin")/assets/$d" "$scratch/prog/assets/" || fail "cannot copy the assets ($d)"
  done
  # Its tool outputs go beside it (see own_program).
  : >"$scratch/prog/CMakePresets.json"
  prog="$scratch/prog/$(basename "$bin")"
}

# Start-up must fail cleanly without one file: exit code 1, the runner's line and the end line.
expect_fatal_without() {
  copy_program
  rm "$scratch/prog/assets/$1" || fail "no $1 among the assets"
  timeout 60 "$prog" --headless --autotest=1 >"$scratch/out.txt" 2>&1; code=$?
  [ $code = 1 ] || { cat "$scratch/out.txt"; fail "exit code $code without $1, expected 1"; }
  grep -q "Inicjalizacja gry nie powiodla sie" "$scratch/out.txt" || fail "no start-up failure line"
  grep -q "Koniec gry (kod 1)" "$scratch/out.txt" || fail "no end line with code 1"
  rm -rf "$scratch/prog"
}

# The program on its own: a copy of the binary (the program finds its folder through the real
# path) with the asset folder linked beside it, and a "CMakePresets.json" marker, so that its tool
# outputs (the autotest log, screenshots) go to "$scratch/own/screenshots/" and not into the
# source tree that the other cases share: sets $own.
own_program() {
  mkdir -p "$scratch/own"
  cp "$bin" "$scratch/own/" || fail "cannot copy the program"
  ln -s "$(cd "$(dirname "$bin")" && pwd)/assets" "$scratch/own/assets" || fail "cannot link the assets"
  : >"$scratch/own/CMakePresets.json"
  own="$scratch/own/$(basename "$bin")"
}

# Runs the program in a window until its start-up has logged the OpenGL line, then ends it as a
# window manager would: SDL turns the SIGTERM into its quit event and the game shuts down
# normally. The log must not be the previous run's (which ends with the marker line).
run_windowed() {
  "$bin" --okno=640x360 >"$1" 2>&1 &
  local pid=$! i
  for i in $(seq 1 120); do
    if grep -q "OpenGL: " "$pref/log.txt" 2>/dev/null && ! grep -q "marker-from-first-run" "$pref/log.txt"; then
      break
    fi
    sleep 0.5
  done
  sleep 1
  kill -TERM $pid 2>/dev/null
  wait $pid
}

# A UDP port of this run for the LAN rooms' announces, so that runs side by side (and other
# programs on this computer) never list each other's rooms.
announce_port() { echo $((20000 + (RANDOM * 32768 + RANDOM) % 20000)); }

# Starts one headless game of the LAN test in the background with its own preference folder:
# lan_game K SWITCHES...; its output goes to $scratch/lanK.txt and its process id to lan_pids.
lan_pids=()
lan_game() {
  local k=$1
  shift
  XDG_DATA_HOME="$scratch/data$k" timeout 200 "$own" --headless --jezyk=pl "$@" >"$scratch/lan$k.txt" 2>&1 &
  lan_pids+=($!)
}

# Waits for every LAN game; each must end by itself with code 0.
wait_lan_games() {
  local k=0 pid code failed=0
  for pid in "${lan_pids[@]}"; do
    wait "$pid"; code=$?
    if [ "$code" != 0 ]; then
      echo "game $k ended with code $code" >&2
      tail -n 30 "$scratch/lan$k.txt" >&2
      failed=1
    fi
    k=$((k + 1))
  done
  [ $failed = 0 ] || fail "a LAN game did not end cleanly"
}

# N games on loopback: one hosts and starts the run once all N are in its room, the others join the
# first room they hear. All play two minutes of game time and must log the same state hash of the
# same step, with no desync and no error line.
lan_play() {
  local players=$1 port k
  own_program
  port=$(announce_port)
  local started=$SECONDS
  lan_game 0 --test-lan=zaloz:$players --adres-ogloszen=127.255.255.255:$port
  for k in $(seq 1 $((players - 1))); do
    lan_game "$k" --test-lan=dolacz --adres-ogloszen=127.255.255.255:$port
  done
  wait_lan_games
  echo "$players games played in $((SECONDS - started)) s"
  grep -q "Test LAN: $players graczy w pokoju, start wyprawy" "$scratch/lan0.txt" || fail "the host never started the run"
  for k in $(seq 0 $((players - 1))); do
    grep -h "Test LAN: \|Siec: start\|Siec: desynchronizacja\|BLAD" "$scratch/lan$k.txt"
    ! grep -q "BLAD" "$scratch/lan$k.txt" || fail "game $k logged an error"
    both_chat_lines "$k"
  done
  same_run_hash "$players" $(seq 0 $((players - 1)))
  rm -rf "$scratch/own"
}

# The step of game K's last progress line.
lan_progress_step() {
  grep -o "Test LAN: krok [0-9]*, czas gry" "$scratch/lan$1.txt" | tail -n 1 | grep -o "[0-9]*"
}

# The state hash that game K logged at step 7200 with no desync seen, among PLAYERS players (any
# number when empty); nothing when it logged none.
run_hash() {
  grep -o "Test LAN: krok 7200, hash [0-9a-f]*, graczy ${2:-[0-9]}, etap [0-9]*, rozjazd nie" "$scratch/lan$1.txt" |
    sed 's/.*hash \([0-9a-f]*\).*/\1/'
}

# Every game listed logged the same state hash at step 7200, without a desync, among PLAYERS players
# (any number when empty): same_run_hash PLAYERS K...
same_run_hash() {
  local players=$1 k hash first="" firstGame=""
  shift
  for k in "$@"; do
    hash=$(run_hash "$k" "$players")
    [ -n "$hash" ] || { tail -n 30 "$scratch/lan$k.txt"; fail "game $k logged no hash of step 7200 without a desync"; }
    [ -z "$first" ] && first=$hash firstGame=$k
    [ "$hash" = "$first" ] || fail "game $k ended with hash $hash, game $firstGame with $first"
  done
}

# Both chat lines of the LAN test's run reached game K once: the second player's and the host's
# (beside them, the server's relay adds the notice that it translates nothing).
both_chat_lines() {
  [ "$(grep -c "Test LAN: czat [12]: " "$scratch/lan$1.txt")" = 2 ] || fail "game $1 does not hold the two chat lines"
  grep -q "Test LAN: czat [12]: .*: Cześć! Idę do portalu.$" "$scratch/lan$1.txt" || fail "game $1 lacks the guest's line"
  grep -q "Test LAN: czat [12]: .*: Dobra, czekam przy fontannie.$" "$scratch/lan$1.txt" || fail "game $1 lacks the host's line"
}

# What a case leaves running when it ends early: its servers, their database and the services a
# fault case started for itself.
server_pid="" cluster_pids=() cluster_db="" cluster_db_url="" own_services=0
cleanup() {
  [ -n "$server_pid" ] && kill -KILL "$server_pid" 2>/dev/null
  [ ${#cluster_pids[@]} -gt 0 ] && kill -KILL "${cluster_pids[@]}" 2>/dev/null
  [ -n "$cluster_db" ] && [ $own_services = 0 ] &&
    psql "$cluster_db_url" -qc "DROP DATABASE IF EXISTS $cluster_db WITH (FORCE)" >/dev/null 2>&1
  [ $own_services = 1 ] && qv_services_stop
  return 0
}
trap cleanup EXIT

# Our game server on loopback, on ports the system chooses, with its data in $scratch/server:
# start_server [EXTRA SWITCHES...] sets $server_port and $server_tls_port (0 without TLS).
start_server() {
  [ -x "$server_bin" ] || fail "no server program"
  mkdir -p "$scratch/server"
  "$server_bin" --port 0 --data "$scratch/server" "$@" >"$scratch/server.txt" 2>&1 &
  server_pid=$!
  local i line=""
  for i in $(seq 1 100); do
    line=$(grep -o "Serwer gry uruchomiony: port [0-9]*, TLS [0-9]*" "$scratch/server.txt" 2>/dev/null)
    [ -n "$line" ] && break
    sleep 0.1
  done
  [ -n "$line" ] || { cat "$scratch/server.txt"; fail "the server did not start"; }
  server_port=$(sed 's/.*port \([0-9]*\),.*/\1/' <<<"$line")
  server_tls_port=$(sed 's/.*TLS \([0-9]*\)/\1/' <<<"$line")
  server_https_port=$(grep -o "Serwer gry uruchomiony: .*, HTTPS [0-9]*" "$scratch/server.txt" | sed 's/.*HTTPS //')
}

# Stops the server as an operator would; it must end cleanly.
stop_server() {
  kill -TERM "$server_pid"
  wait "$server_pid" || { cat "$scratch/server.txt"; fail "the server did not stop cleanly"; }
  server_pid=""
  grep -q "Serwer gry zatrzymany" "$scratch/server.txt" || fail "no stop line from the server"
}

# The invitation test: three headless games, each with its own profile and preference folder, find
# and befriend each other on our server, gather in one room and play a run through its relay.
# invite_play [SWITCHES...] for all three; their output goes to $scratch/lanK.txt.
invite_names=(Ala Ela Ola)
# Starts the three games in the background: invite_games PORT0 PORT1 PORT2 [SWITCHES...], game K on
# the server of PORTK.
invite_games() {
  local ports=("$1" "$2" "$3") k others
  shift 3
  for k in 0 1 2; do
    others=$(printf '%s\n' "${invite_names[@]}" | grep -vx "${invite_names[$k]}" | paste -sd, -)
    XDG_DATA_HOME="$scratch/data$k" timeout 280 "$own" --headless --jezyk=pl --test-zaproszenie="$others" \
      --profil="${invite_names[$k]}" --serwer="127.0.0.1:${ports[$k]}" "$@" >"$scratch/lan$k.txt" 2>&1 &
    lan_pids+=($!)
  done
}

# The smallest name opened the server and started with all three, the next came by invitation,
# the last from the list.
gathered_as_invited() {
  grep -q "Test online: zakladam serwer" "$scratch/lan0.txt" || fail "Ala did not open the server"
  grep -q "Test online: start wyprawy (3 graczy)" "$scratch/lan0.txt" || fail "Ala did not start with three players"
  grep -q "Test online: przyjmuje zaproszenie od Ala" "$scratch/lan1.txt" || fail "Ela did not come by invitation"
  grep -q "Test online: dolaczam do serwera Test Ala z listy" "$scratch/lan2.txt" || fail "Ola did not come from the list"
}

invite_play() {
  own_program
  start_server
  local k started=$SECONDS
  invite_games "$server_port" "$server_port" "$server_port" "$@"
  wait_lan_games
  echo "3 games played in $((SECONDS - started)) s"
  stop_server
  for k in 0 1 2; do
    grep -h "Test online: \(dodaje\|przyjmuje\|zakladam\|zapraszam\|dolaczam\|start\|OK\|BLAD\)\|Siec: desynchronizacja" "$scratch/lan$k.txt"
    grep -q "Test online: OK wspolna wyprawa bez rozjazdu$" "$scratch/lan$k.txt" ||
      { tail -n 30 "$scratch/lan$k.txt"; fail "game $k did not end its shared run without a desync"; }
    ! grep -q "BLAD" "$scratch/lan$k.txt" || fail "game $k logged an error"
  done
  gathered_as_invited
}

# PostgreSQL and Redis for several server processes: the tests' own (skipped with code 77 without
# them, as scripts/test.sh starts them), or, for a case that stops one on purpose, ones of the
# case's own that nothing else uses: needs_services [own].
needs_services() {
  if [ -z "${QV_TEST_POSTGRES_URL:-}" ] || [ -z "${QV_TEST_REDIS_URL:-}" ]; then
    echo "SKIP: QV_TEST_POSTGRES_URL and QV_TEST_REDIS_URL are not set (scripts/test.sh starts PostgreSQL and Redis)"
    exit 77
  fi
  [ "${1:-}" = own ] || return 0
  # shellcheck source=../../scripts/test-services.sh
  . "$(dirname "${BASH_SOURCE[0]}")/../../scripts/test-services.sh"
  own_services=1
  mkdir -p "$scratch/services"
  qv_pg_start "$scratch/services" && qv_redis_start "$scratch/services" || fail "cannot start PostgreSQL and Redis"
}

# Two game-server processes of one game, their data in $scratch/server, on a database of their own
# and a group of their own on Redis: start_cluster sets cluster_pids and cluster_ports once each
# has heard of the other.
start_cluster() {
  cluster_db="qvp_$$" cluster_db_url=$QV_TEST_POSTGRES_URL
  PGOPTIONS="-c client_min_messages=warning" psql "$cluster_db_url" -qc "DROP DATABASE IF EXISTS $cluster_db" \
    -c "CREATE DATABASE $cluster_db" >/dev/null || fail "cannot make a database"
  # The group (Redis's database number) is counted out by Redis itself, so that the cases running
  # side by side never share one (the server tests take theirs from 800 up).
  local k i group
  group=$(REDISCLI_AUTH="${QV_REDIS_PASSWORD:-}" redis-cli -u "$QV_TEST_REDIS_URL" INCR qv:testy:grupy 2>/dev/null)
  [[ "$group" =~ ^[0-9]+$ ]] || group=$$
  for k in 0 1; do
    "$server_bin" --port 0 --data "$scratch/server" --store "${cluster_db_url%/*}/$cluster_db" \
      --bus "$QV_TEST_REDIS_URL/$((100 + group % 700))" >"$scratch/server$k.txt" 2>&1 &
    cluster_pids+=($!)
  done
  for k in 0 1; do
    for i in $(seq 1 100); do
      grep -q "Szyna: wezel [0-9]* dolaczyl" "$scratch/server$k.txt" 2>/dev/null && break
      sleep 0.1
    done
    grep -q "Szyna: wezel [0-9]* dolaczyl" "$scratch/server$k.txt" || { cat "$scratch/server$k.txt"; fail "server $k did not join the other"; }
    cluster_ports+=("$(grep -o "Serwer gry uruchomiony: port [0-9]*" "$scratch/server$k.txt" | grep -o "[0-9]*$")")
  done
}

# Stops the processes still running as an operator would; each must end cleanly.
stop_cluster() {
  local k
  for k in 0 1; do
    [ -n "${cluster_pids[$k]:-}" ] || continue
    kill -TERM "${cluster_pids[$k]}"
    wait "${cluster_pids[$k]}" || { cat "$scratch/server$k.txt"; fail "server $k did not stop cleanly"; }
  done
  cluster_pids=()
}

# Waits until game K's run has passed STEP (its run lines tell), at most SECONDS (150).
wait_for_step() {
  local k=$1 step=$2 i last
  for i in $(seq 1 $((${3:-150} * 5))); do
    last=$(grep -o "Test online: krok [0-9]*" "$scratch/lan$k.txt" 2>/dev/null | tail -n 1 | grep -o "[0-9]*$")
    [ -n "$last" ] && [ "$last" -ge "$step" ] && return 0
    sleep 0.2
  done
  tail -n 20 "$scratch/lan$k.txt"
  fail "game $k did not reach step $step"
}

# The bot's run through the relay: the three invitation games on the servers of the given ports
# gather in one room and the LAN test's bot plays their run, two minutes of game time, to the state
# hash of its step 7200: relay_bot_games PORT0 PORT1 PORT2.
relay_bot_games() {
  own_program
  invite_games "$1" "$2" "$3" --test-lan=przekaznik
}

# The three games' lines worth reading, and none with an error or a desync.
relay_bot_lines() {
  local k
  for k in 0 1 2; do
    grep -h "Test online: \(zakladam\|przyjmuje zap\|dolaczam\|start\)\|Test LAN: \|Siec: desynchronizacja\|BLAD" "$scratch/lan$k.txt"
    ! grep -q "BLAD\|Siec: desynchronizacja" "$scratch/lan$k.txt" || fail "game $k logged an error or a desync"
  done
}

# Game K left the room during the run with the text of a lost connection, and ended by itself.
departed() {
  grep -q "Test LAN: wyjscie z pokoju po [0-9.]* s: \(Host zamknął pokój\|Utracono połączenie z serwerem gry\)" "$scratch/lan$1.txt" ||
    { tail -n 30 "$scratch/lan$1.txt"; fail "game $1 neither finished the run nor left it as a lost player"; }
}

# The update check of a copy of the program against our server's HTTPS port: update_cli OUT
# [SWITCH...] runs it (by default with "=pobierz") and leaves its exit code in $code.
update_cli() {
  local out=$1
  shift
  QV_SERWER_AKTUALIZACJI="https://127.0.0.1:$server_https_port" SSL_CERT_FILE="$scratch/cert.pem" \
    timeout 60 "$own" --serwer="127.0.0.1:$server_port" "${@:---sprawdz-aktualizacje=pobierz}" >"$out" 2>"$out.err"
  code=$?
}

case "$case_name" in
update_check)
  own_program
  openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=127.0.0.1" -addext "subjectAltName=IP:127.0.0.1" \
    -keyout "$scratch/key.pem" -out "$scratch/cert.pem" >/dev/null 2>&1 || fail "cannot make a certificate"
  start_server --cert "$scratch/cert.pem" --key "$scratch/key.pem" --tls-port 0 --https-port 0
  [ -n "$server_https_port" ] && [ "$server_https_port" != 0 ] || fail "the server opened no HTTPS port"
  # The installer archive: a script standing in for the installer, and enough data to pass the
  # 1,000,000-byte minimum; published as an operator publishes it.
  python3 - "$scratch/Quillmark_Instalator.zip" <<'PY' || fail "cannot make the archive"
import os, sys, zipfile
with zipfile.ZipFile(sys.argv[1], "w") as z:
    z.writestr("czytaj.txt", "Instalator gry\n", zipfile.ZIP_DEFLATED)
    z.writestr("Instalator-0.113.0.exe", "#!/bin/sh\necho instalator\n" + "#" * 200000 + "\n", zipfile.ZIP_DEFLATED)
    z.writestr("dane.bin", os.urandom(1100000), zipfile.ZIP_STORED)
PY
  scripts=$(cd "$(dirname "${BASH_SOURCE[0]}")/../../scripts" && pwd)
  "$scripts/server-publish-update.sh" "$scratch/Quillmark_Instalator.zip" 0.113.0 57 "$scratch/server" >/dev/null ||
    fail "cannot publish the update"
  size=$(stat -c %s "$scratch/Quillmark_Instalator.zip")
  sha=$(sha256sum "$scratch/Quillmark_Instalator.zip" | cut -d' ' -f1)
  : >"$scratch/own/unins000.exe"  # the installer's uninstaller marks an installed copy

  update_cli "$scratch/out.txt"
  cat "$scratch/out.txt"
  [ $code = 0 ] || { cat "$scratch/out.txt.err"; fail "exit code $code for the download"; }
  printf '%s\n' "Ta wersja: 0.112.3" "Zainstalowana instalatorem: tak" \
    "Najnowsza na stronie: 0.113.0 build 57 ($size B, sha256 $sha)" "Nowsza od tej: tak" \
    "Pobieranie: OK, suma SHA-256 zgodna" "Rozpakowanie: OK, instalator gotowy" >"$scratch/expected.txt"
  cmp -s "$scratch/out.txt" "$scratch/expected.txt" || { diff "$scratch/expected.txt" "$scratch/out.txt"; fail "wrong report"; }
  cmp -s "$scratch/own/aktualizacja_test.txt" "$scratch/expected.txt" || fail "the report beside the program differs"
  [ ! -s "$scratch/out.txt.err" ] || { cat "$scratch/out.txt.err"; fail "the update check printed more than its report"; }
  [ -z "$(ls -A "$pref/aktualizacja" | grep -v '^aktualizacja.log$')" ] || { ls -la "$pref/aktualizacja"; fail "files left in the update folder"; }
  [ "$(stat -c %a "$pref/aktualizacja")" = 700 ] || fail "the update folder is open to others"

  # The bare switch and any other value only check.
  for switch in --sprawdz-aktualizacje --sprawdz-aktualizacje=inaczej; do
    update_cli "$scratch/out.txt" "$switch"
    [ $code = 0 ] && [ "$(wc -l <"$scratch/out.txt")" = 4 ] && ! grep -q "Pobieranie" "$scratch/out.txt" ||
      { cat "$scratch/out.txt"; fail "$switch did more than check"; }
  done

  # A tampered archive of the same size is refused with its reason and not kept.
  python3 - "$scratch/Quillmark_Instalator.zip" "$scratch/server/aktualizacja/instalator.zip" <<'PY' || fail "cannot tamper"
import sys
data = bytearray(open(sys.argv[1], "rb").read())
data[600000] ^= 0x20
open(sys.argv[2], "wb").write(data)
PY
  update_cli "$scratch/out.txt"
  [ $code = 1 ] || fail "exit code $code for a tampered archive"
  grep -qx "Pobieranie: BLAD, zla suma kontrolna SHA-256" "$scratch/out.txt" || { cat "$scratch/out.txt"; fail "no hash failure"; }
  [ ! -e "$pref/aktualizacja/Quillmark_Instalator.zip" ] || fail "the tampered archive was kept"

  # A document without a hash is reported, but nothing unchecked is downloaded.
  printf '{"version":"0.113.0","build":58}\n' >"$scratch/server/aktualizacja/wersja.json"
  update_cli "$scratch/out.txt"
  [ $code = 1 ] || fail "exit code $code without a hash"
  grep -qx "Najnowsza na stronie: 0.113.0 build 58 (0 B, sha256 )" "$scratch/out.txt" || { cat "$scratch/out.txt"; fail "no line for the document"; }
  grep -qx "Pobieranie: BLAD, serwer nie podal sumy SHA-256 instalatora" "$scratch/out.txt" || fail "downloaded without a hash"

  # Certificates stay checked: without the test authority the server is not trusted.
  QV_SERWER_AKTUALIZACJI="https://127.0.0.1:$server_https_port" timeout 60 "$own" --sprawdz-aktualizacje \
    >"$scratch/out.txt" 2>/dev/null; code=$?
  [ $code = 1 ] || fail "exit code $code with an untrusted certificate"
  grep -qx "Sprawdzenie: BLAD, brak polaczenia ze strona gry (kod 0)" "$scratch/out.txt" || { cat "$scratch/out.txt"; fail "an untrusted server was believed"; }

  # No server: three lines, the last the failed check.
  stop_server
  update_cli "$scratch/out.txt" --sprawdz-aktualizacje
  [ $code = 1 ] || fail "exit code $code without a server"
  [ "$(wc -l <"$scratch/out.txt")" = 3 ] && grep -qx "Sprawdzenie: BLAD, brak polaczenia ze strona gry (kod 0)" "$scratch/out.txt" ||
    { cat "$scratch/out.txt"; fail "wrong report without a server"; }
  [ ! -s "$scratch/out.txt.err" ] || { cat "$scratch/out.txt.err"; fail "the failed check printed more than its report"; }
  ;;
online_self_test)
  # The stand-alone self-test against our server over plain TCP, a WebSocket and a WebSocket over
  # TLS; the certificate is made here and trusted through OpenSSL's own setting for a trust file.
  openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=127.0.0.1" -addext "subjectAltName=IP:127.0.0.1" \
    -keyout "$scratch/key.pem" -out "$scratch/cert.pem" >/dev/null 2>&1 || fail "cannot make a certificate"
  start_server --cert "$scratch/cert.pem" --key "$scratch/key.pem" --tls-port 0 --https-port 0
  [ "$server_tls_port" != 0 ] || fail "the server opened no TLS port"
  for address in "127.0.0.1:$server_port" "ws://127.0.0.1:$server_port/siec" "wss://127.0.0.1:$server_tls_port/siec"; do
    SSL_CERT_FILE="$scratch/cert.pem" timeout 60 "$bin" --test-online="$address" >"$scratch/out.txt" 2>&1; code=$?
    cat "$scratch/out.txt"
    [ $code = 0 ] || fail "exit code $code for $address"
    grep -q "^OK: profile, znajomi, zaproszenie, przekaznik i rajskie miasto dzialaja$" "$scratch/out.txt" ||
      fail "no OK line for $address"
    grep -q "^Profile: TestA[0-9]* ([0-9A-Z]*), TestB[0-9]* ([0-9A-Z]*)$" "$scratch/out.txt" || fail "no profile line for $address"
    [ -z "$(find "$pref" -name 'test_profil_*' 2>/dev/null)" ] || fail "test profiles left behind"
    sleep 1  # the test's nicks end in the second it began
  done
  # A server that is not there: the test gives up with its own line and code 1.
  stop_server
  timeout 60 "$bin" --test-online="127.0.0.1:$server_port" >"$scratch/out.txt" 2>&1; code=$?
  [ $code = 1 ] || { cat "$scratch/out.txt"; fail "exit code $code without a server"; }
  grep -q "^BLAD (krok 0): brak odpowiedzi serwera$" "$scratch/out.txt" || { cat "$scratch/out.txt"; fail "no line for a missing server"; }
  ;;
online_invitation)
  invite_play
  ;;
online_return)
  # The whole party falls at step 1800; the room's next run takes it back to the town.
  invite_play --test-powrotu
  for k in 0 1 2; do
    grep -q "Test online: cala druzyna pada (krok 1800)" "$scratch/lan$k.txt" || fail "game $k: the party did not fall"
    grep -q "Test online: OK druzyna wrocila do miasta (nowa wyprawa [0-9]*, graczy 3)" "$scratch/lan$k.txt" ||
      { tail -n 30 "$scratch/lan$k.txt"; fail "game $k did not see the party back in the town"; }
  done
  ;;
online_town_chat)
  # Two games meet in the shared town on our server; each says one line there and reads the
  # other's, never its own.
  own_program
  start_server
  town_names=(Ala Ola)
  for k in 0 1; do
    XDG_DATA_HOME="$scratch/data$k" timeout 120 "$own" --headless --jezyk=pl --test-miasta --profil="${town_names[$k]}" \
      --serwer="127.0.0.1:$server_port" >"$scratch/lan$k.txt" 2>&1 &
    lan_pids+=($!)
  done
  wait_lan_games
  stop_server
  for k in 0 1; do
    me=${town_names[$k]} other=${town_names[$((1 - k))]}
    grep -h "Test miasta: \(wchodze\|pisze\|czat\)" "$scratch/lan$k.txt"
    grep -q "Test miasta: pisze na czacie" "$scratch/lan$k.txt" || fail "$me did not say a line"
    grep -q "Test miasta: czat od $other: Czesc z miasta od $other\$" "$scratch/lan$k.txt" ||
      { tail -n 30 "$scratch/lan$k.txt"; fail "$me did not read the line of $other"; }
    ! grep -q "Test miasta: czat od $me:" "$scratch/lan$k.txt" || fail "$me got the own line back"
    ! grep -q "BLAD" "$scratch/lan$k.txt" || fail "game $k logged an error"
  done
  ;;
online_two_servers)
  # Two server processes of one game on the tests' PostgreSQL and Redis, each game on one of them:
  # two games befriend, invite and play a run through the relay that crosses the processes (the
  # peers compare their state hashes every 30 steps and must never differ), and two more meet in
  # the town across them and read each other's chat lines.
  needs_services
  own_program
  start_cluster
  started=$SECONDS
  # The town pair first: each says its line 8 s after it entered the town, so the two must enter
  # within that of each other, which the start-up of two more games beside them could stretch.
  names=(Ola Ula Ala Ela)
  for k in 0 1; do
    XDG_DATA_HOME="$scratch/data$k" timeout 120 "$own" --headless --jezyk=pl --test-miasta --profil="${names[$k]}" \
      --serwer="127.0.0.1:${cluster_ports[$k]}" >"$scratch/lan$k.txt" 2>&1 &
    lan_pids+=($!)
  done
  for i in $(seq 1 600); do
    grep -q "Test miasta: wchodze do miasta" "$scratch/lan0.txt" && grep -q "Test miasta: wchodze do miasta" "$scratch/lan1.txt" && break
    sleep 0.1
  done
  for k in 2 3; do
    other=${names[$((5 - k))]}
    XDG_DATA_HOME="$scratch/data$k" timeout 120 "$own" --headless --jezyk=pl --test-zaproszenie="$other" \
      --profil="${names[$k]}" --serwer="127.0.0.1:${cluster_ports[$((k - 2))]}" >"$scratch/lan$k.txt" 2>&1 &
    lan_pids+=($!)
  done
  wait_lan_games
  echo "4 games on two servers played in $((SECONDS - started)) s"
  stop_cluster
  for k in 2 3; do
    grep -h "Test online: \(dodaje\|przyjmuje\|zakladam\|zapraszam\|start\|OK\|BLAD\)\|Siec: desynchronizacja" "$scratch/lan$k.txt"
    grep -q "Test online: OK wspolna wyprawa bez rozjazdu$" "$scratch/lan$k.txt" ||
      { tail -n 30 "$scratch/lan$k.txt"; fail "${names[$k]} did not end the shared run without a desync"; }
    ! grep -q "Siec: desynchronizacja\|BLAD" "$scratch/lan$k.txt" || fail "${names[$k]} logged a desync or an error"
  done
  grep -q "Test online: start wyprawy (2 graczy)" "$scratch/lan2.txt" || fail "Ala did not start with two players"
  grep -q "Test online: przyjmuje zaproszenie od Ala" "$scratch/lan3.txt" || fail "Ela did not come by invitation"
  for k in 0 1; do
    me=${names[$k]} other=${names[$((1 - k))]}
    grep -h "Test miasta: \(wchodze\|pisze\|czat\)" "$scratch/lan$k.txt"
    grep -q "Test miasta: w miescie 1, od serwera [1-9].*$other" "$scratch/lan$k.txt" ||
      { tail -n 30 "$scratch/lan$k.txt"; fail "$me never saw $other in the town"; }
    grep -q "Test miasta: czat od $other: Czesc z miasta od $other\$" "$scratch/lan$k.txt" ||
      { tail -n 30 "$scratch/lan$k.txt"; fail "$me did not read the line of $other"; }
    ! grep -q "Test miasta: czat od $me:" "$scratch/lan$k.txt" || fail "$me got the own line back"
    ! grep -q "BLAD" "$scratch/lan$k.txt" || fail "game $k logged an error"
  done
  rm -rf "$scratch/own"
  ;;
online_relay_bot_run)
  # Three games play a run through the relay of two server processes on the tests' PostgreSQL and
  # Redis (Ala on the first, Ela and Ola on the second): the bot drives each hero through the
  # portal into the stages and fights for two minutes of game time, and every game ends with the
  # same state hash.
  needs_services
  start_cluster
  started=$SECONDS
  relay_bot_games "${cluster_ports[0]}" "${cluster_ports[1]}" "${cluster_ports[1]}"
  wait_lan_games
  echo "3 games on two servers played the bot's run in $((SECONDS - started)) s"
  stop_cluster
  relay_bot_lines
  gathered_as_invited
  same_run_hash 3 0 1 2
  for k in 0 1 2; do both_chat_lines "$k"; done
  grep -q "Test LAN: krok 7200, hash [0-9a-f]*, graczy 3, etap [1-9]" "$scratch/lan0.txt" || fail "the run never left the town"
  grep -q "Test online: krok [0-9]*, czas gry [0-9]* s, wrogow [1-9]" "$scratch/lan0.txt" || fail "no enemy ever came"
  rm -rf "$scratch/own"
  ;;
online_redis_restart)
  # The bot's run across two server processes while their Redis (the case's own) dies, stays away
  # for 3 s and comes back empty. Neither process counts the other's silence while its own bus is
  # away, and the relay packets queued meanwhile arrive in order: the players see a stall, then play
  # on in step, and all three games end the run with one state hash.
  needs_services own
  start_cluster
  started=$SECONDS
  relay_bot_games "${cluster_ports[0]}" "${cluster_ports[1]}" "${cluster_ports[0]}"
  wait_for_step 0 2400
  # The 3 s run from the kill itself, whatever the stop and the start take around it.
  killed=${EPOCHREALTIME/,/.}
  qv_redis_stop KILL
  echo "Redis stopped at $((SECONDS - started)) s"
  sleep "$(awk -v a="$killed" -v b="${EPOCHREALTIME/,/.}" 'BEGIN { d = 3 - (b - a); print (d > 0 ? d : 0) }')"
  qv_redis_start_again || fail "Redis did not start again"
  echo "Redis back at $((SECONDS - started)) s, away for $(awk -v a="$killed" -v b="${EPOCHREALTIME/,/.}" 'BEGIN { printf "%.2f", b - a }') s"
  wait_lan_games
  echo "3 games played the bot's run through a Redis restart in $((SECONDS - started)) s"
  stop_cluster
  for k in 0 1; do grep -h "Szyna: \(wezel [0-9]* odszedl\|brak\|polaczenie\|subskrypcja\|Redis\)" "$scratch/server$k.txt"; done
  relay_bot_lines
  gathered_as_invited
  ! grep -q "wyjscie z pokoju" "$scratch/lan1.txt" || fail "Ela left the room"
  # (Each process says "odszedl (zatrzymany)" of the other once they stop at the end.)
  ! grep -q "Szyna: wezel [0-9]* odszedl (\(cisza\|szyna nie dziala\|zgubione wiadomosci\))" \
    "$scratch/server0.txt" "$scratch/server1.txt" || fail "a server process took the other for gone"
  same_run_hash "" 0 1 2
  # (A guest counts the players the host last named in the lobby: only the host's count tells.)
  [ -n "$(run_hash 0 3)" ] || fail "the host lost a player"
  rm -rf "$scratch/own"
  ;;
online_server_killed)
  # The bot's run across two server processes (Ala and Ela on the first, Ola on the second) while
  # the second is killed outright: Ola's game leaves the room as a lost player does, and Ala and
  # Ela play on in step to the end with one state hash.
  needs_services
  start_cluster
  started=$SECONDS
  relay_bot_games "${cluster_ports[0]}" "${cluster_ports[0]}" "${cluster_ports[1]}"
  wait_for_step 0 2400
  kill -KILL "${cluster_pids[1]}"
  wait "${cluster_pids[1]}" 2>/dev/null
  cluster_pids[1]=""
  echo "server 1 killed at $((SECONDS - started)) s"
  wait_lan_games
  echo "the games played the bot's run through a killed server in $((SECONDS - started)) s"
  stop_cluster
  relay_bot_lines
  gathered_as_invited
  departed 2
  same_run_hash "" 0 1
  [ -n "$(run_hash 0 2)" ] || fail "the host still counts Ola"
  # Silent for 3 s, or taking none of its messages for 1.5 s: either way the survivor lets it go.
  grep -q "Szyna: wezel [0-9]* odszedl" "$scratch/server0.txt" || fail "the survivor never saw the other go"
  rm -rf "$scratch/own"
  ;;
online_database_outage)
  # The bot's run across two server processes while their PostgreSQL (the case's own) is stopped
  # and started again: a new player's profile is refused with an answer meanwhile (no hang, no
  # crash), the run goes on in step for all three, and once the database is back both processes
  # serve new players again without a restart.
  needs_services own
  start_cluster
  started=$SECONDS
  relay_bot_games "${cluster_ports[0]}" "${cluster_ports[1]}" "${cluster_ports[1]}"
  wait_for_step 0 1800
  qv_pg_stop
  echo "PostgreSQL stopped at $((SECONDS - started)) s"
  timeout 60 "$own" --test-online="127.0.0.1:${cluster_ports[0]}" >"$scratch/selftest_down.txt" 2>&1; code=$?
  cat "$scratch/selftest_down.txt"
  [ $code = 1 ] || fail "exit code $code for the self-test while the database is down"
  grep -q "^BLAD (krok 0): " "$scratch/selftest_down.txt" || fail "no failure line while the database is down"
  ! grep -q "brak odpowiedzi serwera" "$scratch/selftest_down.txt" || fail "the server did not answer while the database was down"
  qv_pg_start_again || fail "PostgreSQL did not start again"
  echo "PostgreSQL back at $((SECONDS - started)) s"
  wait_lan_games
  echo "3 games played the bot's run through a database outage in $((SECONDS - started)) s"
  relay_bot_lines
  gathered_as_invited
  same_run_hash 3 0 1 2
  for k in 0 1; do
    sleep 1  # the self-test's nicks end in the second it began
    timeout 60 "$own" --test-online="127.0.0.1:${cluster_ports[$k]}" >"$scratch/selftest_back$k.txt" 2>&1; code=$?
    [ $code = 0 ] || { cat "$scratch/selftest_back$k.txt"; fail "exit code $code for the self-test on server $k after the outage"; }
  done
  stop_cluster
  rm -rf "$scratch/own"
  ;;
online_replay_download)
  # A stored replay on our server, fetched by the download test and played in check mode: a
  # profile that is no developer's is refused the list; once the operator marks it, it gets it.
  own_program
  timeout 120 "$own" --headless --jezyk=pl --autotest=30 --seed=3 --test-powtorki >"$scratch/rec.txt" 2>&1 ||
    { tail -n 20 "$scratch/rec.txt"; fail "recording failed"; }
  newest=$(ls "$pref/powtorki/"*.qvr 2>/dev/null | sort | tail -n 1)
  [ -n "$newest" ] || fail "no replay recorded"
  mkdir -p "$scratch/server/powtorki"
  cp "$newest" "$scratch/server/powtorki/p0123456789abcdef.qvr"
  start_server
  download() {
    XDG_DATA_HOME="$scratch/dev" timeout 120 "$own" --headless --jezyk=pl --test-pobierz-powtorke --profil=Deweloper \
      --serwer="127.0.0.1:$server_port" >"$scratch/$1" 2>&1 || { tail -n 20 "$scratch/$1"; fail "download run $1 failed"; }
  }
  download first.txt
  grep -q "Powtorka: serwer odmowil listy (nie deweloper)" "$scratch/first.txt" || { tail -n 20 "$scratch/first.txt"; fail "the list was not refused"; }
  # The operator marks the profile while the server is down (the running server keeps what it read).
  stop_server
  sqlite3 "$scratch/server/serwer.db" "UPDATE profiles SET developer = 1 WHERE nick_key = lower('Deweloper');" || fail "cannot mark the developer"
  start_server
  download second.txt
  grep -h "Powtorka: " "$scratch/second.txt"
  grep -q "Powtorka: pobrana p0123456789abcdef (" "$scratch/second.txt" || fail "the replay was not downloaded"
  # The autotest's first run is placed by its own checks, so its replay need not agree: the check
  # mode's verdict, whatever it is, shows that the download was opened and played to its end.
  grep -q "Powtorka: wynik testu: " "$scratch/second.txt" || fail "the downloaded replay was not played in check mode"
  stop_server
  rm -rf "$scratch/own"
  ;;
lan_two_players)
  lan_play 2
  ;;
lan_three_players)
  lan_play 3
  ;;
lan_guest_killed)
  # Three games on loopback play the bot's run as the departure case: from step 3000 on (about half
  # a minute into the first stage) the two first players' heroes gain a level whenever they have
  # none, which waits for the last player's hero alone, and that player's game goes silent there as
  # a killed game does; then its process is killed outright. The host lets that player go after 8 s of silence; the two who stay take his
  # departure at the same step, and the level-up window that waited for him opens within a few
  # steps of it (a hero who is gone holds nobody's level). They play on to 6000 steps past the
  # departure, their game time running while they are on a stage (it stands in the town), and log
  # one state hash at step 7200.
  own_program
  port=$(announce_port)
  started=$SECONDS
  lan_game 0 --test-lan=zaloz:3,odejscie --adres-ogloszen=127.255.255.255:$port
  lan_game 1 --test-lan=dolacz,odejscie --adres-ogloszen=127.255.255.255:$port
  lan_game 2 --test-lan=dolacz,odejscie --adres-ogloszen=127.255.255.255:$port
  # The guest that joined last goes silent (or logs why it did not).
  gone="" silent=""
  for i in $(seq 1 750); do
    for k in 1 2; do
      silent=$(grep -o "Test LAN: awans czeka tylko na mnie (gracz [0-9], krok [0-9]*)\|BLAD.*" "$scratch/lan$k.txt" 2>/dev/null | head -n 1)
      [ -n "$silent" ] && { gone=$k; break 2; }
    done
    sleep 0.2
  done
  [[ "$silent" == "Test LAN: awans"* ]] || { tail -n 20 "$scratch/lan${gone:-2}.txt"; fail "no guest met the moment when the others' levels waited for it alone${silent:+: $silent}"; }
  stayed=$((3 - gone))
  # The game itself, not the timeout that runs it.
  victim=$(pgrep -P "${lan_pids[$gone]}") || fail "game $gone is not running"
  kill -KILL "$victim"
  wait "${lan_pids[$gone]}" 2>/dev/null
  echo "game $gone killed at step $(lan_progress_step 0) of the host, $((SECONDS - started)) s in; it had gone silent: $silent"
  lan_pids=("${lan_pids[0]}" "${lan_pids[$stayed]}")
  wait_lan_games
  echo "the two who stayed played to the end in $((SECONDS - started)) s"
  slot=$(grep -o "Siec: start wyprawy [0-9]*, seed [0-9]*, gracz [0-9]" "$scratch/lan$gone.txt" | head -n 1 | grep -o "[0-9]$")
  [ -n "$slot" ] || fail "game $gone never began the run"
  for k in 0 $stayed; do
    ! grep -q "BLAD\|Siec: desynchronizacja" "$scratch/lan$k.txt" || fail "game $k logged an error or a desync"
  done
  left=$(grep -o "Test LAN: gracz $slot odszedl w kroku [0-9]* (krok [0-9]*, czas gry [0-9.]* s, okna awansu [0-9]*)" "$scratch/lan0.txt")
  [ -n "$left" ] || { tail -n 30 "$scratch/lan0.txt"; fail "the host never let player $slot go"; }
  echo "host: $left"
  left_step=$(sed 's/.*w kroku \([0-9]*\).*/\1/' <<<"$left")
  grep -q "Test LAN: gracz $slot odszedl w kroku $left_step " "$scratch/lan$stayed.txt" ||
    fail "the other guest did not take the host's step for the departure"
  # The host's step that took the departure: the others' levels still waited for him alone, and
  # the window opened in that step, or as soon as a hit-stop let the world go on (0.3 s at most,
  # at a boss's death: 18 steps).
  taken=$(grep -o "Test LAN: krok $left_step bierze odejscie gracza $slot (czas gry [0-9.]* s, na etapie [0-9.]* s), awans czeka tylko na niego: [a-z]*" "$scratch/lan0.txt")
  [ -n "$taken" ] || fail "the host's step $left_step did not take the departure of player $slot"
  echo "host: $taken"
  [[ "$taken" == *": tak" ]] || fail "when the departure was taken, the others' levels no longer waited for player $slot alone"
  window=$(grep -o "Test LAN: okno awansu w kroku [0-9]*" "$scratch/lan0.txt" | awk -v s="$left_step" '$7 + 0 >= s { print $7; exit }')
  [ -n "$window" ] && [ "$window" -le $((left_step + 20)) ] ||
    fail "the level-up window that waited for player $slot opened at step ${window:-none}, not within 20 steps of his departure at $left_step"
  echo "the level-up window opened at step $window, $((window - left_step)) steps after the departure"
  # The world runs on: the host's last progress line, at least 5400 steps past the departure
  # (progress lines come every 600 steps), and the game time gained against the time on a stage.
  grep "Test LAN: krok [0-9]*, czas gry" "$scratch/lan0.txt" | sed 's/.*\(Test LAN: \)/\1/'
  end=$(grep -o "Test LAN: krok [0-9]*, czas gry [0-9.]* s, etap [0-9]*, .*, na etapie [0-9.]* s" "$scratch/lan0.txt" | tail -n 1)
  end_step=$(sed 's/Test LAN: krok \([0-9]*\),.*/\1/' <<<"$end")
  [ -n "$end_step" ] && [ "$end_step" -ge $((left_step + 5400)) ] || fail "the host stopped at step $end_step, too soon after the departure"
  awk -v a="$taken" -v b="$end" 'BEGIN {
    split(a, x, "czas gry "); t0 = x[2] + 0; split(a, y, "na etapie "); s0 = y[2] + 0
    split(b, u, "czas gry "); t1 = u[2] + 0; split(b, v, "na etapie "); s1 = v[2] + 0
    printf "after the departure: %.1f s on a stage, host game time %.1f s -> %.1f s\n", s1 - s0, t0, t1
    exit !(t1 - t0 >= 0.5 * (s1 - s0)) }' ||
    fail "the host's game time stood still on a stage after the departure"
  same_run_hash "" 0 $stayed
  [ -n "$(run_hash 0 2)" ] || fail "the host still counts the player who left"
  rm -rf "$scratch/own"
  ;;
lan_no_answer)
  # A typed address where no host answers: after 8 s the game leaves the room with the text for a
  # room that never answered and is back on the title screen.
  own_program
  port=$(announce_port)
  lan_game 0 --test-lan=dolacz:127.0.0.1:$port --adres-ogloszen=127.0.0.1:$port
  wait_lan_games
  line=$(grep -o "Test LAN: wyjscie z pokoju po [0-9.]* s: .*" "$scratch/lan0.txt")
  echo "$line"
  [[ "$line" == *": Nie udało się połączyć z pokojem (sprawdź adres i czy obie gry mają tę samą wersję) (ekran 0)" ]] ||
    { cat "$scratch/lan0.txt"; fail "no leaving line with the text of a room that never answered"; }
  seconds=$(sed 's/.*po \([0-9.]*\) s.*/\1/' <<<"$line")
  awk -v s="$seconds" 'BEGIN { exit !(s >= 8.0 && s < 9.5) }' || fail "left after $seconds s, not after 8 s"
  rm -rf "$scratch/own"
  ;;
headless_autotest)
  # The hidden loop with fixed steps ends by itself when the autotest time (at least 30 s of game
  # time) is over, and the autotest log begins with its start line.
  own_program
  timeout 90 "$own" --headless --autotest=2 >"$scratch/out.txt" 2>&1; code=$?
  [ $code = 0 ] || { cat "$scratch/out.txt"; fail "exit code $code"; }
  grep -q "Koniec gry (kod 0)" "$scratch/out.txt" || fail "no end line"
  [ ! -e "$pref/log.txt" ] || fail "a headless run wrote log.txt"
  log="$scratch/own/screenshots/autotest_log.txt"
  [ -f "$log" ] || fail "no autotest_log.txt"
  grep -Eq '^\[00:00\] AUTOTEST start: 30 s czasu gry, bez okna \(przyspieszony\), seed testu [0-9]+\. Log: .*autotest_log\.txt$' \
    "$log" || { cat "$log"; fail "no start line in the autotest log"; }
  # The summary ends the log with its error count, and a short test finds no error.
  tail -n 1 "$log" | grep -q '^\[[0-9:]*\] Bledy: 0  (wszystko OK)$' || { grep BLAD "$log"; tail -n 5 "$log"; fail "no clean summary at the end"; }
  [ ! -e "$pref/save.txt" ] || fail "the autotest wrote save.txt"
  # Without any display and without a chosen video driver a headless run still starts.
  env -u SDL_VIDEODRIVER -u DISPLAY -u WAYLAND_DISPLAY timeout 90 "$own" --headless --autotest=1 \
    >"$scratch/out2.txt" 2>&1 || { cat "$scratch/out2.txt"; fail "headless run without a display failed"; }
  rm -rf "$scratch/own"
  ;;
autotest_repeats)
  # Two headless autotests with one seed play the same game: the same HASH lines, no errors.
  own_program
  log="$scratch/own/screenshots/autotest_log.txt"
  for n in 1 2; do
    timeout 100 "$own" --headless --autotest=120 --seed=7 >"$scratch/out$n.txt" 2>&1 || { cat "$scratch/out$n.txt"; fail "run $n failed"; }
    grep '^\[[0-9:]*\] HASH;' "$log" >"$scratch/hash$n.txt"
    tail -n 1 "$log" | grep -q '^\[[0-9:]*\] Bledy: 0  (wszystko OK)$' || { grep BLAD "$log"; tail -n 5 "$log"; fail "run $n ended with errors"; }
  done
  [ "$(wc -l <"$scratch/hash1.txt")" -ge 10 ] || fail "too few HASH lines"
  cmp -s "$scratch/hash1.txt" "$scratch/hash2.txt" || { diff "$scratch/hash1.txt" "$scratch/hash2.txt" | head; fail "the two runs differ"; }
  rm -rf "$scratch/own"
  ;;
gates_test|save_test|fountain_test)
  # The scripted gates, save and fountain tests end by themselves with their verdict: a pass, no
  # error line, and (the save and fountain tests) no run save left behind.
  own_program
  log="$scratch/own/screenshots/autotest_log.txt"
  case "$case_name" in
  gates_test) switch=--test-bramy-miasta ;;
  save_test) switch=--test-zapisu ;;
  *) switch=--test-fontanny ;;
  esac
  timeout 280 "$own" --headless "$switch" --seed=1 >"$scratch/out.txt" 2>&1; code=$?
  [ $code = 0 ] || { cat "$scratch/out.txt"; tail -n 20 "$log"; fail "exit code $code"; }
  grep -q '^\[[0-9:]*\] WYNIK OK: ' "$log" || { grep BLAD "$log"; tail -n 20 "$log"; fail "no passing verdict"; }
  tail -n 1 "$log" | grep -q '^\[[0-9:]*\] Bledy: 0  (wszystko OK)$' || { grep BLAD "$log"; fail "errors in the test"; }
  [ -z "$(find "$scratch" -name 'wyprawa_zapis*')" ] || fail "a run save was left behind"
  if [ "$case_name" = fountain_test ]; then
    # Every part of the script ran: the panel, the keys, the run, the pact and the abandon.
    for part in "panel otwarty i zamkniety 8 razy" "wybrana sama nawigacja" "etap 1 z wybrana klasa" \
                "kupiony po potwierdzeniu" "porzucam z fontanny"; do
      grep -q "Test fontanny: .*$part" "$log" || { tail -n 20 "$log"; fail "no line with: $part"; }
    done
    grep -q '^\[[0-9:]*\] Fontanna: gracz 1 gra teraz klasa ' "$log" || fail "no class change logged"
  fi
  rm -rf "$scratch/own"
  ;;
dummy_test)
  # The training-dummy test ends by itself: through the training islet's gate, a measurement on
  # the dummy written to its report, back through the gate to the square, and its end line.
  own_program
  report="$scratch/own/screenshots/test_manekina.txt"
  timeout 200 "$own" --headless --test-manekina --seed=1 >"$scratch/out.txt" 2>&1; code=$?
  [ $code = 0 ] || { tail -n 30 "$scratch/out.txt"; fail "exit code $code"; }
  ! grep -q "Test manekina: BLAD" "$scratch/out.txt" || { grep "Test manekina" "$scratch/out.txt"; fail "the test failed"; }
  grep -q "Test manekina: gracz na wyspie treningowej" "$scratch/out.txt" || fail "never on the training islet"
  grep -q "Portal wysepki: gracz 1 przeszedl" "$scratch/out.txt" || fail "no portal crossing logged"
  [ -f "$report" ] || fail "no report"
  grep -Eq '^Czas pomiaru: [0-9.]+ s, obrazenia: [1-9][0-9]*, DPS srednio: ' "$report" || { cat "$report"; fail "nothing measured"; }
  grep -q "HP manekina: 1000000000" "$report" || { cat "$report"; fail "the dummy's health changed"; }
  grep -q "^Przejscie przez portal na wyspe i z powrotem na plac: OK" "$report" || { cat "$report"; fail "no way back"; }
  grep -q "Test manekina: koniec" "$scratch/out.txt" || fail "no end line"
  rm -rf "$scratch/own"
  ;;
island_test)
  # The island test ends by itself: through the portal onto the island, the test house probed and
  # read back, every altar upgrade bought, the dog trained, the ship flown to the island and to a
  # trader islet, the fall off the edge rescued and the walk back to the town. The player's own
  # island file stays as it was, and neither the progress file nor a replay is written.
  own_program
  mkdir -p "$pref"
  printf 'wyspa=3\nodwiedziny=5\nulepszenie_statek=0\npodloga 0 2 2 1\n' >"$pref/wyspa.txt"
  cp "$pref/wyspa.txt" "$scratch/wyspa_before.txt"
  timeout 200 "$own" --headless --test-wyspy --seed=1 >"$scratch/out.txt" 2>&1; code=$?
  [ $code = 0 ] || { tail -n 30 "$scratch/out.txt"; fail "exit code $code"; }
  ! grep -q "Test wyspy: BLAD" "$scratch/out.txt" || { grep "Test wyspy" "$scratch/out.txt"; fail "the test found errors"; }
  for part in "na wyspie" "dom [0-9]+ elementow, sciana zatrzymuje, drzwi przepuszczaja, .*plik OK, powtorka OK" \
              "kupione statek, silnik, ogrod, kapliczka za 510 dusz, bonus kapliczki 5 / 100 xp" "trening psa za" \
              "statek leci" "wysiadl ze statku na wyspie" "dolecial i wysiadl na wysepce handlarza" \
              "upadek z brzegu wrocil na wyspe" "z powrotem w miescie"; do
    grep -Eq "Test wyspy: $part" "$scratch/out.txt" || { grep "Test wyspy" "$scratch/out.txt"; fail "no line with: $part"; }
  done
  grep -q "Test wyspy: OK" "$scratch/out.txt" || { tail -n 20 "$scratch/out.txt"; fail "no OK line"; }
  cmp -s "$pref/wyspa.txt" "$scratch/wyspa_before.txt" || fail "the player's island file changed"
  [ -f "$pref/wyspa_test.txt" ] || fail "the test's island file was not written"
  [ ! -e "$pref/save.txt" ] || fail "the progress file was written"
  [ -z "$(find "$scratch" -name '*.qvr')" ] || fail "a replay was written"
  rm -rf "$scratch/own"
  ;;
windowed_log_and_rotation)
  run_windowed "$scratch/out1.txt" || { cat "$scratch/out1.txt"; fail "first run failed"; }
  [ -f "$pref/log.txt" ] || fail "no log.txt in $pref"
  grep -Eq "${prefix}Start gry 0\.112\.3$" "$pref/log.txt" || { cat "$pref/log.txt"; fail "no start line"; }
  grep -Eq "${prefix}OpenGL: " "$pref/log.txt" || fail "no OpenGL line"
  grep -Eq "${prefix}Koniec gry \(kod 0\)$" "$pref/log.txt" || fail "no end line"
  # The stamps count from the program's start to the very end, also after SDL has shut down.
  ! grep -q "^\[00:00\.0[0-9][0-9]\] Koniec gry" "$pref/log.txt" || fail "end line stamped as at start"
  echo "marker-from-first-run" >>"$pref/log.txt"
  run_windowed "$scratch/out2.txt" || { cat "$scratch/out2.txt"; fail "second run failed"; }
  grep -q "marker-from-first-run" "$pref/log_poprzedni.txt" || fail "previous log not rotated"
  ! grep -q "marker-from-first-run" "$pref/log.txt" || fail "log.txt not started afresh"
  ;;
failed_start)
  # A driver that cannot give a window: the start fails cleanly with code 1.
  SDL_VIDEODRIVER=no-such-driver timeout 60 "$bin" --autotest=1 >"$scratch/out.txt" 2>&1; code=$?
  [ $code = 1 ] || fail "exit code $code, expected 1"
  grep -Eq "${prefix}Koniec gry \(kod 1\)$" "$pref/log.txt" || { cat "$pref/log.txt"; fail "no end line"; }
  ;;
log_option)
  # A headless run writes no log of its own, but "--log=" names one.
  timeout 60 "$bin" --headless --autotest=1 "--log=$scratch/own.txt" >/dev/null 2>&1 || fail "run failed"
  grep -Eq "${prefix}Koniec gry \(kod 0\)$" "$scratch/own.txt" || fail "no end line in --log file"
  [ ! -e "$pref/log.txt" ] || fail "log.txt written"
  ;;
missing_shader)
  expect_fatal_without shaders/sky.frag
  ;;
missing_hero_model)
  expect_fatal_without models/player_knight.glb
  ;;
missing_enemy_model)
  expect_fatal_without models/demon_hound.glb
  ;;
missing_optional_assets)
  # Ground textures, a dog and the portal shader only degrade; the game still starts and ends.
  copy_program
  rm -r "$scratch/prog/assets/textures/ground" "$scratch/prog/assets/models/pet_dog_1.glb" \
        "$scratch/prog/assets/shaders/portal.frag" || fail "assets missing already"
  timeout 60 "$prog" --headless --autotest=1 >"$scratch/out.txt" 2>&1; code=$?
  [ $code = 0 ] || { cat "$scratch/out.txt"; fail "exit code $code"; }
  grep -q "Brak modelu psa (models/pet_dog_1.glb)" "$scratch/out.txt" || fail "no missing-dog line"
  grep -q "Brak shadera portalu" "$scratch/out.txt" || fail "no missing-portal-shader line"
  ! grep -q "Inicjalizacja gry nie powiodla sie" "$scratch/out.txt" || fail "start-up failed"
  grep -q "Koniec gry (kod 0)" "$scratch/out.txt" || fail "no end line"
  rm -rf "$scratch/prog"
  ;;
replay_option)
  # A replay given on the command line that cannot be played: the reason is logged (in Polish,
  # asked for so that the system's language does not matter) and a headless run ends by itself.
  own_program
  timeout 60 "$own" --headless --jezyk=pl --powtorka="$scratch/brak.qvr" >"$scratch/out1.txt" 2>&1; code=$?
  [ $code = 0 ] || { cat "$scratch/out1.txt"; fail "exit code $code for a missing replay"; }
  grep -q "Powtorka: Nie udało się otworzyć powtórki$" "$scratch/out1.txt" || { cat "$scratch/out1.txt"; fail "no line for a missing replay"; }
  grep -q "Koniec gry (kod 0)" "$scratch/out1.txt" || fail "no end line"
  printf '\x08\x00QVR1\x05abc' >"$scratch/zly.qvr"
  timeout 60 "$own" --headless --jezyk=pl --powtorka="$scratch/zly.qvr" >"$scratch/out2.txt" 2>&1; code=$?
  [ $code = 0 ] || { cat "$scratch/out2.txt"; fail "exit code $code for a damaged replay"; }
  grep -q "Powtorka: Uszkodzony plik powtórki$" "$scratch/out2.txt" || { cat "$scratch/out2.txt"; fail "no line for a damaged replay"; }
  rm -rf "$scratch/own"
  ;;
oversized_files)
  # A file far larger than any replay or run save (3 GB, sparse) is refused unread with the reason
  # in the log, and the game goes on: the replay check ends by itself, and an autotest run plays to
  # its clean summary with such a file lying where its run save would be. A save.txt as large is
  # read line by line, never whole.
  own_program
  mkdir -p "$pref"
  truncate -s 3G "$scratch/duza.qvr" "$pref/wyprawa_zapis.bin" "$pref/wyprawa_zapis_test.bin" "$pref/save.txt" ||
    fail "cannot make the sparse files"
  timeout 60 "$own" --headless --jezyk=pl --powtorka="$scratch/duza.qvr" >"$scratch/out1.txt" 2>&1; code=$?
  [ $code = 0 ] || { cat "$scratch/out1.txt"; fail "exit code $code for a 3 GB replay"; }
  grep -q "Powtorka: plik $scratch/duza.qvr jest za duzy (3221225472 B, najwiecej [0-9]* B)$" "$scratch/out1.txt" ||
    { cat "$scratch/out1.txt"; fail "no reason logged for the 3 GB replay"; }
  grep -q "Powtorka: Uszkodzony plik powtórki$" "$scratch/out1.txt" || fail "the 3 GB replay not reported as damaged"
  grep -q "Zapis wyprawy: plik $pref/wyprawa_zapis.bin jest za duzy (3221225472 B, najwiecej [0-9]* B)$" \
    "$scratch/out1.txt" || { cat "$scratch/out1.txt"; fail "no reason logged for the 3 GB run save"; }
  grep -q "Koniec gry (kod 0)" "$scratch/out1.txt" || fail "no end line after the 3 GB replay"
  log="$scratch/own/screenshots/autotest_log.txt"
  timeout 90 "$own" --headless --autotest=1 >"$scratch/out2.txt" 2>&1; code=$?
  [ $code = 0 ] || { cat "$scratch/out2.txt"; fail "exit code $code with a 3 GB run save"; }
  grep -q "Zapis wyprawy: plik $pref/wyprawa_zapis_test.bin jest za duzy (3221225472 B" "$scratch/out2.txt" ||
    { cat "$scratch/out2.txt"; fail "no reason logged for the autotest's 3 GB run save"; }
  tail -n 1 "$log" | grep -q '^\[[0-9:]*\] Bledy: 0  (wszystko OK)$' || { grep BLAD "$log"; tail -n 5 "$log"; fail "the autotest did not end cleanly"; }
  rm -rf "$scratch/own" "$scratch/duza.qvr" "$pref/wyprawa_zapis.bin" "$pref/wyprawa_zapis_test.bin" "$pref/save.txt"
  ;;
replay_round_trip)
  # The autotest's replay check records its runs; a run that the bot left untouched outside the
  # simulation (the second: the first is placed by the crypt test) plays back in agreement.
  own_program
  timeout 200 "$own" --headless --jezyk=pl --autotest=400 --seed=1 --test-powtorki --bez-ulatwien \
    >"$scratch/rec.txt" 2>&1; code=$?
  [ $code = 0 ] || { tail -n 20 "$scratch/rec.txt"; fail "exit code $code while recording"; }
  # The last replay the log names: both runs may be written within one second, so the files' names
  # (their time to the second) do not tell which came last.
  newest=$(grep -a "Powtorka: zapisana " "$scratch/rec.txt" | tail -n 1 | sed 's/.*zapisana \([^ ]*\) .*/\1/')
  [ -n "$newest" ] && [ -f "$pref/powtorki/$newest" ] || { grep Powtorka "$scratch/rec.txt"; fail "no replay written"; }
  timeout 200 "$own" --headless --jezyk=pl --powtorka="$pref/powtorki/$newest" >"$scratch/play.txt" 2>&1; code=$?
  [ $code = 0 ] || { tail -n 20 "$scratch/play.txt"; fail "exit code $code while playing"; }
  grep -q "Powtorka: wynik testu: zgodna (krok" "$scratch/play.txt" ||
    { grep Powtorka "$scratch/play.txt"; fail "the replay did not play back in agreement"; }
  rm -rf "$scratch/own"
  ;;
report_tools)
  # The weapon list and the balance report as stand-alone modes, and the mass-death and
  # performance tests run through to their reports (without a window nothing is drawn, so their
  # drawing times are 0; the figures come from a windowed run).
  own_program
  shots="$scratch/own/screenshots"
  timeout 60 "$own" --lista-broni >"$scratch/list.txt" 2>/dev/null; code=$?
  [ $code = 0 ] || fail "weapon list exit code $code"
  [ "$(grep -c '^BRON;' "$scratch/list.txt")" = 28 ] || { cat "$scratch/list.txt"; fail "not 28 weapons"; }
  cmp -s "$scratch/list.txt" "$shots/lista_broni.txt" || fail "the list file differs from the printed list"
  timeout 60 "$own" --raport-balansu >"$scratch/report.txt" 2>&1; code=$?
  [ $code = 1 ] || fail "balance report without data: exit code $code, expected 1"
  grep -q "Brak pliku .*balans_dane.txt" "$scratch/report.txt" || fail "no missing-data line"
  cp "$fixtures/balans_dane.txt" "$shots/" || fail "no fixture"
  timeout 60 "$own" --raport-balansu >"$scratch/report.txt" 2>&1; code=$?
  [ $code = 0 ] || { cat "$scratch/report.txt"; fail "balance report exit code $code"; }
  grep -q "Raport balansu: .*balans_broni.txt (wypraw 13)" "$scratch/report.txt" || fail "no report line"
  timeout 120 "$own" --headless --test-smierci=60 >"$scratch/death.txt" 2>&1; code=$?
  [ $code = 0 ] || { tail -n 20 "$scratch/death.txt"; fail "death test exit code $code"; }
  grep -q "^Test masowej smierci: 60 wrogow, 8 rund" "$shots/test_smierci.txt" || fail "no death test report"
  timeout 120 "$own" --headless --test-wydajnosci=5 >"$scratch/perf.txt" 2>&1; code=$?
  [ $code = 0 ] || { tail -n 20 "$scratch/perf.txt"; fail "performance test exit code $code"; }
  for scene in "Horda (etap 3" "Walka z bossem" "Rajskie miasto" "Portal (widok"; do
    grep -q "^== $scene" "$shots/test_wydajnosci.txt" || { cat "$shots/test_wydajnosci.txt"; fail "no scene $scene"; }
  done
  rm -rf "$scratch/own"
  ;;
telemetry_report)
  # A 10-minute autotest that sends telemetry (to a server that is not there) writes one report per
  # run; jq reads each, and its figures are those of the autotest's own lines for that run.
  command -v jq >/dev/null || fail "jq is not installed"
  own_program
  log="$scratch/own/screenshots/autotest_log.txt"
  timeout 280 "$own" --headless --jezyk=pl --autotest=600 --seed=4 --wysylaj-telemetrie --serwer=127.0.0.1:9 \
    >"$scratch/out.txt" 2>&1 || { tail -n 20 "$scratch/out.txt"; fail "the autotest failed"; }
  reports=$(ls "$pref/telemetria/"*.json 2>/dev/null | wc -l)
  runs=$(grep -c "STAT;wyprawa;" "$log")
  echo "$reports reports, $runs runs"
  [ "$reports" -ge 1 ] || { grep Telemetria "$scratch/out.txt"; fail "no report written"; }
  [ "$reports" = "$runs" ] || fail "$reports reports for $runs runs"
  # The reports in the order the game wrote them, which is the order of the runs.
  k=0
  for key in $(grep -o "Telemetria: raport wyprawy [0-9a-f]*" "$scratch/out.txt" | cut -d' ' -f4); do
    k=$((k + 1))
    report="$pref/telemetria/$key.json"
    jq -e . "$report" >/dev/null || fail "$report is no JSON"
    end=$(grep "Koniec wyprawy $k (" "$log")
    stat=$(grep "STAT;wyprawa;" "$log" | sed -n "${k}p")
    [ -n "$end" ] && [ -n "$stat" ] || fail "no end lines of run $k"
    want_kills=$(sed 's/.*;zabici=\([0-9]*\);.*/\1/' <<<"$stat")
    want_stage=$(sed 's/.*;etap=\([0-9]*\);.*/\1/' <<<"$stat")
    want_gold=$(sed 's/.*, zloto \([0-9]*\)$/\1/' <<<"$end")
    got=$(jq -r '[.zabici, .etap, .gracze[0].zloto, (.etapy | length), .klucz] | @tsv' "$report")
    read -r kills stage gold summaries key <<<"$got"
    echo "run $k: report $key kills $kills stage $stage gold $gold, $summaries stage summaries"
    [ "$kills" = "$want_kills" ] || fail "run $k: report kills $kills, autotest $want_kills"
    [ "$stage" = "$want_stage" ] || fail "run $k: report stage $stage, autotest $want_stage"
    [ "$gold" = "$want_gold" ] || fail "run $k: report gold $gold, autotest $want_gold"
    [ "$summaries" -ge 1 ] || [ "$kills" = 0 ] || fail "run $k: no stage summary"
    [ "$(basename "$report" .json)" = "$key" ] || fail "run $k: file name is not the run key"
    # Per-weapon damage of the weapons the hero holds: the report's (by name) and the autotest's (by
    # id) as sorted whole numbers. (The autotest leaves out weapons the hero never held, whose
    # effects an item may still cast.)
    from_report=$(jq -r '.gracze[0] | [.bronie[].nazwa] as $held | .obrazenia_bronia | to_entries[]
                         | select(.key as $k | $held | index($k)) | .value | round' "$report" |
                  awk '$1 > 0' | sort -n | paste -sd' ')
    from_log=$(awk -v k="$k" '/STAT;wyprawa;/ { run++ } /STAT;bron;/ && run == k { print }' "$log" |
               sed 's/.*;obrazenia=\([0-9]*\);.*/\1/' | awk '$1 > 0' | sort -n | paste -sd' ')
    echo "run $k weapon damage: $from_report"
    [ -n "$from_report" ] || [ "$kills" = 0 ] || fail "run $k: no weapon damage in the report"
    # The report sums each hit's damage on its own and the autotest rounds its own sum: a whole
    # number apart at most.
    awk -v a="$from_report" -v b="$from_log" 'BEGIN { n = split(a, x, " "); m = split(b, y, " ");
      if (n != m) exit 1; for (i = 1; i <= n; i++) { d = x[i] - y[i]; if (d > 1 || d < -1) exit 1 } }' ||
      fail "run $k: weapon damage $from_report, autotest $from_log"
    jq -e '.zdarzenia[0].rodzaj == "etap_start" and (.zdarzenia | map(.t) | . == sort)' "$report" >/dev/null ||
      fail "run $k: the events do not begin with the stage start in time order"
  done
  rm -rf "$scratch/own"
  ;;
online_telemetry_upload)
  # Reports made while our server is down wait; once it is up they are sent during the next run,
  # acknowledged and deleted, and the server keeps them under their run keys.
  own_program
  start_server
  port=$server_port
  stop_server
  timeout 120 "$own" --headless --jezyk=pl --autotest=60 --seed=2 --wysylaj-telemetrie --serwer="127.0.0.1:$port" \
    >"$scratch/down.txt" 2>&1 || { tail -n 20 "$scratch/down.txt"; fail "the run without a server failed"; }
  waiting=$(ls "$pref/telemetria/" 2>/dev/null | grep -E '^[0-9a-f]{16}\.json$')
  [ -n "$waiting" ] || { ls -la "$pref/telemetria/"; fail "no report waits while the server is down"; }
  echo "waiting: $waiting"
  # Our server comes back on the same port.
  "$server_bin" --port "$port" --data "$scratch/server" >"$scratch/server.txt" 2>&1 &
  server_pid=$!
  for i in $(seq 1 100); do grep -q "Serwer gry uruchomiony" "$scratch/server.txt" && break; sleep 0.1; done
  timeout 120 "$own" --headless --jezyk=pl --autotest=120 --seed=2 --wysylaj-telemetrie --serwer="127.0.0.1:$port" \
    >"$scratch/up.txt" 2>&1 || { tail -n 20 "$scratch/up.txt"; fail "the run with the server failed"; }
  stop_server
  grep "Telemetria: " "$scratch/up.txt"
  for f in $waiting; do
    key=${f%.json}
    grep -q "Telemetria: serwer zapisal raport $key" "$scratch/up.txt" || fail "report $key was not acknowledged"
    [ ! -e "$pref/telemetria/$f" ] || fail "report $key was not deleted after its acknowledgement"
    [ -f "$scratch/server/telemetria/$f" ] || { ls -R "$scratch/server"; fail "the server did not keep report $key"; }
    jq -e ".klucz == \"$key\"" "$scratch/server/telemetria/$f" >/dev/null || fail "the stored report $key is not the report"
  done
  rm -rf "$scratch/own"
  ;;
*) fail "unknown case $case_name" ;;
esac
echo "ok: $case_name"
