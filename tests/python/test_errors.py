"""Bad arguments and library failures arrive as exceptions, and the module prints nothing
unless asked to."""
import io
import sys

import numpy as np
import pandas as pd
import pytest

import tiles
from conftest import DEMO

ROWS = [[1, 2], [2, 3]]

# (call, exception, text the message holds)
BAD_CALLS = {
    "unknown keyword": (lambda: tiles.mine(ROWS, min_aera=3), TypeError, "min_aera"),
    "negative area": (lambda: tiles.mine(ROWS, min_area=-1), ValueError, "min_area"),
    "area beyond 32 bits": (lambda: tiles.mine(ROWS, min_area=2**32), ValueError, "min_area"),
    "area as text": (lambda: tiles.mine(ROWS, min_area="3"), TypeError, "min_area"),
    "area as bool": (lambda: tiles.mine(ROWS, top_k=True), TypeError, "top_k"),
    "area as float": (lambda: tiles.mine(ROWS, min_area=2.5), TypeError, "min_area"),
    "no default None": (lambda: tiles.mine(ROWS, min_length=None), TypeError, "min_length"),
    "translate as int": (lambda: tiles.mine(ROWS, translate=1), TypeError, "translate"),
    "too many threads": (lambda: tiles.mine(ROWS, threads=100000), ValueError, "threads"),
    "unknown engine": (lambda: tiles.mine(ROWS, engine="nope"), ValueError, "'nope'"),
    "unhashable item": (lambda: tiles.mine([[1], [[2]]]), TypeError,
                        "transaction 1 holds [2], which is not hashable"),
    "text row": (lambda: tiles.mine([[1], "12"]), TypeError, "transaction 1 is '12'"),
    "int row": (lambda: tiles.mine([[1], 7]), TypeError, "transaction 1 is 7"),
    "list of ints": (lambda: tiles.mine([1, 2, 3]), TypeError, "transaction 0 is 1"),
    "not transactions": (lambda: tiles.mine(42), TypeError, "int"),
    "matrix cell 2": (lambda: tiles.mine(np.array([[0, 1], [2, 0]])), ValueError,
                      "column 0 holds 2 in row 1"),
    "uint8 matrix cell 2": (lambda: tiles.mine(np.array([[0, 2]], dtype=np.uint8)), ValueError,
                            "column 1 holds 2 in row 0"),
    "int8 matrix cell -1": (lambda: tiles.mine(np.array([[-1]], dtype=np.int8)), ValueError,
                            "column 0 holds -1 in row 0"),
    "matrix cell NaN": (lambda: tiles.mine(np.array([[1.0], [np.nan]])), ValueError,
                        "column 0 holds nan in row 1"),
    "object matrix cell": (lambda: tiles.mine(np.array([[1, "1"]], dtype=object)), ValueError,
                           "column 1 holds '1' in row 0"),
    "one-dimensional array": (lambda: tiles.mine(np.array([0, 1])), ValueError,
                              "2-dimensional"),
    "text matrix": (lambda: tiles.mine(np.array([["a"]])), ValueError, "dtype"),
    "directory": (lambda: tiles.mine(DEMO.parent), IsADirectoryError, str(DEMO.parent)),
    "missing file": (lambda: tiles.mine("no/such.dat"), FileNotFoundError, "no/such.dat"),
    "unknown extension": (lambda: tiles.Database(__file__), tiles.Error,
                          "Unknown database encoding"),
    "unknown write format": (lambda: tiles.mine(ROWS).write("x.txt", format="xml"),
                             ValueError, "'xml'"),
}


# A frame with a bad cell in column "milk", row 2, and the cell as the message shows it.
BAD_FRAME_CELLS = {
    "pd.NA in Int64": (pd.array([1, 0, pd.NA], dtype="Int64"), "<NA>"),
    "NaN in float": ([1.0, 0.0, float("nan")], "nan"),
    "None in object": (pd.Series([1, 0, None], dtype=object), "None"),
    "text in object": ([1, 0, "1"], "'1'"),
    "2 in int": ([1, 0, 2], "2"),
    "NA in boolean": (pd.array([True, False, pd.NA], dtype="boolean"), "<NA>"),
}


@pytest.mark.parametrize("name", BAD_FRAME_CELLS)
def test_bad_frame_cells_name_their_column(name):
    cells, shown = BAD_FRAME_CELLS[name]
    frame = pd.DataFrame({"bread": [1, 1, 1], "milk": cells})
    with pytest.raises(ValueError) as raised:
        tiles.mine(frame)
    assert f"column 'milk' holds {shown} in row 2" in str(raised.value)


def test_repeated_frame_labels_are_refused():
    frame = pd.DataFrame([[1, 1, 0], [1, 0, 1]], columns=["a", "b", "a"])
    with pytest.raises(ValueError, match="column label 'a' repeats"):
        tiles.mine(frame)


@pytest.mark.parametrize("name", BAD_CALLS)
def test_bad_arguments(name):
    call, exception, text = BAD_CALLS[name]
    with pytest.raises(exception) as raised:
        call()
    assert text in str(raised.value)


def test_library_failures_carry_its_message(tmp_path):
    damaged = tmp_path / "damaged.dat"
    damaged.write_text("1 2\n3 x\n")
    with pytest.raises(tiles.Error, match="^FimiDbFile::Read - Invalid token on line 2"):
        tiles.mine(damaged)
    native = tmp_path / "plain.db"
    native.write_text("qel-db-01-1.0\n"
                      "mi: nR=1 nT=1 nI=1 aL=1 mL=1 a?=0 b?=0 c?=0 d?=0\n"
                      "as: 0.1\n"
                      "1: 0\n")
    with pytest.raises(tiles.Error, match="Can not translate without an ItemTranslator"):
        tiles.mine(native, translate=True)
    binned = tmp_path / "binned.dat"
    binned.write_text("1 2 (3)\n2 3 (2)\n")
    with pytest.raises(tiles.Error, match="Cant do binsizes yet"):
        tiles.mine(binned)
    assert issubclass(tiles.Error, RuntimeError)


def test_tile_index_and_write_errors(tmp_path):
    found = tiles.mine(DEMO, min_area=24)
    assert found[-1] == found[len(found) - 1]
    assert found[1:3] == [found[1], found[2]]
    with pytest.raises(IndexError):
        found[len(found)]
    with pytest.raises(tiles.Error, match="Unable to open"):
        found.write(tmp_path / "no" / "such" / "dir" / "out.txt")


def test_quiet_unless_verbose(tmp_path, capfd):
    repeated = tmp_path / "repeated.dat"
    # An empty row and a repeated item make the reader's notices.
    repeated.write_text("1 2 2\n\n2 3\n")
    tiles.mine(repeated, min_area=2)
    tiles.mine([[1, 1], []], min_area=2)
    tiles.Database(DEMO)
    many = tiles.mine(DEMO, min_area=2)  # enough tiles for a progress line
    many.write(tmp_path / "many.txt")
    assert capfd.readouterr() == ("", "")


def test_verbose_lines_go_to_sys_stdout(monkeypatch):
    # Where a notebook shows them: sys.stdout, not the process's standard output.
    shown = io.StringIO()
    monkeypatch.setattr(sys, "stdout", shown)
    found = tiles.mine(DEMO, min_area=2, verbose=True)
    assert len(found) > 10000
    printed = shown.getvalue()
    assert printed.startswith("** Database\n * File:\t\tdemo.dat")
    assert " * Stats:\t\t" in printed and " Mining:\t\tin progress... (10k)\r" in printed


def test_a_result_is_not_written_over_its_dataset(tmp_path):
    dataset = tmp_path / "demo.dat"
    dataset.write_bytes(DEMO.read_bytes())
    (tmp_path / "link.dat").symlink_to(dataset)
    found = tiles.mine(dataset, min_area=24)
    writes = {
        "pattern file": lambda: found.write(dataset),
        "csv through a link": lambda: found.write(tmp_path / "link.dat", format="csv"),
        "picture": lambda: found.to_svg(str(dataset)),
    }
    for name, write in writes.items():
        with pytest.raises(tiles.Error, match="it is the dataset"):
            write()
        assert dataset.read_bytes() == DEMO.read_bytes(), name
    # Rows from memory have no file to lose.
    tiles.mine(ROWS).write(dataset)
    assert dataset.read_bytes() != DEMO.read_bytes()
