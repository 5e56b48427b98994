#!/usr/bin/env bash
# The C++ library as a user takes it: `make install` under a scratch prefix, then the example
# program built against it once with CMake's find_package and once with pkg-config. Each
# build must print the tiles the program finds, and nothing else on standard output.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
prefix=$scratch/prefix

make install PREFIX="$prefix" >"$scratch/install.log" 2>&1 || { tail -30 "$scratch/install.log"; exit 1; }

cmake -S examples -B "$scratch/cmake-build" -DCMAKE_PREFIX_PATH="$prefix" >/dev/null
cmake --build "$scratch/cmake-build" >/dev/null
export PKG_CONFIG_PATH=$prefix/lib/pkgconfig
# shellcheck disable=SC2046  # the flags are words
c++ examples/print_tiles.cpp $(pkg-config --cflags --libs tiles) -o "$scratch/print_tiles_pc"

# The program's tiles, as "items area" with the items ascending, in the order it writes them.
"$prefix/bin/tiles" --quiet --format csv -o - --min-area 24 examples/demo.dat 2>/dev/null |
  awk -F, 'NR > 1 { print $4, $3 }' >"$scratch/expected"
[ -s "$scratch/expected" ] || { echo "check_cpp_package: the program found no tiles" >&2; exit 1; }

for example in "$scratch/cmake-build/print_tiles" "$scratch/print_tiles_pc"; do
  # Lines "v1 v2 ... (support x length = area)": the values sorted, then the area.
  (cd "$scratch" && "$example" "$root/examples/demo.dat" 24) |
    awk '{ area = $NF; sub(/\)$/, "", area); n = split($0, w, " ");
           m = 0; for (i = 1; i <= n && w[i] !~ /^\(/; i++) v[++m] = w[i] + 0;
           for (i = 2; i <= m; i++) for (j = i; j > 1 && v[j-1] > v[j]; j--) { t = v[j]; v[j] = v[j-1]; v[j-1] = t }
           line = ""; for (i = 1; i <= m; i++) line = line (i > 1 ? " " : "") v[i];
           print line, area }' >"$scratch/got"
  if ! diff -u "$scratch/expected" "$scratch/got"; then
    echo "check_cpp_package: $example does not print the program's tiles alone" >&2
    exit 1
  fi
done
echo "check_cpp_package: the example builds with find_package and pkg-config and prints the tiles"

# The Python package that `make install` puts beside the library, where the README points.
version=$(/usr/bin/python3 -c 'import sys; print("%d.%d" % sys.version_info[:2])')
(cd "$scratch" && PYTHONPATH="$prefix/lib/python$version/site-packages" /usr/bin/python3 -c '
import sys, tiles
assert tiles.__file__.startswith(sys.argv[1]), tiles.__file__
assert len(tiles.mine(sys.argv[2], min_area=24)) == 13
print("check_cpp_package: the installed Python package imports and mines")' "$prefix" "$root/examples/demo.dat")
