#!/usr/bin/env bash
# Screenshots of the online menu's server: the field, a text that is no address, the list of
# recent servers (and one found on the local network, when run as root with avahi-daemon
# installed: a daemon of its own in a private network), and the message of each way a
# connection fails, against real programs, in English and in Russian, upright and turned.
#   scripts/server-shots.sh [BUILD_DIR] [OUT_DIR]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
out=${2:-$build/server-shots}
qel="$build/app/qel"
server="$build/server/qel-server"
[ -x "$qel" ] && [ -x "$server" ] || { echo "no programs in $build (build first)" >&2; exit 1; }
mkdir -p "$out"
out=$(cd "$out" && pwd)

# With root: a network and mount namespace of our own with a private avahi-daemon, so a
# server's announcement shows in the list and nothing leaves this machine.
if [ "${QEL_SHOTS_INSIDE:-}" != 1 ] && [ "$(id -u)" = 0 ] && [ -x /usr/sbin/avahi-daemon ] && [ -x /usr/bin/dbus-daemon ]; then
  exec env QEL_SHOTS_INSIDE=1 unshare --net --mount --propagation private "$0" "$build" "$out"
fi

work=$(mktemp -d)
pids=()
trap 'for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done; wait 2>/dev/null; rm -rf "$work"' EXIT

announce=()
if [ "${QEL_SHOTS_INSIDE:-}" = 1 ]; then
  ip link set lo up && ip link set lo multicast on
  mount -t tmpfs tmpfs /run
  cat > "$work/bus.conf" <<EOF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig><type>system</type><listen>unix:path=$work/bus</listen><auth>EXTERNAL</auth>
<policy context="default"><allow user="*"/><allow own="*"/><allow send_destination="*"/><allow receive_sender="*"/></policy></busconfig>
EOF
  printf '[server]\nuse-ipv4=yes\nuse-ipv6=no\nallow-interfaces=lo\n[wide-area]\nenable-wide-area=no\n[publish]\npublish-hinfo=no\npublish-workstation=no\n' > "$work/avahi.conf"
  dbus-daemon --nofork --nopidfile --config-file="$work/bus.conf" > "$work/dbus.log" 2>&1 &
  pids+=($!)
  for _ in $(seq 100); do [ -S "$work/bus" ] && break; sleep 0.1; done
  export DBUS_SYSTEM_BUS_ADDRESS="unix:path=$work/bus"
  avahi-daemon -f "$work/avahi.conf" --no-drop-root --no-chroot --no-rlimits > "$work/avahi.log" 2>&1 &
  pids+=($!)
  for _ in $(seq 100); do grep -q "Server startup complete" "$work/avahi.log" && break; sleep 0.1; done
  announce=(--announce)
fi

free_port() { python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])'; }
start_server() {   # name args...: in the background, its log in $work/NAME.log
  local log=$work/$1.log; shift
  "$server" --port 0 --bind 127.0.0.1 --no-state "$@" > "$log" 2>&1 &
  pids+=($!)
}
port_of() {   # name: the port it listens on, once it does
  local log=$work/$1.log
  for _ in $(seq 300); do
    if grep -q "listening on" "$log"; then sed -n 's/.*listening on [^ ]* port \([0-9]*\).*/\1/p' "$log" | head -1; return; fi
    sleep 0.1
  done
  echo "qel-server did not start: $(cat "$log")" >&2
  exit 1
}

# A test authority, a certificate for localhost, one for another name, an expired one.
pki=$work/pki
mkdir -p "$pki"
openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes -days 2 -subj /CN=shots-ca \
  -keyout "$pki/ca.key" -out "$pki/ca.pem" 2>/dev/null
issue() {   # name days
  openssl req -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes -subj /CN=localhost \
    -keyout "$pki/$1.key" -out "$pki/$1.csr" 2>/dev/null
  printf 'subjectAltName=DNS:localhost\n' > "$pki/$1.ext"
  openssl x509 -req -in "$pki/$1.csr" -CA "$pki/ca.pem" -CAkey "$pki/ca.key" -CAcreateserial \
    -days "$2" -extfile "$pki/$1.ext" -out "$pki/$1.pem" 2>/dev/null
}
issue good 2
issue old -1
openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes -days 2 -subj /CN=stranger \
  -keyout "$pki/stranger.key" -out "$pki/stranger.pem" 2>/dev/null

admin=$(free_port)
start_server a "${announce[@]}"
start_server b
start_server tls --tls-cert "$pki/good.pem" --tls-key "$pki/good.key"
start_server old --tls-cert "$pki/old.pem" --tls-key "$pki/old.key"
start_server admin --admin-port "$admin"
plain_a=$(port_of a); plain_b=$(port_of b); tls=$(port_of tls); old=$(port_of old); port_of admin > /dev/null
closed=$(free_port)
python3 -c 'import socket,sys,time; s=socket.socket(); s.bind(("127.0.0.1",0)); s.listen(16); print(s.getsockname()[1], flush=True); time.sleep(3600)' > "$work/silent.port" &
pids+=($!)
for _ in $(seq 100); do [ -s "$work/silent.port" ] && break; sleep 0.1; done
silent=$(cat "$work/silent.port")

shoot() {   # lang size
  local lang=$1 size=$2 tag="$1-$2"
  local env_lang=C.UTF-8
  [ "$lang" = ru ] && env_lang=ru_RU.UTF-8
  local script="$work/$tag.qel"
  {
    printf 'frames 3\npress BtnInternetPlaer\nframes 3\nshot %s/field-%s.png\n' "$out" "$tag"
    printf 'type FieldServer wss://play example\nframes 2\nshot %s/not-an-address-%s.png\n' "$out" "$tag"
    printf 'press BtnServers\nframes 2\nshot %s/recent-empty-%s.png\npress BtnServers\n' "$out" "$tag"
    for p in "$plain_b" "$tls" "$plain_a"; do
      [ "$p" = "$tls" ] && printf 'type FieldServer wss://localhost:%s\n' "$p" || printf 'type FieldServer 127.0.0.1:%s\n' "$p"
      printf 'press BtnListMatchs\nanswer OK 60\n'
    done
    [ ${#announce[@]} -gt 0 ] && printf 'wait TextServerNote active true 30\nwait BtnServers active true 5\n'
    printf 'frames 2\nshot %s/field-found-%s.png\npress BtnServers\nframes 2\nshot %s/recent-%s.png\npress BtnServers\n' \
      "$out" "$tag" "$out" "$tag"
    for failure in "name-not-found nosuch.invalid" "refused 127.0.0.1:$closed" "timed-out 127.0.0.1:$silent" \
                   "not-a-match-server 127.0.0.1:$admin" "tls-wrong-name wss://127.0.0.1:$tls" \
                   "tls-expired wss://localhost:$old"; do
      set -- $failure
      printf 'type FieldServer %s\npress BtnListMatchs\nbox : 60\nframes 2\nshot %s/fail-%s-%s.png\nanswer OK 10\n' \
        "$2" "$out" "$1" "$tag"
    done
    printf 'quit\n'
  } > "$script"
  local home="$work/home-$tag"
  mkdir -p "$home"
  env -u LANGUAGE -u LC_ALL LANG=$env_lang HOME="$home" XDG_DATA_HOME="$home" XDG_STATE_HOME="$home" \
    SSL_CERT_FILE="$pki/ca.pem" SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy MESA_SHADER_CACHE_DISABLE=true \
    "$qel" --headless --size "$size" --script "$script" > "$work/qel-$tag.log" 2>&1 || { cat "$work/qel-$tag.log" >&2; exit 1; }
  # The unknown issuer: a trust store without the test authority.
  printf 'frames 3\npress BtnInternetPlaer\nframes 3\ntype FieldServer wss://localhost:%s\npress BtnListMatchs\nbox : 60\nframes 2\nshot %s/fail-tls-unknown-issuer-%s.png\nanswer OK 10\nquit\n' \
    "$tls" "$out" "$tag" > "$work/$tag-issuer.qel"
  env -u LANGUAGE -u LC_ALL LANG=$env_lang HOME="$home" XDG_DATA_HOME="$home" XDG_STATE_HOME="$home" \
    SSL_CERT_FILE="$pki/stranger.pem" SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy MESA_SHADER_CACHE_DISABLE=true \
    "$qel" --headless --size "$size" --script "$work/$tag-issuer.qel" > "$work/qel-$tag-issuer.log" 2>&1 \
    || { cat "$work/qel-$tag-issuer.log" >&2; exit 1; }
}

for lang in en ru; do
  for size in 1080x1920 1920x1080; do shoot "$lang" "$size"; done
done
echo "server screenshots in $out"
