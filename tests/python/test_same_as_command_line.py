"""mine() finds the tiles the command line writes, and Tiles.write writes its very file."""
import pytest

import tiles
from conftest import DEMO, command_line_pattern_file, shared_dataset

# Keyword arguments and the configuration settings that mean the same.
CASES = [
    ({"min_area": 24}, {"minarea": 24, "translate": "yes"}),
    ({"min_area": 20, "translate": False}, {"minarea": 20}),
    ({"min_area": 2, "top_k": 5}, {"minarea": 2, "topk": 5, "translate": "yes"}),
    ({"min_area": 10, "min_length": 2, "max_length": 3},
     {"minarea": 10, "minTileLength": 2, "maxTileLength": 3, "translate": "yes"}),
    ({"min_area": 2, "top_k": 3, "translate": False}, {"minarea": 2, "topk": 3}),
]


def pattern_lines(text):
    return text.split(b" -: patterns\n", 1)[1].decode().splitlines()


def tile_lines(found):
    """The pattern lines the tiles stand for: "length: items (area)"."""
    return [f"{t.length}: {' '.join(map(str, t.items))} ({t.area})" for t in found]


@pytest.mark.parametrize("keywords, settings", CASES, ids=[str(c[0]) for c in CASES])
def test_example_tiles_and_file(keywords, settings, tmp_path):
    expected = command_line_pattern_file(DEMO, settings, tmp_path)
    found = tiles.mine(str(DEMO), **keywords)
    assert tile_lines(found) == pattern_lines(expected)
    found.write(tmp_path / "python.txt")
    assert (tmp_path / "python.txt").read_bytes() == expected


def test_mushroom_at_area_20000(tmp_path):
    mushroom = shared_dataset("mushroom.dat")
    expected = command_line_pattern_file(mushroom, {"minarea": 20000, "translate": "yes"},
                                         tmp_path)
    found = tiles.mine(mushroom, min_area=20000)
    assert len(found) > 0
    assert tile_lines(found) == pattern_lines(expected)
    found.write(str(tmp_path / "python.txt"))
    assert (tmp_path / "python.txt").read_bytes() == expected


def test_supports_and_lengths_agree_with_the_areas():
    frame = tiles.mine(DEMO, min_area=2).to_pandas()
    assert list(frame.columns) == ["items", "length", "support", "area"]
    assert (frame["length"] == frame["items"].map(len)).all()
    assert (frame["area"] == frame["length"] * frame["support"]).all()
