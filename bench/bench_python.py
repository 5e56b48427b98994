#!@TILES_PYTHON_EXECUTABLE@
"""tiles.mine against the command line on the shared datasets: for each case and thread count,
the command line's whole run (a process of its own) and mine() on the same file (in a fresh
interpreter, pandas imported before), then to_pandas(); the best of a few runs each. Prints the
ratio of mine() to the command line (target at most 1.3), to_pandas() (target under 0.5 s)
and the memory mine() takes above the interpreter's against the packed tiles (target at most
2x). Shared datasets that are absent are skipped.

    bench_python [--repeats N] [--threads 1,4] [--only TEXT]
"""
import argparse
import json
import os
import pathlib
import subprocess
import sys
import tempfile
import time

SOURCE_DIR = pathlib.Path("@CMAKE_SOURCE_DIR@")
TILES = "@TILES_BINARY@"
PYTHON_PATH = "@TILES_PYTHON_PATH@"
CASES = [("mushroom.dat", 5000), ("chess.dat", 15000), ("T10I4D100K.dat", 250)]

# Run in the child interpreter: mine, then the frame; prints the figures as JSON.
CHILD = r"""
import json, resource, sys, time
import pandas, tiles

def rss_mb():
    with open("/proc/self/statm") as statm:
        return int(statm.read().split()[1]) * 4096 / 2**20

def peak_mb():
    return resource.getrusage(resource.RUSAGE_SELF).ru_maxrss / 1024

path, area, threads = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
base = rss_mb()
started = time.perf_counter()
found = tiles.mine(path, min_area=area, threads=threads)
mined = time.perf_counter() - started
mine_peak = peak_mb()
started = time.perf_counter()
frame = found.to_pandas()
framed = time.perf_counter() - started
items = int(frame["length"].sum())
print(json.dumps({"mine": mined, "frame": framed, "tiles": len(found), "items": items,
                  "mine_mb": mine_peak - base, "frame_mb": peak_mb() - mine_peak}))
"""


def command_line_seconds(dataset, area, threads, workdir):
    command = [TILES, "--min-area", str(area), "--threads", str(threads), "-q",
               "-o", os.path.join(workdir, "cli.txt"), str(dataset)]
    started = time.perf_counter()
    subprocess.run(command, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return time.perf_counter() - started


def python_figures(dataset, area, threads):
    environment = dict(os.environ, PYTHONPATH=PYTHON_PATH)
    done = subprocess.run([sys.executable, "-c", CHILD, str(dataset), str(area), str(threads)],
                          check=True, capture_output=True, text=True, env=environment)
    return json.loads(done.stdout)


def packed_mb(figures):
    # What the tiles take packed: 4 bytes an item; a tile's start, support and area 20.
    return (4 * figures["items"] + 20 * figures["tiles"]) / 2**20


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--repeats", type=int, default=2)
    parser.add_argument("--threads", default="1,4")
    parser.add_argument("--only", default="")
    options = parser.parse_args()
    print("load:", os.getloadavg())
    print(f"{'case':24} {'threads':>7} {'cli s':>7} {'mine s':>7} {'ratio':>6} "
          f"{'to_pandas s':>11} {'mine MB':>8} {'packed MB':>9} {'x':>5} {'frame MB':>8}")
    with tempfile.TemporaryDirectory() as workdir:
        for name, area in CASES:
            dataset = SOURCE_DIR / ".." / "shared" / "datasets" / name
            case = f"{name} {area}"
            if options.only not in case:
                continue
            if not dataset.is_file():
                print(f"{case:24} skipped: dataset absent")
                continue
            for threads in map(int, options.threads.split(",")):
                cli = min(command_line_seconds(dataset, area, threads, workdir)
                          for _ in range(options.repeats))
                runs = [python_figures(dataset, area, threads) for _ in range(options.repeats)]
                best = min(runs, key=lambda figures: figures["mine"])
                frame = min(figures["frame"] for figures in runs)
                packed = packed_mb(best)
                # Below a few MB of tiles the database and the search's scratch are the figure.
                share = f"{best['mine_mb'] / packed:5.2f}" if packed >= 10 else f"{'-':>5}"
                print(f"{case:24} {threads:>7} {cli:7.2f} {best['mine']:7.2f} "
                      f"{best['mine'] / cli:6.2f} {frame:11.2f} {best['mine_mb']:8.0f} "
                      f"{packed:9.0f} {share} {best['frame_mb']:8.0f}")


if __name__ == "__main__":
    main()
