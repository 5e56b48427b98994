#!/usr/bin/env python3
"""Fails when a program holds code of classes it has no use for.

The program mines into files only; code it links but never runs (mining into collections,
for one) would come back unseen with a virtual function that reaches it.

    scripts/check_program_links.py PROGRAM CLASS...
"""
import re
import subprocess
import sys


def main(program, classes):
    symbols = subprocess.run(["nm", "-C", "--defined-only", program], check=True,
                             capture_output=True, text=True).stdout
    linked = [c for c in classes if re.search(rf"\b{re.escape(c)}::", symbols)]
    for name in linked:
        print(f"{program} links code of {name}, which it does not use")
    return 1 if linked else 0


if __name__ == "__main__":
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    sys.exit(main(sys.argv[1], sys.argv[2:]))
