"""Mines large tiles from transaction databases: item sets with the rows that contain all
their items, where area = support x length.

    tiles.mine('shop.dat', min_area=24).to_pandas()
"""
from tiles._tiles import Database, Error, Tile, Tiles, __version__, mine

__all__ = ["Database", "Error", "Tile", "Tiles", "mine", "__version__"]

# They are used, shown and documented as tiles.X.
for _name in ("Database", "Tile", "Tiles"):
    globals()[_name].__module__ = __name__
del _name
