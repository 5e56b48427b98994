import os
from collections.abc import Hashable, Iterable, Sequence
from typing import Any, Literal, overload

import pandas

__version__: str

class Error(RuntimeError): ...

Item = Hashable
Data = (
    str
    | os.PathLike[str]
    | Database
    | Iterable[Iterable[Hashable]]
    | Any  # a 0/1 numpy array, a pandas DataFrame or a Series of lists
)

class Database:
    def __init__(self, path: str | os.PathLike[str], *,
                 input_format: Literal["auto", "fimi", "basket", "native"] = "auto",
                 verbose: bool = False) -> None: ...
    @staticmethod
    def from_transactions(transactions: Data, *, verbose: bool = False) -> Database: ...
    @property
    def rows(self) -> int: ...
    @property
    def alphabet(self) -> list[Item]: ...
    @property
    def supports(self) -> list[int]: ...
    @property
    def name(self) -> str: ...

class Tile:
    def __init__(self, items: Iterable[Item], support: int, area: int) -> None: ...
    @property
    def items(self) -> tuple[Item, ...]: ...
    @property
    def support(self) -> int: ...
    @property
    def area(self) -> int: ...
    @property
    def length(self) -> int: ...
    @property
    def rows(self) -> tuple[int, ...] | None: ...

class Tiles(Sequence[Tile]):
    def __len__(self) -> int: ...
    @overload
    def __getitem__(self, index: int) -> Tile: ...
    @overload
    def __getitem__(self, index: slice) -> list[Tile]: ...
    @property
    def database(self) -> Database: ...
    def to_pandas(self, *, relative: bool = False, frozensets: bool = False) -> pandas.DataFrame: ...
    def write(self, path: str | os.PathLike[str], *,
              format: Literal["txt", "csv", "jsonl"] = "txt") -> None: ...
    def to_svg(self, path: str | os.PathLike[str]) -> None: ...
    def _repr_html_(self) -> str: ...

def mine(
    data: Data,
    *,
    input_format: Literal["auto", "fimi", "basket", "native"] = "auto",
    min_area: int = 2,
    top_k: int = 0,
    min_length: int = 1,
    max_length: int | None = None,
    closed: bool = False,
    tiling: int = 0,
    translate: bool = True,
    picture_tiles: int = 10,
    engine: Literal["fast", "reference"] = "fast",
    threads: int = 0,
    keep_rows: bool = False,
    verbose: bool = False,
) -> Tiles: ...
