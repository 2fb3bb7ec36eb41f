#!/usr/bin/env bash
# Counts a corpus on a Slurm cluster: one task of a job array per shard, then a merge job that
# gives what one run of tallix-cli over all the shards gives.
#
#   tallix-array.sh SHARDS OUTDIR [OPTION...]
#
# SHARDS is a file that names one shard per line: a folder, or a file that lists paths (files or
# folders) one per line. The OPTIONs are tallix-cli's (-r, -g PATTERN, -z, --code-page ...) and
# hold for every shard; --compare also for the merge. The jobs run in the folder this is
# submitted from, and relative paths are taken from there, so that files are named as one run
# from here names them. The result is that of
#
#   tallix-cli OPTION... --format json --report OUTDIR/stats.log SHARD...
#
# with each file list's paths in place of the list. What lands in OUTDIR:
#
#   shards.list          the shards as submitted; the jobs read this copy
#   shards/N.json        shard N's --format json output, once it is complete
#   shards/N.status      tallix-cli's exit status for shard N
#   slurm-JOB_N.out      shard N's standard error: the files it could not count
#   result.json          the merged statistics
#   stats.log            the report
#   status               the exit status of the one run (0, 1 or 2), written last
#   slurm-JOB.out        the merge's standard error: every file not counted, as one run names them
#
# The merge runs after every shard task succeeded (--dependency=afterok). A task succeeds when
# tallix-cli wrote its JSON, also when it could not count some files (status 1) or any (status 2):
# those files are in the JSON, and the merge gives the status one run gives. A task that wrote
# no JSON (a usage error, a shard that is not there, a time limit) fails, and Slurm cancels the
# merge (--kill-on-invalid-dep=yes).
#
# Prints the job ids of the array and of the merge. Options for sbatch go in the #SBATCH lines
# below or in its variables (SBATCH_PARTITION, SBATCH_TIMELIMIT, SBATCH_ACCOUNT, ...); both jobs
# take them. TALLIX_CLI names the program when it is not tallix-cli on the nodes' PATH.
#
#SBATCH --job-name=tallix
#SBATCH --nodes=1
#SBATCH --ntasks=1
set -uo pipefail

program=tallix-array.sh
cli=${TALLIX_CLI:-tallix-cli}

die() {
  echo "$program: $*" >&2
  exit 2
}

# The lines of file $1, empty ones left out, into the array `lines`.
read_lines() {
  local line
  lines=()
  while IFS= read -r line || [ -n "$line" ]; do
    if [ -n "$line" ]; then lines+=("$line"); fi
  done <"$1"
}

# The sbatch --output pattern for a log named $2 in folder $1. The path is made absolute here,
# as sbatch would do without doubling the % signs of the working folder; a name with a
# backslash turns the patterns off, so then Slurm's default place is kept.
output_option() {
  local dir=$1
  case $dir in /*) ;; *) dir=$PWD/$dir ;; esac
  case $dir in *\\*) return ;; esac
  printf -- '--output=%s/%s\n' "${dir//%/%%}" "$2"
}

# The options of the merge among the shards' options: --compare and its value.
merge_options() {
  merge_opts=()
  while [ $# -gt 0 ]; do
    case $1 in
      --compare) merge_opts+=("$1" "${2-}"); shift ;;
      --compare=*) merge_opts+=("$1") ;;
    esac
    shift
  done
}

submit() {
  [ $# -ge 2 ] || die "usage: $program SHARDS OUTDIR [OPTION...]"
  local list=$1 out=$2
  shift 2
  local opt
  for opt in "$@"; do
    case $opt in
      --format* | --report*) die "the shards write JSON and the merge the report: $opt is not an option here" ;;
    esac
  done
  [ -f "$list" ] || die "no shard list '$list'"
  read_lines "$list" || die "cannot read '$list'"
  local shards=("${lines[@]}")
  [ ${#shards[@]} -gt 0 ] || die "no shard named in '$list'"
  mkdir -p -- "$out/shards" || die "cannot make '$out/shards'"
  # What an earlier submission into the same folder left.
  rm -f -- "$out/status" "$out/result.json" "$out/stats.log" "$out/shards/"*.json "$out/shards/"*.status
  printf '%s\n' "${shards[@]}" >"$out/shards.list" || die "cannot write '$out/shards.list'"

  # Both jobs run here, whatever the cluster's defaults say, so that relative paths hold.
  local script array merge output
  script=${BASH_SOURCE[0]}
  mapfile -t output < <(output_option "$out" 'slurm-%A_%a.out')
  array=$(sbatch --parsable --chdir="$PWD" --array=1-${#shards[@]} "${output[@]}" \
    "$script" --shard "$out" "$@") || die "sbatch refused the shards"
  array=${array%%;*}
  mapfile -t output < <(output_option "$out" 'slurm-%j.out')
  merge=$(sbatch --parsable --chdir="$PWD" --dependency=afterok:"$array" --kill-on-invalid-dep=yes \
    "${output[@]}" "$script" --merge "$out" "$@") || {
    scancel "$array"
    die "sbatch refused the merge; the shards were cancelled"
  }
  echo "$array ${merge%%;*}"
}

# One task of the array: shard number SLURM_ARRAY_TASK_ID of OUTDIR/shards.list.
shard_task() {
  local out=$1
  shift
  local n=${SLURM_ARRAY_TASK_ID:?"not a task of a Slurm job array"}
  read_lines "$out/shards.list" || die "cannot read '$out/shards.list'"
  if [ "$n" -lt 1 ] || [ "$n" -gt ${#lines[@]} ]; then die "no shard $n in '$out/shards.list'"; fi
  local shard=${lines[n - 1]} paths
  if [ -d "$shard" ]; then
    paths=("$shard")
  elif [ -f "$shard" ]; then
    read_lines "$shard" || die "shard $n: cannot read '$shard'"
    paths=("${lines[@]}")
    [ ${#paths[@]} -gt 0 ] || die "shard $n: no path in '$shard'"
  else
    die "shard $n: '$shard' is neither a folder nor a file list"
  fi
  local base=$out/shards/$n status
  "$cli" "$@" --format json -- "${paths[@]}" >"$base.json.part"
  status=$?
  echo "$status" >"$base.status"
  # Statuses 0 to 2 come with the JSON when it is complete; anything else, or output cut short,
  # is a task that failed.
  if [ "$status" -le 2 ] && [ "$(tail -c 2 -- "$base.json.part")" = "}" ]; then
    mv -f -- "$base.json.part" "$base.json" && exit 0
  fi
  rm -f -- "$base.json.part"
  [ "$status" -ne 0 ] || status=2
  exit "$status"
}

# The merge job: every shard's JSON in the list's order.
merge_job() {
  local out=$1
  shift
  read_lines "$out/shards.list" || die "cannot read '$out/shards.list'"
  local jsons=() i
  for ((i = 1; i <= ${#lines[@]}; i++)); do jsons+=("$out/shards/$i.json"); done
  merge_options "$@"
  "$cli" merge "${merge_opts[@]}" --format json --report "$out/stats.log" -- "${jsons[@]}" \
    >"$out/result.json.part"
  local status=$?
  mv -f -- "$out/result.json.part" "$out/result.json"
  echo "$status" >"$out/status.part" && mv -f -- "$out/status.part" "$out/status"
  exit "$status"
}

case ${1-} in
  --shard) shift && shard_task "$@" ;;
  --merge) shift && merge_job "$@" ;;
  *) submit "$@" ;;
esac
