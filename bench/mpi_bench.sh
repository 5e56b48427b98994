#!/usr/bin/env bash
# tiles-mpi against one process, each run a command of its own, on dense and sparse cases:
# 4 ranks x 1 thread against `tiles --threads 1`, and 4 ranks x 3 threads against
# `tiles --threads 12`. Per run the best wall time of REPEATS (whole command, mpirun's start
# included) and the best mining time the program prints; rank 0's peak memory against one
# process's; whether the files are the same bytes; the tile bytes rank 0 receives. First the
# job's own start and stop: tiles-mpi --version under the same mpirun, which every run pays;
# net-x is the wall time ratio with that taken off the job's.
# Usage: bench/mpi_bench.sh [build dir] (default build); REPEATS (default 3); ONLY=TEXT keeps
# the cases whose name holds TEXT; MPI_OPTIONS are passed to mpirun (default none: mpirun as
# a user runs it).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
data=../shared/datasets
repeats=${REPEATS:-3}
mpiOptions=${MPI_OPTIONS:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
[ "$(id -u)" -eq 0 ] && export OMPI_ALLOW_RUN_AS_ROOT=1 OMPI_ALLOW_RUN_AS_ROOT_CONFIRM=1
[ -x "$build/tiles-mpi" ] || { echo "mpi_bench: no $build/tiles-mpi (Open MPI missing)"; exit 0; }

# Runs "$@" REPEATS times; prints the best wall seconds, mining seconds and peak MiB.
best() {
  local wall=999999 mining=999999 peak=0 start end log=$work/run.log
  for ((r = 0; r < repeats; ++r)); do
    start=$(date +%s.%N)
    "$@" > "$log" 2>&1
    end=$(date +%s.%N)
    wall=$(awk -v a="$start" -v b="$end" -v w="$wall" 'BEGIN { d = b - a; print (d < w ? d : w) }')
    mining=$(awk -v m="$mining" '/Mining time/ { if ($4 < m) m = $4 } END { print m }' "$log")
    peak=$(awk -v p="$peak" '/Peak memory/ { if ($4 > p) p = $4 } END { print p }' "$log")
  done
  echo "$wall $mining $peak"
}

# Bytes of the packed tiles of a --no-translate pattern file, as TileBatch packs them: the
# items shared with the tile before, the count and values of the others, the support, and a
# zero byte for the area.
packedBytes() {
  awk 'function v(x) { return x < 128 ? 1 : x < 16384 ? 2 : x < 2097152 ? 3 : 4 }
       /^ -: patterns/ { on = 1; next }
       on { n = split($0, f, /[: ()]+/); len = f[1]; s = 0
            while (s < len && s < plen && f[2 + s] == prev[s]) s++
            b += v(s) + v(len - s) + 1
            for (i = s; i < len; i++) b += v(f[2 + i])
            b += v(substr(f[n - 1], 1) / len)
            for (i = 0; i < len; i++) prev[i] = f[2 + i]; plen = len; tiles++ }
       END { printf "%d %d\n", b, tiles }' "$1"
}

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
minus() { awk -v a="$1" -v b="$2" 'BEGIN { print a - b }'; }

cases=("mushroom-5000 $data/mushroom.dat 5000" "mushroom-3000 $data/mushroom.dat 3000"
       "mushroom-2000 $data/mushroom.dat 2000" "chess-20000 $data/chess.dat 20000"
       "chess-17000 $data/chess.dat 17000" "T10I4D100K-500 $data/T10I4D100K.dat 500"
       "T10I4D100K-250 $data/T10I4D100K.dat 250" "retail-3000 $data/retail.dat 3000")
if [ -x "$build/bench/generate_data" ]; then
  "$build/bench/generate_data" dense 1 "$work/dense.dat" > /dev/null
  "$build/bench/generate_data" clickstream 1 "$work/clickstream.dat" > /dev/null
  cases+=("generated-dense-15000 $work/dense.dat 15000"
          "clickstream-20000 $work/clickstream.dat 20000")
fi
runMpi() { mpirun $mpiOptions --oversubscribe --bind-to none -n 4 "$build/tiles-mpi" "$@"; }

echo "load: $(uptime)"
read -r floor _ < <(best runMpi --version)
printf 'job start and stop, 4 ranks (tiles-mpi --version): %.2f s\n' "$floor"
printf '%-22s %-13s %9s %9s %8s %8s %8s %9s %5s\n' case run wall-s mining-s wall-x net-x mine-x \
  peak-MiB same
for c in "${cases[@]}"; do
  set -- $c
  name=$1 file=$2 area=$3
  [[ -z "${ONLY:-}" || "$name" == *"$ONLY"* ]] || continue
  [ -f "$file" ] || { echo "$name: skipped, $file is absent"; continue; }
  options="--quiet --no-translate --min-area $area"
  for pair in "1 1" "12 3"; do
    set -- $pair
    read -r wall mining peak < <(best "$build/tiles" $options --threads $1 -o "$work/one.txt" "$file")
    printf '%-22s %-13s %9.2f %9.2f %8s %8s %8s %9s %5s\n' "$name" "1 x $1 threads" "$wall" \
      "$mining" 1.00 1.00 1.00 "$peak" -
    read -r mwall mmining mpeak < <(best runMpi $options --threads $2 -o "$work/mpi.txt" "$file")
    same=$(cmp -s "$work/one.txt" "$work/mpi.txt" && echo yes || echo NO)
    printf '%-22s %-13s %9.2f %9.2f %8s %8s %8s %9s %5s\n' "$name" "4 x $2 ranks" "$mwall" \
      "$mmining" "$(ratio "$wall" "$mwall")" "$(ratio "$wall" "$(minus "$mwall" "$floor")")" \
      "$(ratio "$mining" "$mmining")" "$mpeak" "$same"
  done
  read -r bytes tiles < <(packedBytes "$work/one.txt")
  echo "$name: $tiles tiles, $(ratio "$bytes" "$tiles") bytes a tile, $(ratio "$bytes" 1048576) MiB of tiles to rank 0"
done
echo "load: $(uptime)"
