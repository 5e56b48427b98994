"""Every kind of data mine() takes gives the tiles of the same rows read from a .dat file."""
import gzip
import pathlib
import shutil

import numpy as np
import pandas as pd
import pytest

import tiles
from conftest import DEMO

ROWS = [[int(v) for v in line.split()] for line in DEMO.read_text().splitlines()]
WIDTH = max(max(row) for row in ROWS) + 1


def matrix(dtype):
    cells = np.zeros((len(ROWS), WIDTH), dtype=dtype)
    for r, row in enumerate(ROWS):
        cells[r, row] = 1
    return cells


def gzipped(tmp_path):
    target = tmp_path / "demo.dat.gz"
    with open(DEMO, "rb") as source, gzip.open(target, "wb") as packed:
        shutil.copyfileobj(source, packed)
    return str(target)


# Each builds the data from a temporary folder; all stand for the rows of examples/demo.dat.
INPUTS = {
    "path str": lambda tmp: str(DEMO),
    "pathlib path": lambda tmp: pathlib.Path(DEMO),
    "gzip-compressed file": gzipped,
    "list of lists": lambda tmp: ROWS,
    "sets, shuffled, with repeats": lambda tmp: [set(reversed(row + row[:1])) for row in ROWS],
    "generator of tuples": lambda tmp: (tuple(row) for row in ROWS),
    "numpy int rows": lambda tmp: [np.array(row, dtype=np.int64) for row in ROWS],
    "Series of lists": lambda tmp: pd.Series(ROWS),
    "0/1 uint8 matrix": lambda tmp: matrix(np.uint8),
    "0/1 int8 matrix": lambda tmp: matrix(np.int8),
    "0/1 int16 matrix": lambda tmp: matrix(np.int16),
    "0/1 int64 matrix, column-major": lambda tmp: np.asfortranarray(matrix(np.int64)),
    "bool matrix": lambda tmp: matrix(bool),
    "0/1 float matrix": lambda tmp: matrix(np.float64),
    "0/1 DataFrame": lambda tmp: pd.DataFrame(matrix(np.int64)),
    "DataFrame of bool and int columns": lambda tmp: pd.DataFrame(matrix(np.int64)).astype(
        {0: bool, 3: bool}),
    "Database": lambda tmp: tiles.Database(DEMO),
    "Database from transactions": lambda tmp: tiles.Database.from_transactions(ROWS),
}

SETTINGS = [{"min_area": 20}, {"min_area": 12, "translate": False}, {"min_area": 2, "top_k": 4}]


# A DataFrame's items are its labels also untranslated (see the label tests below).
COMBINATIONS = [(kind, settings) for kind in INPUTS for settings in SETTINGS
                if "DataFrame" not in kind or settings.get("translate", True)]


@pytest.mark.parametrize("kind, settings", COMBINATIONS,
                         ids=[f"{kind}-{settings}" for kind, settings in COMBINATIONS])
def test_same_tiles_as_the_dat_file(kind, settings, tmp_path):
    expected = list(tiles.mine(str(DEMO), **settings))
    assert expected
    assert list(tiles.mine(INPUTS[kind](tmp_path), **settings)) == expected


def test_dataframe_labels_are_the_items():
    labels = [f"item{v}" for v in range(WIDTH)]
    frame = pd.DataFrame(matrix(bool), columns=labels)
    for settings in ({"min_area": 20}, {"min_area": 2, "top_k": 4}):
        by_value = tiles.mine(DEMO, **settings)
        by_label = tiles.mine(frame, **settings)
        assert [t.items for t in by_label] == [tuple(labels[v] for v in t.items)
                                               for t in by_value], settings
        assert [(t.support, t.area) for t in by_label] == [(t.support, t.area)
                                                           for t in by_value]
    assert tiles.mine(frame, min_area=24).to_pandas()["items"][0] == ("item5", "item6")


def test_untranslated_labels_follow_the_internal_codes():
    # Value 0 is the rarest item, so that codes (by descending support) differ from values.
    rows = [[0, 1, 2], [1, 2], [1, 2], [2]]
    frame = pd.DataFrame([[1 if v in row else 0 for v in range(3)] for row in rows],
                         columns=["a", "b", "c"])
    found = tiles.mine(frame, min_area=1, translate=False)
    codes = tiles.mine(rows, min_area=1, translate=False)
    code_label = {0: "c", 1: "b", 2: "a"}
    assert [t.items for t in found] == [tuple(code_label[c] for c in t.items) for t in codes]


def test_native_database_file(tmp_path):
    native = tmp_path / "plain.db"
    native.write_text("qel-db-01-1.0\n"
                      "mi: nR=2 nT=2 nI=3 aL=3 mL=2 a?=0 b?=0 c?=0 d?=0\n"
                      "as: 0.2 1.1 2.0\n"
                      "2: 0 1\n"
                      "1: 0\n")
    assert list(tiles.mine(native, min_area=1, translate=False)) == list(
        tiles.mine([[0, 1], [0]], min_area=1, translate=False))


def test_database_statistics():
    db = tiles.Database(DEMO)
    supports = {}
    for row in ROWS:
        for v in row:
            supports[v] = supports.get(v, 0) + 1
    assert db.rows == len(ROWS)
    assert db.alphabet == sorted(supports)
    assert db.supports == [supports[v] for v in sorted(supports)]
    assert db.name == "demo"
    frame = pd.DataFrame([[1, 0, 1], [0, 0, 1]], columns=["x", "y", "z"])
    labelled = tiles.Database.from_transactions(frame)
    # A column without a single 1 holds no item.
    assert (labelled.rows, labelled.alphabet, labelled.supports) == (2, ["x", "z"], [1, 2])


def test_empty_transactions_give_no_tiles():
    assert len(tiles.mine([], min_area=1)) == 0
    assert len(tiles.mine([[], []], min_area=1)) == 0
    assert tiles.Database.from_transactions([]).rows == 0


def test_one_database_mined_many_times():
    db = tiles.Database.from_transactions(ROWS)
    first = tiles.mine(db, min_area=20)
    assert list(tiles.mine(db, min_area=20)) == list(first)
    assert first.database.rows == len(ROWS)


# Words in the order of the values they stand for, so that sorted words are sorted values.
WORD = {v: f"w{v:03d}" for v in range(WIDTH)}
WORD_INPUTS = {
    "lists of words": lambda: [[WORD[v] for v in row] for row in ROWS],
    "sets of words": lambda: [{WORD[v] for v in row} for row in ROWS],
    "Series of word lists": lambda: pd.Series([[WORD[v] for v in row] for row in ROWS]),
    "generator of word tuples": lambda: (tuple(WORD[v] for v in row) for row in ROWS),
}


@pytest.mark.parametrize("kind", WORD_INPUTS)
def test_words_give_the_tiles_of_their_values(kind):
    for settings in ({"min_area": 20}, {"min_area": 2, "top_k": 4}):
        by_value = tiles.mine(DEMO, **settings)
        by_word = tiles.mine(WORD_INPUTS[kind](), **settings)
        assert [(t.items, t.support, t.area) for t in by_word] == [
            (tuple(WORD[v] for v in t.items), t.support, t.area) for t in by_value]
    # Untranslated, the same tiles with their items in search order.
    untranslated = tiles.mine(WORD_INPUTS[kind](), min_area=20, translate=False)
    translated = tiles.mine(WORD_INPUTS[kind](), min_area=20)
    assert [tuple(sorted(t.items)) for t in untranslated] == [t.items for t in translated]


def test_hashable_items_come_back_as_given():
    pair = (2, 3)
    # Ints beside other items are items like them; items that do not sort keep their order.
    rows = [[1, "a", pair], ["a", pair], [pair, 1, -5], [-5, "a"]]
    found = tiles.mine(rows, min_area=2)
    assert {(frozenset(t.items), t.support) for t in found} >= {
        (frozenset({"a", pair}), 2), (frozenset({1, pair}), 2), (frozenset({-5}), 2)}
    assert tiles.Database.from_transactions(rows).alphabet == [1, "a", pair, -5]
    words = tiles.Database.from_transactions([["milk", "bread"], ["bread"]])
    assert (words.alphabet, words.supports) == (["bread", "milk"], [2, 1])
    # Large ints and floats are items too, once they are not all values of a FIMI file.
    assert tiles.Database.from_transactions([[2**40, 0.5], [-1]]).alphabet == [-1, 0.5, 2**40]


def test_input_format_reads_a_file_whatever_its_extension(tmp_path):
    words = tmp_path / "words.txt"
    words.write_text("bread milk\nbread milk eggs\nmilk eggs\n")
    with pytest.raises(tiles.Error):
        tiles.mine(words)
    found = tiles.mine(words, input_format="basket", min_area=4)
    assert [(t.items, t.support) for t in found] == [(("bread", "milk"), 2), (("eggs", "milk"), 2)]
    assert tiles.Database(words, input_format="basket").alphabet == ["bread", "eggs", "milk"]
    numbers = tmp_path / "numbers.txt"
    numbers.write_text("1 2\n1 2 3\n")
    assert list(tiles.mine(numbers, input_format="fimi")) == list(tiles.mine([[1, 2], [1, 2, 3]]))
    with pytest.raises(ValueError, match="input_format"):
        tiles.Database(words, input_format="words")
