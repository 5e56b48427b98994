"""Shared helpers of the Python module's tests: where the project's files are, and the
command line's pattern file for comparison."""
import os
import pathlib
import subprocess

import pytest

SOURCE_DIR = pathlib.Path(os.environ.get("TILES_SOURCE_DIR", pathlib.Path(__file__).parents[2]))
DEMO = SOURCE_DIR / "examples" / "demo.dat"


def shared_dataset(name):
    """A dataset of the shared data beside the project; the test is skipped without it."""
    path = SOURCE_DIR / ".." / "shared" / "datasets" / name
    if not path.is_file():
        pytest.skip(f"shared dataset {name} not present")
    return path


def command_line_pattern_file(dataset, settings, workdir):
    """The pattern file the command line writes for `dataset` with the configuration
    `settings` (key -> value), run in `workdir`."""
    binary = os.environ.get("TILES_BINARY")
    if not binary:
        pytest.skip("TILES_BINARY not set: the tests run through CTest")
    link = pathlib.Path(workdir) / dataset.name
    if not link.exists():
        link.symlink_to(dataset.resolve())
    lines = [f"dbname = {dataset.name}", "output = cli.txt"]
    lines += [f"{key} = {value}" for key, value in settings.items()]
    (pathlib.Path(workdir) / "run.conf").write_text("\n".join(lines) + "\n")
    done = subprocess.run([binary, "run.conf"], cwd=workdir, capture_output=True, text=True)
    assert done.returncode == 0, done.stdout + done.stderr
    return (pathlib.Path(workdir) / "cli.txt").read_bytes()
