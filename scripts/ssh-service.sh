# Sourced by scripts/test.sh and scripts/bench.sh: an sshd on 127.0.0.1 for
# the SSH tunnel tests, with a throwaway host key and client keys made fresh
# each run, and a small echo service as a forwarding target. Call
# zr_ssh_service_start after the database servers are up: sshd forwards only
# to the echo service and to ZR_PG_PORT / ZR_MY_PORT / ZR_TDS_PORT when they
# are set. Everything stops by pid in the EXIT trap.
#
# As root, the tunnels log in to an account made for the run: no login
# shell, no home, a password good for this run (ZR_SSH_PASSWORD_LOGINS=1).
# It is removed on every way out (EXIT trap; the signals become exits); one
# an interrupted older run left is taken over and removed too.
# As an ordinary user, sshd runs as that user and lets in only that user,
# with keys: without root it cannot check a password, so the password and
# keyboard-interactive logins are not tried (ZR_SSH_PASSWORD_LOGINS=0), nor
# the shell-less account.

zr_ssh_free_ports() {  # N free loopback ports, one per line
  python3 - "$1" <<'PY'
import socket, sys
socks = [socket.socket() for _ in range(int(sys.argv[1]))]
for s in socks:
    s.bind(("127.0.0.1", 0))
print("\n".join(str(s.getsockname()[1]) for s in socks))
PY
}

zr_ssh_wait_port() {  # port seconds
  local i
  for ((i = 0; i < $2 * 20; i++)); do
    if (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; then return 0; fi
    sleep 0.05
  done
  echo "ssh-service: nothing listens on 127.0.0.1:$1" >&2
  return 1
}

zr_ssh_add_exit_trap() {
  local previous
  previous="$(trap -p EXIT | sed -E "s/^trap -- '(.*)' EXIT$/\1/")"
  trap "${previous:+$previous; }$1" EXIT
}

# The run's account as root: named after the service folder, so that runs
# from other build trees on the same machine keep their own.
zr_ssh_account_name() { printf 'zrt-%s' "$(printf '%s' "$1" | sha1sum | cut -c1-10)"; }

# Only an account of ours is ever removed: a system account without a shell
# whose name this script gives.
zr_ssh_is_our_account() {
  local entry
  entry="$(getent passwd "$1")" || return 1
  [[ $1 == zrt-* && ${entry##*:} == /usr/sbin/nologin ]]
}

zr_ssh_service_stop() {
  local pid
  for pid in ${ZR_SSH_PIDS:-}; do kill "$pid" 2>/dev/null || true; done
  for pid in ${ZR_SSH_PIDS:-}; do wait "$pid" 2>/dev/null || true; done
  ZR_SSH_PIDS=""
  if [[ -n ${ZR_SSH_ACCOUNT:-} ]] && zr_ssh_is_our_account "$ZR_SSH_ACCOUNT"; then
    # -f: a session process sshd had not yet reaped does not keep it.
    userdel -f "$ZR_SSH_ACCOUNT" 2>/dev/null || userdel "$ZR_SSH_ACCOUNT" ||
      echo "ssh-service: could not remove the account $ZR_SSH_ACCOUNT" >&2
  fi
  ZR_SSH_ACCOUNT=""
}

# A signal that ends the shell runs no EXIT trap of its own: made an exit,
# unless the caller already set what that signal does.
zr_ssh_signal_traps() {
  local signal code
  for signal in HUP:129 INT:130 PIPE:141 TERM:143; do
    code="${signal#*:}"
    signal="${signal%:*}"
    [[ -n "$(trap -p "$signal")" ]] || trap "exit $code" "$signal"
  done
}

zr_ssh_service_start() {
  local dir="$1" sshd=/usr/sbin/sshd user root=0 password use_pam=no
  [[ $(id -u) -eq 0 ]] && root=1
  [[ -x $sshd ]] || { echo "ssh-service: $sshd is missing (openssh-server)" >&2; return 1; }
  # 711: sshd reads authorized_keys as the account; the private keys are 600.
  rm -rf "$dir" && mkdir -p "$dir" && chmod 711 "$dir"
  zr_ssh_signal_traps
  zr_ssh_add_exit_trap zr_ssh_service_stop

  password="zr $(od -An -N6 -tx1 /dev/urandom | tr -d ' \n') it's"
  if ((root)); then
    user="$(zr_ssh_account_name "$dir")"
    if getent passwd "$user" >/dev/null; then
      zr_ssh_is_our_account "$user" ||
        { echo "ssh-service: $user exists and is not an account of this script" >&2; return 1; }
    else
      useradd --system --no-create-home --shell /usr/sbin/nologin --comment "zreport SSH tunnel tests" "$user"
    fi
    ZR_SSH_ACCOUNT="$user"
    printf '%s:%s\n' "$user" "$password" | chpasswd
    mkdir -p /run/sshd && chmod 755 /run/sshd
    use_pam=yes
  else
    # Not the user's password: offered only where a refusal is expected.
    user="$(id -un)"
  fi

  ssh-keygen -q -t ed25519 -N '' -C zr-host -f "$dir/host_ed25519" </dev/null
  ssh-keygen -q -t ed25519 -N '' -C zr-plain -f "$dir/id_plain" </dev/null
  # Both client keys are ed25519: Debian's libssh2 1.10 leaks a bignum per
  # ECDSA key login, and RSA needs rsa-sha2 signatures it may not make.
  local passphrase
  passphrase="pp $(od -An -N6 -tx1 /dev/urandom | tr -d ' \n') 'q"
  ssh-keygen -q -t ed25519 -N "$passphrase" -C zr-protected -f "$dir/id_protected" </dev/null
  cat "$dir/id_plain.pub" "$dir/id_protected.pub" >"$dir/authorized_keys"
  chmod 644 "$dir/authorized_keys"

  # The echo service picks its own port and writes it down.
  python3 -u - "$dir/echo.port" >"$dir/echo.log" 2>&1 <<'PY' &
import socket, sys, threading
server = socket.socket()
server.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
server.bind(("127.0.0.1", 0))
server.listen(64)
with open(sys.argv[1] + ".tmp", "w") as f:
    f.write(str(server.getsockname()[1]))
import os
os.rename(sys.argv[1] + ".tmp", sys.argv[1])
def echo(conn):
    with conn:
        while True:
            data = conn.recv(65536)
            if not data:
                break
            conn.sendall(data)
while True:
    conn, _ = server.accept()
    threading.Thread(target=echo, args=(conn,), daemon=True).start()
PY
  ZR_SSH_PIDS="${ZR_SSH_PIDS:-} $!"
  local i
  for ((i = 0; i < 100; i++)); do
    [[ -s "$dir/echo.port" ]] && break
    sleep 0.05
  done
  local echo_port
  echo_port="$(cat "$dir/echo.port")" || { echo "ssh-service: the echo service did not start" >&2; return 1; }

  local ports main kbd pubkey
  ports="$(zr_ssh_free_ports 3)"
  main="$(sed -n 1p <<<"$ports")"
  kbd="$(sed -n 2p <<<"$ports")"
  pubkey="$(sed -n 3p <<<"$ports")"
  local open="127.0.0.1:$echo_port"
  [[ -n ${ZR_PG_PORT:-} ]] && open+=" 127.0.0.1:$ZR_PG_PORT"
  [[ -n ${ZR_MY_PORT:-} ]] && open+=" 127.0.0.1:$ZR_MY_PORT"
  [[ -n ${ZR_TDS_PORT:-} ]] && open+=" 127.0.0.1:$ZR_TDS_PORT"
  cat >"$dir/sshd_config" <<CONF
ListenAddress 127.0.0.1:$main
ListenAddress 127.0.0.1:$kbd
ListenAddress 127.0.0.1:$pubkey
HostKey $dir/host_ed25519
PidFile $dir/sshd.pid
StrictModes no
UsePAM $use_pam
PasswordAuthentication yes
KbdInteractiveAuthentication yes
PubkeyAuthentication yes
AuthorizedKeysFile $dir/authorized_keys
AllowUsers $user
PermitRootLogin no
AllowTcpForwarding local
PermitOpen $open
PermitTTY no
X11Forwarding no
AllowAgentForwarding no
AllowStreamLocalForwarding no
PermitTunnel no
PrintMotd no
MaxStartups 200
MaxAuthTries 10
LoginGraceTime 30
Match LocalPort $kbd
  AuthenticationMethods keyboard-interactive
Match LocalPort $pubkey
  AuthenticationMethods publickey
CONF
  "$sshd" -t -f "$dir/sshd_config" || return 1
  "$sshd" -D -f "$dir/sshd_config" -E "$dir/sshd.log" </dev/null &
  ZR_SSH_PIDS="$ZR_SSH_PIDS $!"
  zr_ssh_wait_port "$main" 10 && zr_ssh_wait_port "$kbd" 5 && zr_ssh_wait_port "$pubkey" 5 || return 1

  local key
  key="$(cut -d' ' -f1,2 "$dir/host_ed25519.pub")"
  printf '[127.0.0.1]:%s %s\n' "$main" "$key" "$kbd" "$key" "$pubkey" "$key" >"$dir/known_hosts"

  export ZR_SSH_DIR="$dir" ZR_SSH_HOST=127.0.0.1 ZR_SSH_PORT="$main" ZR_SSH_KBD_PORT="$kbd"
  export ZR_SSH_PUBKEY_PORT="$pubkey" ZR_SSH_USER="$user" ZR_SSH_PASSWORD="$password"
  export ZR_SSH_KEY="$dir/id_plain" ZR_SSH_PROTECTED_KEY="$dir/id_protected" ZR_SSH_PASSPHRASE="$passphrase"
  export ZR_SSH_KNOWN_HOSTS="$dir/known_hosts" ZR_SSH_ECHO_PORT="$echo_port" ZR_SSH_PASSWORD_LOGINS="$root"
  ZR_SSH_HOST_FINGERPRINT="$(ssh-keygen -l -E sha256 -f "$dir/host_ed25519.pub" | cut -d' ' -f2)"
  export ZR_SSH_HOST_FINGERPRINT
}
