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


def tiles_binary():
    """The command line program; the test is skipped when it was not named."""
    binary = os.environ.get("TILES_BINARY")
    if not binary:
        pytest.skip("TILES_BINARY not set: the tests run through CTest")
    return binary


def command_line_options(keywords):
    """mine()'s keyword arguments as the command line's options: min_area is --min-area."""
    options = []
    for name, value in keywords.items():
        option = "--" + name.replace("_", "-")
        if isinstance(value, bool):
            options.append(option if value else "--no-" + option[2:])
        elif value is not None:
            options += [option, str(value)]
    return options


def command_line_file(dataset, keywords, workdir, output_format="txt"):
    """The file the command line writes for `dataset` (a path, passed as given) with the
    options that mean `keywords`, run in `workdir`."""
    output = pathlib.Path(workdir) / f"cli.{output_format}"
    command = [tiles_binary(), *command_line_options(keywords), "--format", output_format,
               "-o", str(output), str(dataset)]
    done = subprocess.run(command, cwd=workdir, capture_output=True, text=True)
    assert done.returncode == 0, done.stdout + done.stderr
    return output.read_bytes()
