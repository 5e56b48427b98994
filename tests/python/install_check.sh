#!/usr/bin/env bash
# Installs the Python package as a user would: a clean copy of the tree, pip in a virtual
# environment with the system's packages, offline; then imports it from another folder and
# mines once. Also builds a wheel of the copy. Run by .ci/run; takes a library build.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
python=${TILES_PYTHON:-/usr/bin/python3}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The tracked and new files, as a clone would have them: no build folders.
mkdir "$work/tree" "$work/elsewhere"
(cd "$root" && git ls-files --cached --others --exclude-standard -z) |
  (cd "$root" && xargs -0 cp --parents -t "$work/tree")

"$python" -m venv --without-pip --system-site-packages "$work/venv"
(cd "$work/tree" && "$work/venv/bin/python" -m pip install -q --no-build-isolation --no-index .)

cd "$work/elsewhere"
"$work/venv/bin/python" - "$root/examples/demo.dat" <<'PY'
import inspect
import sys

import tiles

assert tiles.__file__.startswith(sys.prefix), tiles.__file__
found = tiles.mine(sys.argv[1], min_area=24)
# The example of the README.
assert (len(found), found[0].items, found[0].support) == (13, (5, 6), 15), found[0]
assert "min_area" in inspect.signature(tiles.mine).parameters
print("installed tiles", tiles.__version__, "from", tiles.__file__)
PY

(cd "$work/tree" && "$work/venv/bin/python" -m build --no-isolation --wheel --outdir "$work/dist" >/dev/null)
wheel=$(ls "$work"/dist/tiles-*.whl)
"$work/venv/bin/python" - "$wheel" <<'PY'
import sys
import zipfile

names = zipfile.ZipFile(sys.argv[1]).namelist()
for wanted in ("tiles/__init__.py", "tiles/__init__.pyi", "tiles/py.typed", "tiles/_tiles"):
    assert any(name.startswith(wanted) for name in names), (wanted, names)
print("wheel", sys.argv[1].rsplit("/", 1)[-1], "holds", len(names), "files")
PY
