"""Mining many times does not grow memory, and Ctrl-C stops a long search promptly."""
import gc
import os
import signal
import threading
import time

import numpy as np
import pytest

import tiles
from conftest import DEMO


def resident_bytes():
    with open("/proc/self/statm") as statm:
        return int(statm.read().split()[1]) * os.sysconf("SC_PAGE_SIZE")


def mine_and_use(db):
    # One search thread: the allocation arenas of many would blur the measure.
    found = tiles.mine(db, min_area=2, threads=1)
    frame = found.to_pandas()
    return len(found), len(frame), found[len(found) // 2]


@pytest.mark.skipif(not os.path.exists("/proc/self/statm"), reason="needs /proc")
@pytest.mark.skipif("TILES_SANITIZED" in os.environ,
                    reason="the sanitizer keeps freed memory in quarantine")
def test_mining_loop_keeps_its_memory():
    db = tiles.Database(DEMO)
    first = mine_and_use(db)  # over ten thousand tiles each time
    for _ in range(5):
        mine_and_use(db)
    gc.collect()
    settled = resident_bytes()
    for _ in range(60):
        assert mine_and_use(db) == first
    gc.collect()
    # Keeping one call's tiles would add about 0.5 MB a call, 30 MB in all.
    assert resident_bytes() - settled < 8 * 2**20


@pytest.mark.skipif(not os.path.exists("/proc/self/statm"), reason="needs /proc")
@pytest.mark.skipif("TILES_SANITIZED" in os.environ,
                    reason="the sanitizer keeps freed memory in quarantine")
def test_kept_results_hold_their_tiles_only():
    cells = np.random.default_rng(1).random((50000, 300)) < 0.03
    db = tiles.Database.from_transactions(cells)
    del cells
    # One search thread: the allocation arenas of many would blur the measure.
    tiles.mine(db, min_area=5000, threads=1)
    gc.collect()
    settled = resident_bytes()
    kept = [tiles.mine(db, min_area=5000, threads=1, picture_tiles=0) for _ in range(10)]
    assert [len(found) for found in kept] == [0] * 10
    # The search's scratch over this database is about 3 MB, 30 MB for all ten.
    assert resident_bytes() - settled < 8 * 2**20


def long_search_database():
    # Dense rows over 160 items: the search takes far longer than the test waits, with any
    # engine (at 100 items the fast one needs over ten seconds, at 130 over twenty).
    cells = np.random.default_rng(7).random((1000, 160)) < 0.7
    return tiles.Database.from_transactions(cells)


def test_interrupt_stops_a_long_search():
    db = long_search_database()
    timer = threading.Timer(0.5, os.kill, (os.getpid(), signal.SIGINT))
    started = time.monotonic()
    timer.start()
    try:
        with pytest.raises(KeyboardInterrupt):
            tiles.mine(db, min_area=8000)
    finally:
        timer.cancel()
    assert time.monotonic() - started < 5
    # The stopped search left the database fit for the next one.
    assert list(tiles.mine(db, min_area=100000)) == []
