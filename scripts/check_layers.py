#!/usr/bin/env python3
"""Holds the folders to the README's architecture table.

Each folder may include headers of the folders its row's Uses column names, and of no other;
the CMake targets must link exactly those folders, and a folder uses only folders above it.
Prints every breach and exits 1; exits 0 when there is none.

    scripts/check_layers.py [ROOT]
"""
import pathlib
import re
import sys

TABLE_ROW = re.compile(r"^\| `(\w+)/` \|.*\| ([^|]*) \|\s*$")
CMAKE_USES = re.compile(
    r"tiles_folder_library\((\w+)((?:\s+[\w:]+)*)\)|tiles_folder_uses\(\w+\s+(\w+)((?:\s+[\w:]+)*)\)"
)
INCLUDE = re.compile(r'^\s*#\s*include\s+"(\w+)/')


def table(readme):
    """The architecture table's folders, top down, with the folders each one uses."""
    lines = readme.read_text().splitlines()
    start = lines.index("## Architecture")
    rows = {}
    for line in lines[start:]:
        if line.startswith("## ") and rows and line != "## Architecture":
            break
        match = TABLE_ROW.match(line)
        if match:
            rows[match.group(1)] = match.group(2)
    folders = list(rows)
    return folders, {f: {w for w in re.findall(r"\w+", uses) if w in rows} for f, uses in rows.items()}


def cmake_uses(root):
    """The folders each folder's CMake target links, from every CMakeLists.txt."""
    uses = {}
    for path in [root / "CMakeLists.txt", *root.glob("*/CMakeLists.txt")]:
        for match in CMAKE_USES.finditer(path.read_text()):
            folder = match.group(1) or match.group(3)
            words = (match.group(2) or match.group(4) or "").split()
            listed = words[words.index("USES") + 1 :] if "USES" in words else []
            if "LINKS" in listed:
                listed = listed[: listed.index("LINKS")]
            uses[folder] = set(listed)
    return uses


def breaches(root):
    folders, allowed = table(root / "README.md")
    found = []
    for position, folder in enumerate(folders):
        above = set(folders[:position])
        for used in sorted(allowed[folder] - above):
            found.append(f"README.md: {folder}/ uses {used}/, which is not above it in the table")
    linked = cmake_uses(root)
    for folder in folders:
        if folder in linked and linked[folder] != allowed[folder]:
            found.append(
                f"CMake: tiles_{folder} links {sorted(linked[folder])}, the table says "
                f"{sorted(allowed[folder])}"
            )
        elif folder not in linked:
            found.append(f"CMake: no target declares what {folder}/ uses")
    for folder in folders:
        for source in sorted((root / folder).glob("*.[ch]*")):
            for number, line in enumerate(source.read_text().splitlines(), 1):
                match = INCLUDE.match(line)
                if not match or match.group(1) in (folder,) or match.group(1) not in allowed:
                    continue
                if match.group(1) not in allowed[folder]:
                    found.append(
                        f"{source.relative_to(root)}:{number}: {folder}/ includes "
                        f"{match.group(1)}/, which its row of the table does not name"
                    )
    return found


def main():
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else ".").resolve()
    found = breaches(root)
    for line in found:
        print(line)
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
