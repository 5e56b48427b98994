#!/usr/bin/env bash
# Installs the Debian packages the project needs that are missing: with apt-get when run as
# root, otherwise it prints the one command to run. Quick when nothing is missing.
#
#   scripts/deps.sh build   what building the program needs (make tiles, make install)
#   scripts/deps.sh test    that and what the tests and benchmarks need (make test, make demo, CI)
set -euo pipefail

group=${1:-test}
case "$group" in
  build | test) ;;
  *) echo "usage: $0 [build|test]" >&2; exit 2 ;;
esac

missing=()

# need GROUP PACKAGE CHECK: CHECK is a command name or an absolute file path that the package
# provides. Add a package with one such line.
need() {
  [ "$1" = build ] || [ "$group" = test ] || return 0
  case "$3" in
    /*) [ -e "$3" ] ;;
    *) command -v "$3" >/dev/null 2>&1 ;;
  esac || missing+=("$2")
}

need build cmake cmake
need build g++ g++
need build make make
need build libcli11-dev /usr/include/CLI/CLI.hpp
need build zlib1g-dev /usr/include/zlib.h
need test libgtest-dev /usr/include/gtest/gtest.h
need test libbenchmark-dev /usr/include/benchmark/benchmark.h
need test librsvg2-bin rsvg-convert
need test python3 /usr/bin/python3
# The Python module and its tests, for the system Python /usr/bin/python3.
need test pybind11-dev /usr/include/pybind11/pybind11.h
need test python3-dev /usr/bin/python3-config
need test python3-numpy /usr/lib/python3/dist-packages/numpy/__init__.py
need test python3-pandas /usr/lib/python3/dist-packages/pandas/__init__.py
need test python3-pytest /usr/lib/python3/dist-packages/pytest/__init__.py
# Installing the Python package with pip and building its wheel, offline (CI's install check).
need test python3-pip /usr/lib/python3/dist-packages/pip/__init__.py
need test python3-setuptools /usr/lib/python3/dist-packages/setuptools/__init__.py
need test python3-wheel /usr/lib/python3/dist-packages/wheel/__init__.py
need test python3-build /usr/lib/python3/dist-packages/build/__init__.py
# Building the example program against the installed library (CI's package check).
need test pkgconf pkg-config
need test libopenmpi-dev /usr/share/doc/libopenmpi-dev/copyright
need test openmpi-bin mpirun.openmpi
# The fuzz harnesses (fuzz/run.sh): clang and its libFuzzer runtime.
need test clang clang
need test libclang-rt-14-dev /usr/lib/llvm-14/lib/clang/14.0.6/lib/linux/libclang_rt.fuzzer-x86_64.a

[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -ne 0 ]; then
  echo "Missing packages; install them with:" >&2
  echo "  sudo apt-get install -y ${missing[*]}" >&2
  exit 1
fi
echo "Installing ${missing[*]}" >&2
export DEBIAN_FRONTEND=noninteractive
apt-get update -q
apt-get install -y -q "${missing[@]}"
