"""Runs pytest on the given files; exits 77, which CTest reports as skipped, when a package
the tests need is not installed for this Python."""
import importlib.util
import sys

SKIPPED = 77

missing = [name for name in ("pytest", "numpy", "pandas") if importlib.util.find_spec(name) is None]
if missing:
    print("skipped: " + ", ".join(missing) + " not installed for " + sys.executable)
    sys.exit(SKIPPED)

import pytest  # noqa: E402  (only once it is known to be there)

sys.exit(pytest.main(["-q", "-p", "no:cacheprovider", *sys.argv[1:]]))
