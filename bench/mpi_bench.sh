#!/usr/bin/env bash
# tiles-mpi against one process with the same number of mining threads, on the dense cases:
# wall time per rank count, the speed-up, whether the files are the same, and the bytes sent
# per tile. Usage: bench/mpi_bench.sh [build dir] (default build). Needs the shared datasets.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
data=../shared/datasets
threads=6   # mining threads in all: one process, or the workers of a job together
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
[ "$(id -u)" -eq 0 ] && export OMPI_ALLOW_RUN_AS_ROOT=1 OMPI_ALLOW_RUN_AS_ROOT_CONFIRM=1

seconds() {
  local start=$(date +%s.%N)
  "$@" > /dev/null
  awk -v a="$start" -v b="$(date +%s.%N)" 'BEGIN { printf "%.3f", b - a }'
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }

options() {  # dataset area threads output
  echo "--quiet --min-area $2 --threads $3 -o $work/$4 $data/$1"
}

printf '%-16s %6s %9s %9s %6s %14s\n' case ranks seconds speed-up same bytes/tile
for case in "chess.dat 25000" "mushroom.dat 5000"; do
  set -- $case
  [ -f "$data/$1" ] || { echo "$1: skipped, not in $data"; continue; }
  base=$(seconds "$build/tiles" $(options "$1" "$2" $threads one.txt))
  printf '%-16s %6s %9.2f %9s %6s %14s\n' "$1 $2" process "$base" 1.00 - -
  # Per tile rank 0 receives 4 words of length, support and area, and a word per item.
  perTile=$(awk '/^ -: patterns/{on=1;next} on{n++; b+=4*(4+$1)} END{printf "%.1f", b/n}' "$work/one.txt")
  for ranks in 1 2 4; do
    workers=$(( ranks > 1 ? ranks - 1 : 1 ))
    t=$(seconds mpirun --oversubscribe --bind-to none -n $ranks "$build/tiles-mpi" \
      $(options "$1" "$2" $(( (threads + workers - 1) / workers )) r$ranks.txt))
    same=$(cmp -s "$work/one.txt" "$work/r$ranks.txt" && echo yes || echo NO)
    printf '%-16s %6s %9.2f %9.2f %6s %14s\n' "$1 $2" $ranks "$t" "$(ratio "$base" "$t")" \
      "$same" "$([ $ranks -gt 1 ] && echo "$perTile" || echo -)"
  done
done
