#!/usr/bin/env bash
# Runs the README's GNU parallel --sshlogin form against two hosts that are one sshd of the
# test's own on a port of 127.0.0.1 (its host key and the user's key made for the run, every
# file in a temporary folder), then merges the JSON it brought back and checks the statistics
# and the report against one run over the same folders. Exits 77 (skipped) when ssh, sshd,
# parallel or rsync is not installed or sshd cannot start here.
# Usage: check_parallel_sshlogin.sh TALLIX_CLI SAMPLES_DIR
set -uo pipefail
cli=$(realpath "$1") samples=$(realpath "$2")

skip() {
  echo "SKIP: $*" >&2
  exit 77
}
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

sshd=/usr/sbin/sshd
[ -x "$sshd" ] || skip "sshd is not installed (tools/install-deps installs it)"
for tool in ssh ssh-keygen parallel rsync setpriv; do
  command -v "$tool" >/dev/null || skip "$tool is not installed (tools/install-deps installs it)"
done

tmp=$(mktemp -d "${TMPDIR:-/tmp}/tallix-ssh.XXXXXX") || fail "no temporary folder"
# The jobs' side runs in this user's own home, where sshd starts them.
real_home=$(getent passwd "$(id -u)" | cut -d: -f6)
had_parallel_dir=0
[ -d "$real_home/.parallel" ] && had_parallel_dir=1
sshd_pid=
finish() {
  if [ -n "$sshd_pid" ]; then
    kill -TERM "$sshd_pid" 2>/dev/null
    wait "$sshd_pid" 2>/dev/null
  fi
  # The remote side of the jobs is this user at home: --workdir ... worked in
  # ~/.parallel/tmp, which --cleanup emptied; the folders go too unless they were there.
  if [ "$had_parallel_dir" = 0 ]; then
    rmdir "$real_home/.parallel/tmp" "$real_home/.parallel" 2>/dev/null
  fi
  rm -rf "$tmp"
}
trap finish EXIT
trap 'exit 1' INT TERM

port=
for _ in $(seq 100); do
  candidate=$((20000 + (RANDOM * 32768 + RANDOM + $$) % 40000))
  if ! (exec 3<>"/dev/tcp/127.0.0.1/$candidate") 2>/dev/null; then
    port=$candidate
    break
  fi
done
[ -n "$port" ] || fail "no free port"

ssh-keygen -q -t ed25519 -N '' -f "$tmp/host_key" || fail "ssh-keygen failed"
ssh-keygen -q -t ed25519 -N '' -f "$tmp/user_key" || fail "ssh-keygen failed"
cp "$tmp/user_key.pub" "$tmp/authorized_keys"
cat >"$tmp/sshd_config" <<EOF
ListenAddress 127.0.0.1:$port
HostKey $tmp/host_key
AuthorizedKeysFile $tmp/authorized_keys
PidFile none
PasswordAuthentication no
KbdInteractiveAuthentication no
PermitRootLogin prohibit-password
UsePAM no
StrictModes no
SetEnv "PATH=${cli%/*}:/usr/local/bin:/usr/bin:/bin"
EOF
{
  for host in tallixhost1 tallixhost2; do
    printf 'Host %s\n  HostName 127.0.0.1\n  Port %s\n' "$host" "$port"
  done
  printf 'Host *\n  IdentityFile %s\n  IdentitiesOnly yes\n  BatchMode yes\n' "$tmp/user_key"
  printf '  UserKnownHostsFile %s\n  StrictHostKeyChecking accept-new\n' "$tmp/known_hosts"
} >"$tmp/ssh_config"

# sshd as root wants its empty folder /run/sshd; where there is none, it gets one in a mount
# namespace of its own, so that nothing outside the temporary folder changes.
# It gets SIGTERM when this script ends, also when it is killed and its trap cannot run.
if [ "$(id -u)" = 0 ] && [ ! -d /run/sshd ]; then
  command -v unshare >/dev/null || skip "no /run/sshd and no unshare for sshd"
  setpriv --pdeathsig TERM -- unshare --mount --propagation private sh -c \
    'mount -t tmpfs -o mode=755 tmpfs /run && mkdir -m 755 /run/sshd && exec "$0" "$@"' \
    "$sshd" -D -e -f "$tmp/sshd_config" >"$tmp/sshd.log" 2>&1 &
else
  setpriv --pdeathsig TERM -- "$sshd" -D -e -f "$tmp/sshd_config" >"$tmp/sshd.log" 2>&1 &
fi
sshd_pid=$!
for _ in $(seq 50); do
  grep -q "Server listening" "$tmp/sshd.log" && break
  kill -0 "$sshd_pid" 2>/dev/null || {
    cat "$tmp/sshd.log" >&2
    sshd_pid=
    skip "sshd cannot run here"
  }
  sleep 0.1
done
case $(getent passwd "$(id -u)" | cut -d: -f7) in
  */nologin | */false) skip "$(id -un) has no login shell for ssh" ;;
esac
if ! ssh -F "$tmp/ssh_config" tallixhost1 true 2>"$tmp/ssh.err"; then
  refusal=$(grep -m1 "not allowed because" "$tmp/sshd.log")
  [ -z "$refusal" ] || skip "sshd does not let $(id -un) log in: $refusal"
  fail "ssh to the test's sshd failed: $(cat "$tmp/ssh.err" "$tmp/sshd.log")"
fi

# The corpus, seen under the same path from every host.
corpus=$tmp/corpus
mkdir -p "$corpus/part one/deeper" "$corpus/it's" "$corpus/last" &&
  cp "$samples"/russian-win.txt "$samples"/english.txt "$corpus/part one/" &&
  cp "$samples"/russian-koi8r.txt "$corpus/part one/deeper/" &&
  cp "$samples"/russian-dos.txt "$samples"/russian-utf8.txt "$corpus/it's/" &&
  cp "$samples"/mixed-win.txt "$corpus/last/" || fail "could not make the corpus"

mkdir "$tmp/here" && cd "$tmp/here" || fail "no work folder"
# parallel keeps its state in ~/.parallel: here, a home of the test's own.
export HOME=$tmp/home
mkdir -p "$HOME/.parallel" && touch "$HOME/.parallel/will-cite"
# The README's commands with the test's hosts and ssh settings; the hosts find the build's
# tallix-cli on the PATH sshd gives them. "2/" gives each host two jobs, which spares parallel
# from asking the hosts how many cores they have.
RSYNC_OLD_ARGS=1 parallel --ssh "ssh -F '$tmp/ssh_config'" --sshlogin 2/tallixhost1,2/tallixhost2 \
  --workdir ... --return {/}.json --cleanup \
  tallix-cli -r --format json {} '>' {/}.json ::: "$corpus"/* 2>parallel.err ||
  fail "parallel failed: $(cat parallel.err)"
jsons=()
for d in "$corpus"/*; do jsons+=("${d##*/}.json"); done
"$cli" merge --format json --report merged.log "${jsons[@]}" >merged.json 2>merge.err ||
  fail "the merge failed: $(cat merge.err parallel.err)"
"$cli" -r --format json --report one.log "$corpus"/* >one.json 2>/dev/null || fail "one run failed"

failures=0
logins=$(grep -c "Accepted publickey" "$tmp/sshd.log")
[ "$logins" -ge ${#jsons[@]} ] || { echo "FAIL: $logins logins for ${#jsons[@]} jobs" >&2 && failures=1; }
cmp one.json merged.json || { echo "FAIL: the merged JSON differs from one run's" >&2 && failures=1; }
cmp one.log merged.log || { echo "FAIL: the merged report differs from one run's" >&2 && failures=1; }
[ "$failures" -eq 0 ] || exit 1
echo "parallel --sshlogin: ${#jsons[@]} shards over two hosts merged as one run"
