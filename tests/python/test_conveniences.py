"""What pandas users expect around the tiles: a signature and stub, rows of each tile, the
frame's options and a notebook view."""
import ast
import inspect
import pathlib

import pandas as pd
import pytest

import tiles
from conftest import DEMO

ROWS = [[int(v) for v in line.split()] for line in DEMO.read_text().splitlines()]


def stub_parameters(function):
    """The parameters and defaults of `function` in the stub that ships with the package."""
    stub = ast.parse((pathlib.Path(tiles.__file__).parent / "__init__.pyi").read_text())
    definition = next(node for node in stub.body
                      if isinstance(node, ast.FunctionDef) and node.name == function)
    arguments = definition.args
    names = [a.arg for a in arguments.args + arguments.kwonlyargs]
    defaults = [None] * (len(arguments.args) - len(arguments.defaults)) + [
        ast.literal_eval(d) for d in arguments.defaults] + [
        ast.literal_eval(d) if d is not None else None for d in arguments.kw_defaults]
    return list(zip(names, defaults))


def test_signature_and_stub_agree_with_the_keywords():
    signature = inspect.signature(tiles.mine)
    actual = [(name, None if p.default is inspect.Parameter.empty else p.default)
              for name, p in signature.parameters.items()]
    assert actual == stub_parameters("mine")
    assert signature.parameters["min_area"].kind is inspect.Parameter.KEYWORD_ONLY
    # Every keyword of the signature is taken.
    tiles.mine(ROWS, **{name: default for name, default in actual[1:]})


def test_kept_rows_are_the_rows_holding_every_item():
    for settings in ({"min_area": 20}, {"min_area": 2, "top_k": 5}, {"min_area": 12, "threads": 3},
                     {"min_area": 12, "translate": False}):
        found = tiles.mine(DEMO, keep_rows=True, **settings)
        assert list(found) == list(tiles.mine(DEMO, **settings))
        translate = settings.get("translate", True)
        codes = tiles.Database(DEMO)
        for tile in found:
            if translate:
                holding = tuple(r for r, row in enumerate(ROWS) if set(tile.items) <= set(row))
                assert tile.rows == holding, (settings, tile)
            assert len(tile.rows) == tile.support
        frame = found.to_pandas()
        assert list(frame["rows"]) == [tile.rows for tile in found]
    assert tiles.mine(DEMO, min_area=20)[0].rows is None
    assert "rows" not in tiles.mine(DEMO, min_area=20).to_pandas()


def test_frame_options():
    found = tiles.mine(DEMO, min_area=24)
    plain = found.to_pandas()
    frame = found.to_pandas(relative=True, frozensets=True)
    assert list(frame.columns) == ["items", "length", "support", "area", "relative_support"]
    assert list(frame["items"]) == [frozenset(items) for items in plain["items"]]
    assert list(frame["relative_support"]) == [s / len(ROWS) for s in plain["support"]]
    pd.testing.assert_frame_equal(frame[["length", "support", "area"]],
                                  plain[["length", "support", "area"]])
    assert tiles.mine([], min_area=1).to_pandas(relative=True).empty
    with pytest.raises(TypeError):
        found.to_pandas(True)


def test_labelled_frame_items_in_both_item_orders():
    frame = pd.DataFrame([[1, 0, 1], [1, 1, 1], [0, 1, 1]], columns=["x", "y", "z"])
    for translate in (True, False):
        found = tiles.mine(frame, min_area=2, translate=translate)
        assert list(found.to_pandas()["items"]) == [tile.items for tile in found]
        assert {frozenset(tile.items) for tile in found} >= {frozenset({"x", "z"})}


def test_notebook_view_shows_the_first_tiles_and_the_totals():
    found = tiles.mine(pd.DataFrame({"<b>": [1, 1], "milk": [1, 1]}), min_area=2)
    html = found._repr_html_()
    assert "&lt;b&gt;" in html and "<b>" not in html
    assert "3 tiles of area &ge; 2 in 2 rows of transactions" in html
    many = tiles.mine(DEMO, min_area=2)
    assert many._repr_html_().count("<tr>") == 1 + 10 + 1  # head, ten tiles, the ellipsis
