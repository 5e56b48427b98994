"""The search runs without the GIL: other Python threads go on meanwhile, and searches in
several threads at once each find their own tiles."""
import threading
import time

import numpy as np

import tiles
from conftest import DEMO


def test_other_threads_run_while_mining():
    # Dense rows over 85 items without any tile of the area: about half a second of search on
    # one thread, the calling one, where more threads would end it too soon to tell.
    cells = np.random.default_rng(7).random((1000, 85)) < 0.7
    db = tiles.Database.from_transactions(cells)
    ticks = [0]
    stop = threading.Event()

    def count():
        while not stop.is_set():
            ticks[0] += 1
            time.sleep(0.001)

    counter = threading.Thread(target=count)
    counter.start()
    try:
        before = ticks[0]
        assert len(tiles.mine(db, min_area=8000, threads=1)) == 0
        during = ticks[0] - before
    finally:
        stop.set()
        counter.join()
    # Holding the GIL the search would leave the counter at most a tick or two.
    assert during > 20


def test_searches_in_several_threads_find_their_own_tiles():
    db = tiles.Database(DEMO)
    settings = [{"min_area": 2}, {"min_area": 2, "top_k": 50}, {"min_area": 10, "translate": False},
                {"min_area": 3, "min_length": 2, "max_length": 4}]
    expected = [list(tiles.mine(db, **s)) for s in settings]
    found = [None] * len(settings)

    def mine(i):
        found[i] = list(tiles.mine(db, **settings[i]))

    threads = [threading.Thread(target=mine, args=(i,)) for i in range(len(settings))]
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join()
    assert found == expected
