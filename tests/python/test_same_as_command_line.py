"""mine() finds the tiles the command line writes, and Tiles.write writes its very files."""
import subprocess

import pytest

import tiles
from conftest import DEMO, command_line_file, shared_dataset, tiles_binary

KEYWORDS = [
    {"min_area": 24},
    {"min_area": 20, "translate": False},
    {"min_area": 2, "top_k": 5},
    {"min_area": 10, "min_length": 2, "max_length": 3},
    {"min_area": 2, "top_k": 3, "translate": False},
    {"min_area": 15, "engine": "reference"},
    {"min_area": 10, "max_length": -1},
    {"min_area": 2, "threads": 3},
    {"min_area": 4, "top_k": 20, "threads": 2, "translate": False},
    {"min_area": 20, "closed": True},
    {"min_area": 2, "tiling": 3},
]


def pattern_lines(text):
    return text.split(b" -: patterns\n", 1)[1].decode().splitlines()


def tile_lines(found):
    """The pattern lines the tiles stand for: "length: items (area)"."""
    return [f"{t.length}: {' '.join(map(str, t.items))} ({t.area})" for t in found]


@pytest.mark.parametrize("keywords", KEYWORDS, ids=str)
def test_example_tiles_and_file(keywords, tmp_path):
    expected = command_line_file(DEMO, keywords, tmp_path)
    found = tiles.mine(str(DEMO), **keywords)
    assert tile_lines(found) == pattern_lines(expected)
    found.write(tmp_path / "python.txt")
    assert (tmp_path / "python.txt").read_bytes() == expected


@pytest.mark.parametrize("output_format", ["csv", "jsonl"])
def test_record_formats(output_format, tmp_path):
    keywords = {"min_area": 20, "translate": False}
    expected = command_line_file(DEMO, keywords, tmp_path, output_format)
    tiles.mine(str(DEMO), **keywords).write(tmp_path / "python", format=output_format)
    assert (tmp_path / "python").read_bytes() == expected


@pytest.mark.parametrize("keywords", [{"min_area": 20, "picture_tiles": 3},
                                      {"min_area": 12, "translate": False},
                                      {"min_area": 2, "tiling": 4},
                                      {"min_area": 20, "closed": True}], ids=str)
def test_picture(keywords, tmp_path):
    command_line_file(DEMO, {**keywords, "svg": tmp_path / "cli.svg"}, tmp_path)
    tiles.mine(str(DEMO), **keywords).to_svg(tmp_path / "python.svg")
    assert (tmp_path / "python.svg").read_bytes() == (tmp_path / "cli.svg").read_bytes()


def test_mushroom_at_area_20000(tmp_path):
    mushroom = str(shared_dataset("mushroom.dat"))
    expected = command_line_file(mushroom, {"min_area": 20000}, tmp_path)
    found = tiles.mine(mushroom, min_area=20000)
    assert len(found) > 0
    assert tile_lines(found) == pattern_lines(expected)
    found.write(str(tmp_path / "python.txt"))
    assert (tmp_path / "python.txt").read_bytes() == expected


def test_rows_from_memory_name_their_database(tmp_path):
    tiles.mine([[1, 2], [1, 2]], min_area=2).write(tmp_path / "memory.txt")
    assert "database: transactions\n" in (tmp_path / "memory.txt").read_text()


def test_version_is_the_programs():
    done = subprocess.run([tiles_binary(), "--version"], capture_output=True,
                          text=True, check=True)
    assert tiles.__version__ in done.stdout


def test_supports_and_lengths_agree_with_the_areas():
    frame = tiles.mine(DEMO, min_area=2).to_pandas()
    assert list(frame.columns) == ["items", "length", "support", "area"]
    assert (frame["length"] == frame["items"].map(len)).all()
    assert (frame["area"] == frame["length"] * frame["support"]).all()


@pytest.mark.parametrize("output_format", ["txt", "csv", "jsonl"])
def test_words_write_the_files_of_a_basket_file(output_format, tmp_path):
    rows = [line.split() for line in DEMO.read_text().splitlines()]
    words = [[f"w{int(v):03d}" for v in row] for row in rows]
    basket = tmp_path / "words.basket"
    basket.write_text("".join(" ".join(row) + "\n" for row in words))
    keywords = {"min_area": 20}
    expected = command_line_file(basket, keywords, tmp_path, output_format)
    found = tiles.mine(words, **keywords)
    # The basket file's tiles carry its words too.
    assert list(tiles.mine(basket, **keywords)) == list(found)
    found.write(tmp_path / "python", format=output_format)
    written = (tmp_path / "python").read_bytes()
    if output_format == "txt":
        # Only the database line differs: the basket file's name, or rows from memory.
        assert written.replace(b"database: transactions\n",
                               f"database: {basket}\n".encode()) == expected
    else:
        assert written == expected
    assert b"w005" in written and b"w006" in written


def test_picture_of_a_basket_file_shows_its_words(tmp_path):
    basket = tmp_path / "words.basket"
    basket.write_text("bread milk\nbread milk eggs\nmilk eggs\n")
    command_line_file(basket, {"min_area": 3, "svg": tmp_path / "cli.svg"}, tmp_path)
    tiles.mine(basket, min_area=3).to_svg(tmp_path / "python.svg")
    picture = (tmp_path / "python.svg").read_bytes()
    assert picture == (tmp_path / "cli.svg").read_bytes()
    assert b"bread" in picture and b"eggs" in picture
