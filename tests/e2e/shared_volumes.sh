#!/usr/bin/env bash
# Books on a file server that two clients of this machine mount, used by two
# Unix users (numeric uids through setpriv, none added to the machine): an
# sshd on 127.0.0.1 (a port, host keys and user keys of its own) with two
# sshfs mounts of one export, and a Samba server (its own configuration, a
# share in the scratch directory, port 445 on a loopback address of its own)
# with two smbnetfs mounts. One table of scenarios, each checked by the
# names and bytes of every file on the server afterwards (the user's version,
# wherever it goes, is byte for byte the same edit saved on a local disk):
# - the lock between clients: a second sysbook through the other client is
#   refused, naming the user and since when; booklift --import --merge too;
# - the content check: a book changed through the other client while this
#   client still shows the old size and time is asked about, and No keeps
#   both versions (also for a name with letters code page 437 lacks, and
#   for a name of 255 bytes, whose numbered copy is shortened to fit);
# - a name typed on the command line is created as typed;
# - the server gone before the save: the write-error box says it cannot be
#   reached, the edits go to a numbered copy in HOME, status 3; the lock
#   left behind is taken over by the next program;
# - a save through smbnetfs gives the bytes of a save on a local disk and
#   leaves nothing else on the share.
# Needs root, /dev/fuse and the packages openssh-server, sshfs, samba and
# smbnetfs (skipped, 77, otherwise). Only what it started is stopped, by
# process id; every mount is undone.
set -u
. "$(dirname "$0")/lib_tmux.sh"
. "$(dirname "$0")/lib_books.sh"

skip() {
  echo "SKIP: $*"
  exit 77
}
[ "$(id -u)" = 0 ] || skip "not root: the servers and the mounts need it"
[ -c /dev/fuse ] || skip "no /dev/fuse"
for tool in /usr/sbin/sshd ssh-keygen sshfs smbd smbnetfs setpriv mountpoint; do
  command -v "$tool" >/dev/null || skip "$tool is missing (packages openssh-server, sshfs, samba, smbnetfs)"
done
if command -v fusermount3 >/dev/null; then unmount_tool=fusermount3; elif command -v fusermount >/dev/null; then
  unmount_tool=fusermount
else
  skip "no fusermount"
fi

books_session "$1"
booklift="$(dirname "$sysbook")/booklift"
[ -x "$booklift" ] || e2e_fail "no $booklift"
# A save through smbnetfs waits out its lost connection after the attribute
# call (some seconds).
E2E_TIMEOUT=30
# The two users: their homes, and the way around the scratch directory.
user_a=4242
user_b=4343
chmod 755 "$E2E_DIR" "$work"
for uid in $user_a $user_b; do
  mkdir -p "$E2E_DIR/home$uid"
  chown "$uid:$uid" "$E2E_DIR/home$uid"
done
as_user() {
  local uid=$1
  shift
  timeout 30 setpriv --reuid "$uid" --regid "$uid" --clear-groups env HOME="$E2E_DIR/home$uid" "$@"
}

# ---- Servers and mounts, each stopped by its own process id ----------------
started_pids=()
mounted=()
made_run_sshd=""
stop_everything() {
  local mount pid
  for mount in "${mounted[@]}"; do "$unmount_tool" -u -z "$mount" 2>/dev/null || true; done
  for pid in "${started_pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${started_pids[@]}"; do
    for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  done
  [ -z "$made_run_sshd" ] || rmdir /run/sshd 2>/dev/null || true
}
e2e_at_exit stop_everything

port_free() { ! (exec 3<>"/dev/tcp/$1/$2") 2>/dev/null; }

srv="$E2E_DIR/srv"
mkdir -p "$srv/ssh" "$srv/export" "$srv/smb"/{run,lock,state,cache,private,ncalrpc,log} "$srv/share" "$srv/smbhome/.smb"
chmod 777 "$srv/export" "$srv/share"
ssh-keygen -q -t ed25519 -N '' -f "$srv/ssh/host_key" || e2e_fail "ssh-keygen (host key)"
ssh-keygen -q -t ed25519 -N '' -f "$srv/ssh/user_key" || e2e_fail "ssh-keygen (user key)"
cp "$srv/ssh/user_key.pub" "$srv/ssh/authorized_keys"
chmod 600 "$srv/ssh/authorized_keys"
# sshd's privilege separation needs its directory.
if [ ! -d /run/sshd ]; then
  mkdir -p /run/sshd && made_run_sshd=1
fi
ssh_port=""
for _ in $(seq 20); do
  port=$((20000 + RANDOM % 40000))
  port_free 127.0.0.1 "$port" || continue
  cat >"$srv/ssh/sshd_config" <<EOF
Port $port
ListenAddress 127.0.0.1
HostKey $srv/ssh/host_key
AuthorizedKeysFile $srv/ssh/authorized_keys
PidFile $srv/ssh/sshd.pid
StrictModes no
PermitRootLogin prohibit-password
PasswordAuthentication no
KbdInteractiveAuthentication no
UsePAM no
Subsystem sftp internal-sftp
EOF
  /usr/sbin/sshd -D -e -f "$srv/ssh/sshd_config" 2>>"$srv/ssh/sshd.log" &
  pid=$!
  for _ in $(seq 50); do ! port_free 127.0.0.1 "$port" && break; kill -0 "$pid" 2>/dev/null || break; sleep 0.05; done
  if kill -0 "$pid" 2>/dev/null && ! port_free 127.0.0.1 "$port"; then
    started_pids+=("$pid")
    ssh_port=$port
    break
  fi
done
[ -n "$ssh_port" ] || e2e_fail "sshd did not start: $(tail -3 "$srv/ssh/sshd.log")"

declare -A sshfs_pid
mount_sshfs() {
  local mount=$1
  mkdir -p "$mount"
  sshfs -f -o "IdentityFile=$srv/ssh/user_key,port=$ssh_port,StrictHostKeyChecking=no,UserKnownHostsFile=/dev/null" \
    -o BatchMode=yes,LogLevel=ERROR,allow_other "root@127.0.0.1:$srv/export" "$mount" 2>>"$srv/ssh/sshfs.log" &
  sshfs_pid[$mount]=$!
  disown "$!"
  started_pids+=("$!")
  mounted+=("$mount")
  for _ in $(seq 100); do mountpoint -q "$mount" && return 0; sleep 0.05; done
  e2e_fail "sshfs did not mount $mount: $(tail -3 "$srv/ssh/sshfs.log")"
}
ssh1="$E2E_DIR/ssh1"
ssh2="$E2E_DIR/ssh2"
mount_sshfs "$ssh1"
mount_sshfs "$ssh2"

# Samba on the first loopback address whose port 445 is free.
smb_host=""
for n in $(seq 2 20); do
  port_free "127.0.0.$n" 445 && smb_host="127.0.0.$n" && break
done
[ -n "$smb_host" ] || skip "port 445 is taken on every loopback address tried"
cat >"$srv/smb/smb.conf" <<EOF
[global]
  interfaces = $smb_host/8
  bind interfaces only = yes
  smb ports = 445
  pid directory = $srv/smb/run
  lock directory = $srv/smb/lock
  state directory = $srv/smb/state
  cache directory = $srv/smb/cache
  private dir = $srv/smb/private
  ncalrpc dir = $srv/smb/ncalrpc
  log file = $srv/smb/log/%m.log
  passdb backend = tdbsam:$srv/smb/private/passdb.tdb
  server role = standalone server
  map to guest = Bad User
  guest account = nobody
  disable netbios = yes
  load printers = no
  printing = bsd
  printcap name = /dev/null
  disable spoolss = yes
[share]
  path = $srv/share
  read only = no
  guest ok = yes
  force user = root
EOF
smbd -D -s "$srv/smb/smb.conf" || e2e_fail "smbd did not start"
for _ in $(seq 100); do [ -s "$srv/smb/run/smbd.pid" ] && ! port_free "$smb_host" 445 && break; sleep 0.05; done
[ -s "$srv/smb/run/smbd.pid" ] || e2e_fail "smbd wrote no pid file: $(tail -5 "$srv/smb/log/smbd.log")"
started_pids+=("$(cat "$srv/smb/run/smbd.pid")")
printf 'smb_query_browsers false\nhost %s visible=true\nauth "guest" ""\n' "$smb_host" >"$srv/smbhome/.smb/smbnetfs.conf"
printf '[global]\n  client min protocol = SMB2\n  disable netbios = yes\n' >"$srv/smbhome/.smb/smb.conf"
chmod 600 "$srv/smbhome/.smb/smbnetfs.conf"
mount_smbnetfs() {
  local mount=$1
  mkdir -p "$mount"
  HOME="$srv/smbhome" smbnetfs "$mount" -f -o "config=$srv/smbhome/.smb/smbnetfs.conf,allow_other" \
    >>"$srv/smb/smbnetfs.log" 2>&1 &
  started_pids+=("$!")
  mounted+=("$mount")
  for _ in $(seq 200); do [ -d "$mount/$smb_host/share" ] && return 0; sleep 0.05; done
  e2e_fail "smbnetfs did not show the share in $mount: $(tail -3 "$srv/smb/smbnetfs.log")"
}
mount_smbnetfs "$E2E_DIR/smb1"
mount_smbnetfs "$E2E_DIR/smb2"
smb1="$E2E_DIR/smb1/$smb_host/share"
smb2="$E2E_DIR/smb2/$smb_host/share"

# ---- Books and checks ---------------------------------------------------------
{ books_header "Shared" 00 00 00; books_entry 00 ANNA "Anna" "anna@corvane"; } >"$work/before.qad"
# The other client's version: as long, other bytes.
{ books_header "Shared" 00 00 00; books_entry 00 OTTO "Otto" "otto@corvane"; } >"$work/other.qad"

# Every file on the server, by name: exactly NAMES (one a line, sorted as ls sorts).
server_holds() {
  local dir=$1 expected=$2 what=$3
  [ "$(LC_ALL=C ls -A "$dir")" = "$expected" ] || e2e_fail "$what: the server holds: $(LC_ALL=C ls -A "$dir" | tr '\n' ' ')"
}
fresh_server() {
  rm -rf "${1:?}"/* "${1:?}"/.[!.]* 2>/dev/null
  cp "$work/before.qad" "$1/$2"
  chmod 666 "$1/$2"
}

export ERR_FILE="$E2E_DIR/err.txt"
# sysbook as UID on PATH in the pane, its standard error in $ERR_FILE.
start_sysbook() {
  local uid=$1
  shift
  e2e_tmux kill-server 2>/dev/null || true
  rm -f "$E2E_DIR/status" "$ERR_FILE"
  e2e_start sh -c 'exec setpriv --reuid "$0" --regid "$0" --clear-groups env HOME="$1" "$2" "$3" 2>"$ERR_FILE"' \
    "$uid" "$E2E_DIR/home$uid" "$sysbook" "$@"
}

# Scenario: while user A edits the book through one client, user B through
# the other is refused by sysbook and by booklift --import --merge.
lock_between_clients() {
  local export_dir=$1 mine=$2 theirs=$3
  fresh_server "$export_dir" BOOK.QAD
  start_sysbook $user_a "$mine/BOOK.QAD"
  e2e_wait_for "ANNA      Anna"
  local status=0
  as_user $user_b "$sysbook" "$theirs/BOOK.QAD" </dev/null >"$work/out.txt" 2>"$work/second.txt" || status=$?
  [ "$status" = 1 ] || e2e_fail "$theirs: a second sysbook through the other client ended with status $status"
  grep -q "is being edited by uid $user_a on $(hostname) since " "$work/second.txt" ||
    e2e_fail "$theirs: the second sysbook said: $(cat "$work/second.txt")"
  [ ! -s "$work/out.txt" ] || e2e_fail "$theirs: the refused sysbook drew on its terminal"
  printf 'Index,Name,Address\nBERT,Bert,bert@corvane\n' >"$work/in.csv"
  status=0
  as_user $user_b "$booklift" --import csv "$work/in.csv" "$theirs/BOOK.QAD" --merge 2>"$work/lift.txt" || status=$?
  [ "$status" != 0 ] || e2e_fail "$theirs: booklift --import --merge through the other client was accepted"
  grep -q "is being edited by uid $user_a" "$work/lift.txt" || e2e_fail "$theirs: booklift said: $(cat "$work/lift.txt")"
  e2e_send_key Escape
  status=$(e2e_wait_exit)
  [ "$status" = 0 ] || e2e_fail "$mine: sysbook ended with status $status"
  cmp "$work/before.qad" "$export_dir/BOOK.QAD" || e2e_fail "$mine: the book changed"
  server_holds "$export_dir" "BOOK.QAD" "lock between clients"
}

# Scenario: user B's program, which takes no lock, replaces the book through
# the other client while A edits it; A's save asks (the client's cached
# size and time are those of before), No keeps B's book and puts A's version
# under COPY beside it.
changed_through_other_client() {
  local export_dir=$1 mine=$2 theirs=$3 name=$4 copy=$5
  fresh_server "$export_dir" "$name"
  start_sysbook $user_a "$mine/$name"
  e2e_wait_for "ANNA      Anna"
  as_user $user_b cp "$work/other.qad" "$theirs/$name" || e2e_fail "cp through the other client"
  [ "$(stat -c %s "$mine/$name")" = "$(stat -c %s "$work/other.qad")" ] || e2e_fail "the sizes differ"
  books_add_entry carl "Carl" "carl@corvane"
  e2e_send_key Escape
  e2e_wait_for "The address book was changed by another program!"
  e2e_send_text N
  local status
  status=$(e2e_wait_exit)
  [ "$status" = 0 ] || e2e_fail "$name: sysbook ended with status $status after No"
  server_holds "$export_dir" "$(printf '%s\n%s' "$copy" "$name" | LC_ALL=C sort | tr -d '\r')" "$name"
  cmp "$work/other.qad" "$export_dir/$name" || e2e_fail "$name: the other client's version was written over"
  cmp "$work/with_carl.qad" "$export_dir/$copy" || e2e_fail "$name: the copy is not the user's version"
  grep -qF "your version was saved as" "$ERR_FILE" || e2e_fail "$name: standard error: $(cat "$ERR_FILE")"
}

sshfs_content_check() { changed_through_other_client "$srv/export" "$ssh1" "$ssh2" BOOK.QAD BOOK-1.QAD; }
sshfs_national_copy() {
  changed_through_other_client "$srv/export" "$ssh1" "$ssh2" "KÄSE_ÆØÅ_çüé.QAD" "KÄSE_ÆØÅ_çüé-1.QAD"
}
sshfs_longest_name_copy() {
  local long
  long=$(printf 'L%.0s' $(seq 251))
  changed_through_other_client "$srv/export" "$ssh1" "$ssh2" "$long.QAD" "${long:0:249}-1.QAD"
}

# Scenario: a name with a letter code page 437 lacks, typed on the command
# line, is the file created, and sysbook opens it (showing '_').
sshfs_typed_name() {
  rm -rf "$srv/export"/* "$srv/export"/.[!.]* 2>/dev/null
  printf 'Index,Name,Address\nBERT,Bert,bert@corvane\n' >"$work/in.csv"
  as_user $user_a "$booklift" --import csv "$work/in.csv" "$ssh1/ØST.QAD" || e2e_fail "booklift --import ØST.QAD failed"
  server_holds "$srv/export" "ØST.QAD" "typed name"
  start_sysbook $user_a "$ssh1/ØST.QAD"
  e2e_wait_for "BERT      Bert"
  books_add_entry dora "Dora" ""
  e2e_send_key Escape
  [ "$(e2e_wait_exit)" = 0 ] || e2e_fail "sysbook on ØST.QAD failed"
  server_holds "$srv/export" "ØST.QAD" "typed name, saved"
  grep -qa DORA "$srv/export/ØST.QAD" || e2e_fail "the save did not reach ØST.QAD"
}

# Scenario: the client's sshfs ends while A edits: the save says the server
# cannot be reached, the edits go to HOME, status 3. The lock file it could
# not remove is taken over by the next program once the client is back.
sshfs_server_gone() {
  fresh_server "$srv/export" BOOK.QAD
  rm -f "$E2E_DIR/home$user_a"/*
  start_sysbook $user_a "$ssh1/BOOK.QAD"
  e2e_wait_for "ANNA      Anna"
  books_add_entry carl "Carl" "carl@corvane"
  kill -KILL "${sshfs_pid[$ssh1]}"
  for _ in $(seq 100); do kill -0 "${sshfs_pid[$ssh1]}" 2>/dev/null || break; sleep 0.05; done
  e2e_send_key Escape
  e2e_wait_for "Error writing user address file!"
  e2e_wait_for "The server cannot be reached: Transport endpoint is not connected"
  e2e_pane | grep -qF "changed by another program" && e2e_fail "a server gone was taken for a change"
  e2e_send_key Enter
  local status
  status=$(e2e_wait_exit)
  [ "$status" = 3 ] || e2e_fail "server gone: sysbook ended with status $status"
  [ "$(ls -A "$E2E_DIR/home$user_a")" = "BOOK-1.QAD" ] || e2e_fail "HOME holds: $(ls -A "$E2E_DIR/home$user_a")"
  cmp "$work/with_carl.qad" "$E2E_DIR/home$user_a/BOOK-1.QAD" || e2e_fail "the copy in HOME is not the user's version"
  grep -qF "your version was saved as \"$E2E_DIR/home$user_a/BOOK-1.QAD\"" "$ERR_FILE" ||
    e2e_fail "server gone: standard error: $(cat "$ERR_FILE")"
  cmp "$work/before.qad" "$srv/export/BOOK.QAD" || e2e_fail "server gone: the book changed"
  server_holds "$srv/export" "$(printf '.BOOK.QAD.corvane-lock\nBOOK.QAD')" "server gone"
  "$unmount_tool" -u -z "$ssh1" || e2e_fail "cannot unmount $ssh1"
  mount_sshfs "$ssh1"
  printf 'Index,Name,Address\nBERT,Bert,bert@corvane\n' >"$work/in.csv"
  as_user $user_b "$booklift" --import csv "$work/in.csv" "$ssh1/BOOK.QAD" --merge 2>"$work/lift.txt" ||
    e2e_fail "the lock of a program gone was not taken over: $(cat "$work/lift.txt")"
  server_holds "$srv/export" "BOOK.QAD" "after the take-over"
  grep -qa BERT "$srv/export/BOOK.QAD" && grep -qa ANNA "$srv/export/BOOK.QAD" || e2e_fail "the merge did not reach the book"
}

# The reference: the book with Carl added, saved on the local disk. The
# user's version wherever it goes is these bytes.
local_reference() {
  mkdir -p "$work/local"
  chmod 777 "$work/local"
  fresh_server "$work/local" BOOK.QAD
  start_sysbook $user_a "$work/local/BOOK.QAD"
  e2e_wait_for "ANNA      Anna"
  books_add_entry carl "Carl" "carl@corvane"
  e2e_send_key Escape
  [ "$(e2e_wait_exit)" = 0 ] || e2e_fail "the local save failed"
  server_holds "$work/local" "BOOK.QAD" "local save"
  cp "$work/local/BOOK.QAD" "$work/with_carl.qad"
}

# Scenario: an entry added and saved through smbnetfs gives the bytes that
# the same edit saved on the local disk gives, and nothing else on the share.
smbnetfs_save() {
  fresh_server "$srv/share" BOOK.QAD
  start_sysbook $user_a "$smb1/BOOK.QAD"
  e2e_wait_for "ANNA      Anna"
  books_add_entry carl "Carl" "carl@corvane"
  e2e_send_key Escape
  local status
  status=$(e2e_wait_exit)
  [ "$status" = 0 ] || e2e_fail "smbnetfs: sysbook ended with status $status: $(cat "$ERR_FILE")"
  cmp "$work/with_carl.qad" "$srv/share/BOOK.QAD" || e2e_fail "smbnetfs: the saved book differs from a local save"
  server_holds "$srv/share" "BOOK.QAD" "smbnetfs save"
  [ ! -s "$ERR_FILE" ] || e2e_fail "smbnetfs: standard error: $(cat "$ERR_FILE")"
}

smbnetfs_lock() { lock_between_clients "$srv/share" "$smb1" "$smb2"; }
sshfs_lock() { lock_between_clients "$srv/export" "$ssh1" "$ssh2"; }

scenarios=(
  local_reference
  sshfs_lock
  sshfs_content_check
  sshfs_national_copy
  sshfs_longest_name_copy
  sshfs_typed_name
  sshfs_server_gone
  smbnetfs_lock
  smbnetfs_save
)
for scenario in "${scenarios[@]}"; do
  echo "--- $scenario"
  "$scenario"
done
echo "PASS: books shared through sshfs and smbnetfs by two users"
