#!/usr/bin/env bash
# Runs the Slurm recipe on a one-node cluster of its own: munged, slurmctld and slurmd as
# children of this script, on ports of 127.0.0.1, with every file in a temporary folder. Counts
# a corpus in five shards (folders and a file list, one with a file that cannot be read) and
# checks that the merged JSON, the report and the exit status are those of one run over the
# same paths; a shard that writes no JSON makes Slurm cancel its merge. Exits 77 (skipped) when
# Slurm or munge is not installed or a daemon cannot start on this machine.
# Usage: check_slurm_array.sh TALLIX_CLI RECIPE SAMPLES_DIR
set -uo pipefail
cli=$(realpath "$1") recipe=$(realpath "$2") samples=$(realpath "$3")

skip() {
  echo "SKIP: $*" >&2
  exit 77
}
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

for tool in munged slurmctld slurmd sbatch squeue scontrol scancel sinfo setpriv; do
  command -v "$tool" >/dev/null || skip "$tool is not installed (tools/install-deps installs it)"
done

# Nothing of a cluster this might run in, or of the user's sbatch defaults, reaches ours.
while IFS= read -r name; do unset "$name"; done < <(compgen -e | grep -E '^(SLURM|SBATCH|SALLOC|SRUN)_')

tmp=$(mktemp -d "${TMPDIR:-/tmp}/tallix-slurm.XXXXXX") || fail "no temporary folder"
pids=()
job_ids=()
stop_cluster() {
  if [ ${#job_ids[@]} -gt 0 ] && [ -f "$tmp/slurm.conf" ]; then
    scancel "${job_ids[@]}" 2>/dev/null
    for _ in $(seq 50); do
      [ -z "$(squeue -h -o %i 2>/dev/null)" ] && break
      sleep 0.1
    done
  fi
  local pid i
  # Last started, first stopped: slurmd, slurmctld, munged.
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
    pid=${pids[i]}
    kill -TERM "$pid" 2>/dev/null || continue
    for _ in $(seq 50); do
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.1
    done
    kill -KILL "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
  done
  rm -rf "$tmp"
}
trap stop_cluster EXIT
trap 'exit 1' INT TERM

show_logs() {
  local f
  for f in "$tmp"/log/*; do
    echo "--- ${f##*/}" >&2
    tail -n 30 "$f" >&2
  done
}

listens() { (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }

# A port of 127.0.0.1 that nothing listens on, from a range that depends on this process.
free_port() {
  local port
  for _ in $(seq 100); do
    port=$((20000 + (RANDOM * 32768 + RANDOM + $$) % 40000))
    if ! listens "$port"; then
      echo "$port"
      return 0
    fi
  done
  return 1
}

# --- The cluster: munge with a key of its own, the controller and one node.
mkdir -p "$tmp/munge" "$tmp/key" "$tmp/state" "$tmp/spool" "$tmp/log"
chmod 700 "$tmp/key" "$tmp/state" "$tmp/spool"
chmod 755 "$tmp" "$tmp/munge"  # munge's clients need to reach its socket
head -c 1024 /dev/urandom >"$tmp/key/munge.key" && chmod 600 "$tmp/key/munge.key"
socket=$tmp/munge/socket
user=$(id -un)
node=tallixnode
ctld_port=$(free_port) || fail "no free port"
slurmd_port=$ctld_port
while [ "$slurmd_port" = "$ctld_port" ]; do slurmd_port=$(free_port) || fail "no free port"; done
export SLURM_CONF=$tmp/slurm.conf
cat >"$SLURM_CONF" <<EOF
ClusterName=tallix
SlurmctldHost=localhost(127.0.0.1)
SlurmctldPort=$ctld_port
SlurmdPort=$slurmd_port
SlurmUser=$user
SlurmdUser=$user
AuthType=auth/munge
CredType=cred/munge
AuthInfo=socket=$socket
StateSaveLocation=$tmp/state
SlurmdSpoolDir=$tmp/spool
SlurmctldPidFile=$tmp/slurmctld.pid
SlurmdPidFile=$tmp/slurmd.pid
SlurmctldLogFile=$tmp/log/slurmctld.log
SlurmdLogFile=$tmp/log/slurmd.log
ProctrackType=proctrack/linuxproc
TaskPlugin=task/none
JobAcctGatherType=jobacct_gather/none
AccountingStorageType=accounting_storage/none
JobCompType=jobcomp/none
MpiDefault=none
SwitchType=switch/none
MailProg=/bin/true
SelectType=select/cons_tres
SelectTypeParameters=CR_Core
SchedulerType=sched/builtin
# Batch jobs start as soon as they can, not in the default rounds of 3 seconds.
SchedulerParameters=batch_sched_delay=0
ReturnToService=2
# Eight CPUs whatever the machine has, so that every task of both submissions runs at once.
SlurmdParameters=config_overrides
NodeName=$node NodeAddr=127.0.0.1 NodeHostname=$(hostname -s) CPUs=8 RealMemory=1000 State=UNKNOWN
PartitionName=tallix Nodes=$node Default=YES MaxTime=10 State=UP
EOF

# Starts a daemon in the background as a child and waits until the command READY succeeds.
# The daemon gets SIGTERM when this script ends, also when it is killed and its trap cannot run.
# Usage: start_daemon NAME READY... -- COMMAND...
start_daemon() {
  local name=$1 ready=()
  shift
  while [ "$1" != -- ]; do ready+=("$1") && shift; done
  shift
  setpriv --pdeathsig TERM -- "$@" >"$tmp/log/$name.out" 2>&1 &
  pids+=($!)
  local deadline=$((SECONDS + 10))
  until "${ready[@]}"; do
    if ! kill -0 "${pids[-1]}" 2>/dev/null; then
      show_logs
      # Another program took the port between the check and the start: not this machine's fault.
      grep -qs "Address already in use" "$tmp/log/"* && fail "$name found its port taken"
      skip "$name cannot run here"
    fi
    [ $SECONDS -lt $deadline ] || { show_logs && fail "$name did not get ready"; }
    sleep 0.05
  done
}

start_daemon munged test -S "$socket" -- munged --foreground --socket="$socket" \
  --key-file="$tmp/key/munge.key" --pid-file="$tmp/munge/munged.pid" \
  --log-file="$tmp/log/munged.log" --seed-file="$tmp/key/munged.seed"
start_daemon slurmctld listens "$ctld_port" -- slurmctld -D
start_daemon slurmd listens "$slurmd_port" -- slurmd -D -N "$node"

deadline=$((SECONDS + 20))
until [ "$(sinfo -h -n "$node" -o %t 2>/dev/null)" = idle ]; do
  if [ $SECONDS -ge $deadline ]; then
    show_logs
    fail "the node did not come up: $(sinfo -h -n "$node" -o '%t %E' 2>&1)"
  fi
  sleep 0.2
done

# --- The corpus: five shards, names with spaces and quotes, one file that cannot be read. The
# jobs are submitted from a folder whose name sbatch's log patterns would take for one of theirs.
work="$tmp/work %A 100%"
mkdir "$work" && cd "$work" || fail "no work folder"
make_corpus() (
  set -e
  mkdir -p "corpus/part one/deeper" "corpus/it's" corpus/listed corpus/last
  cp "$samples"/russian-win.txt "corpus/part one/"
  cp "$samples"/english.txt "corpus/part one/deeper/an english text.txt"
  cp "$samples"/russian-dos.txt "corpus/it's/"
  cp "$samples"/mixed-win.txt "corpus/it's/mixed.txt"
  ln -s "no such file" "corpus/it's/broken link.txt"
  cp "$samples"/russian-utf8.txt "corpus/listed/utf 8.txt"
  cp "$samples"/russian-koi8r.txt corpus/listed/koi8.txt
  printf 'Щи да каша — пища наша.\n' >"corpus/last/пословица.txt"
  cp "$samples"/russian-win.txt corpus/last/copy.txt
  printf 'The "quoted" one.\n' >'corpus/listed/a "quoted" name.txt'
  # Shards: three folders and two file lists (an empty line is left out), in this order.
  printf '%s\n' "corpus/listed/utf 8.txt" "" corpus/listed/koi8.txt >"file list.txt"
  printf '%s\n' 'corpus/listed/a "quoted" name.txt' >"one file.txt"
  printf '%s\n' "corpus/part one" "corpus/it's" "file list.txt" corpus/last "one file.txt" >shards.txt
)
make_corpus
[ $? -eq 0 ] || fail "could not make the corpus"
one_run=("corpus/part one" "corpus/it's" "corpus/listed/utf 8.txt" corpus/listed/koi8.txt
         corpus/last 'corpus/listed/a "quoted" name.txt')

"$cli" -r --format json --report one.log "${one_run[@]}" >one.json 2>one.err
one_status=$?
[ "$one_status" = 1 ] || fail "one run gave exit status $one_status, not 1: $(cat one.err)"

# A second submission whose second shard is not there: no JSON, so no merge.
printf '%s\n' "corpus/last" "corpus/missing" >"bad shards.txt"

out="out 100% done"
export TALLIX_CLI=$cli
ids=$(bash "$recipe" shards.txt "$out" -r 2>submit.err) || fail "submitting failed: $(cat submit.err)"
read -r array merge <<<"$ids"
bad_ids=$(bash "$recipe" "bad shards.txt" bad -r 2>>submit.err) || fail "submitting failed: $(cat submit.err)"
read -r bad_array bad_merge <<<"$bad_ids"
job_ids=("$array" "$merge" "$bad_array" "$bad_merge")

# Both are done when no job of ours is left: the merge has run, the cancelled one is gone.
deadline=$((SECONDS + 40))
until [ -z "$(squeue -h -o %i 2>/dev/null)" ]; do
  if [ $SECONDS -ge $deadline ]; then
    squeue >&2
    show_logs
    fail "the jobs did not end in time"
  fi
  sleep 0.2
done

failures=0
check() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}
if [ ! -f "$out/status" ]; then
  show_logs
  for f in "$out"/slurm-*.out; do echo "--- $f" >&2 && cat "$f" >&2; done
  fail "the merge wrote no exit status"
fi
[ "$(cat "$out/status")" = "$one_status" ] || check "the merge's status is $(cat "$out/status"), one run's $one_status"
exit_code=$(scontrol -o show job "$merge" | grep -o 'ExitCode=[0-9:]*')
[ "$exit_code" = "ExitCode=$one_status:0" ] || check "the merge job ended with $exit_code"
cmp one.json "$out/result.json" || check "the merged JSON differs from one run's"
cmp one.log "$out/stats.log" || check "the merged report differs from one run's"
merge_log=$out/slurm-$merge.out
grep -qF "broken link.txt" "$merge_log" || check "the merge's log does not name the file it could not read"
for n in 1 2 3 4 5; do
  [ -f "$out/shards/$n.json" ] || check "shard $n left no JSON"
done
[ "$(cat "$out/shards/2.status")" = 1 ] || check "the shard with the broken link has status $(cat "$out/shards/2.status")"

[ -f bad/shards/1.json ] || check "the good shard of the second submission left no JSON"
[ ! -f bad/shards/2.json ] || check "the missing shard left JSON"
[ ! -f bad/status ] || check "the merge ran after a shard that failed"
grep -q "neither a folder nor a file list" bad/slurm-"$bad_array"_2.out ||
  check "the failed shard's log does not say why: $(cat bad/slurm-"$bad_array"_2.out)"

[ "$failures" -eq 0 ] || exit 1
echo "slurm: 5 shards merged as one run (status $one_status); a failed shard cancels its merge"
