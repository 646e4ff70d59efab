"""Map analysis on a Dask distributed cluster:

    python3 -m orvessa.map [--scheduler ADDRESS] [--workers N] [--rows-per-task K] [--lines LIST | --identify]
                           [--raster CxR] [--standard EL] [--elements LIST] [--settings FILE] [--quantify] [--out RESULT.h5] MAP

The options mean what orvessa-cli map's do. The map is split into blocks of rows; each block is
analysed on a worker, which opens the map itself by its name (the worker process loads the line
files and opens the map once), and this process writes every block into the result file as it
arrives. The result file is the one orvessa-cli map writes, with the same values: rows it already
holds are skipped, so a stopped run (of either) goes on where it stopped. Without --scheduler a
local cluster is started on this machine. The map and the settings file must be readable by the
workers under the names given.
"""

import argparse
import functools
import json
import math
import os
import sys
import time
import warnings

import orvessa
from orvessa import _orvessa, cluster


@functools.lru_cache(maxsize=4)
def _worker_map(path, options):
    # A worker analyses spectrum after spectrum, as orvessa-cli map does: keep its freed memory too.
    # Dask starts its workers with MALLOC_TRIM_THRESHOLD_=65536, under which every spectrum's working
    # memory went back to the system and came again as fresh pages (a third slower, and two workers
    # on two cores fell to a rate of 1.3 workers).
    _orvessa.keep_freed_memory()
    return orvessa.Map(path, **json.loads(options))


def _analyse_block(path, options, first, end):
    """Runs on a worker: rows [first, end) of the map as Map's core hands them back. The worker's
    threads share one open map, so a block takes them all."""
    from distributed import get_worker
    worker = get_worker()
    threads = worker.state.nthreads if hasattr(worker, "state") else worker.nthreads  # moved in later versions
    return _worker_map(path, options)._core.analyse(first, end, threads)


def blocks(done, rows_per_task):
    """The (first, end) blocks of at most rows_per_task rows that cover the rows not done."""
    result = []
    first = None
    for row, finished in enumerate([*done, True]):
        if finished or (first is not None and row - first == rows_per_task):
            if first is not None:
                result.append((first, row))
            first = None
        if not finished and first is None:
            first = row
    return result


def default_rows_per_task(rows, threads):
    """About sixteen blocks per worker thread, of 64 rows at most: the workers finish within a small
    block of each other (with four, one of two workers stood idle for an eighth of a 75-row map),
    and a block of a few rows still costs its trip to the client far less than its analysis."""
    return max(1, min(64, math.ceil(rows / (16 * max(1, threads)))))


def analyse_map(path, result_path, client, rows_per_task=None, progress=None, resumed=None, **options):
    """Analyses the map on the workers of a distributed Client into the result file, writing each
    block as it arrives; rows the file holds already are skipped. `options` are those of
    orvessa.Map. resumed(rows_done, rows) is called when the file holds rows already,
    progress(done, rows, spectra) after every block written. Returns (the Map, rows skipped, spectra
    analysed, damaged points, seconds)."""
    from distributed import as_completed
    started = time.monotonic()
    path = os.path.abspath(os.fspath(path))
    local = orvessa.Map(path, **options)
    result = _orvessa.MapResultFile(os.fsencode(os.fspath(result_path)), local._core)
    try:
        done = result.rows_done
        skipped = sum(done)
        if skipped and resumed:
            resumed(skipped, local.rows)
        if rows_per_task is None:
            rows_per_task = default_rows_per_task(local.rows - skipped, sum(client.nthreads().values()))
        key = json.dumps(options, sort_keys=True)
        futures = [client.submit(_analyse_block, path, key, first, end, pure=False)
                   for first, end in blocks(done, rows_per_task)]
        spectra = damaged = 0
        finished = skipped
        for future in as_completed(futures):
            block = future.result()
            result.write_rows(block["first"], block["values"], block["damage"])
            future.release()
            spectra += (block["end"] - block["first"]) * local.columns
            damaged += len(block["damage"])
            finished += block["end"] - block["first"]
            if progress:
                progress(finished, local.rows, spectra)
    finally:
        result.close()
    return local, skipped, spectra, damaged, time.monotonic() - started


class _Progress:
    """How far the run is, on standard error: one updated line on a terminal, else a line now and
    then."""

    def __init__(self, stream):
        self.stream = stream
        self.terminal = stream.isatty()
        self.started = time.monotonic()
        self.shown = -1

    def __call__(self, done, total, spectra):
        percent = 100 * done // max(total, 1)
        rate = spectra / max(time.monotonic() - self.started, 1e-9)
        line = f"orvessa.map: row {done} of {total} ({percent} %), {rate:.0f} spectra/s"
        if self.terminal:
            self.stream.write(f"\r\033[K{line}")
        elif percent // 5 != self.shown // 5 or done == total:
            self.stream.write(line + "\n")
        self.shown = percent
        self.stream.flush()

    def clear(self):
        if self.terminal:
            self.stream.write("\r\033[K")
            self.stream.flush()


def _parser():
    parser = argparse.ArgumentParser(
        prog="python3 -m orvessa.map",
        description="Analyses every spectrum of a map on a Dask distributed cluster, a block of rows per task, into "
                    "the result file orvessa-cli map writes (HDF5). A stopped run goes on where it stopped.",
        epilog="The map and the settings file must be readable by the workers under the names given. The exit status "
               "is 0 when the map was analysed, 1 when it could not be, 2 on a usage error.")
    cluster.add_cluster_arguments(parser)
    parser.add_argument("--rows-per-task", metavar="K", type=int,
                        help="rows of the map per task (default: about sixteen tasks per worker thread, 64 rows at most)")
    what = parser.add_mutually_exclusive_group()
    what.add_argument("--lines", metavar="LIST", help="map these lines instead, e.g. Ni:341.48,Cu:324.75 or 589.0")
    what.add_argument("--identify", action="store_true",
                      help="the verified identification at every point: each element's status and share (and with "
                           "--quantify its mass %%)")
    parser.add_argument("--raster", metavar="CxR",
                        help="a SIF series' raster, e.g. 20x15, where the file's user text does not say it")
    parser.add_argument("--standard", metavar="ELEMENT",
                        help="also every element's ratio to this element (internal standard)")
    parser.add_argument("--elements", metavar="LIST", help="enable exactly these elements, e.g. Fe,Ni,Cu")
    parser.add_argument("--quantify", action="store_true", help="with --identify: also the mass %% of each element")
    parser.add_argument("--settings", metavar="FILE",
                        help="read the settings from FILE instead of the application's settings file")
    parser.add_argument("--line-db", metavar="DIR", help="read the line files from DIR")
    parser.add_argument("--out", metavar="RESULT.h5", help="the result file (default: MAP's name with -map.h5, here)")
    parser.add_argument("map", metavar="MAP", help="the map: an HDF5 map, a folder of spectrum files, an index table or a SIF series")
    return parser


def default_result_name(path):
    """The result file orvessa-cli map writes by default: the map's name with -map.h5, here."""
    name = os.path.basename(os.path.normpath(path))
    return os.path.splitext(name)[0] + "-map.h5"


def _options(args):
    """The Map options of the command line, checked here before any worker sees them."""
    options = cluster.analysis_options(args)
    if args.rows_per_task is not None and args.rows_per_task < 1:
        raise ValueError(f"--rows-per-task needs a number of rows of at least 1, not '{args.rows_per_task}'")
    options.update(lines=args.lines, identify=args.identify, standard=args.standard, raster=args.raster)
    return options


def run(args, out=sys.stdout, err=sys.stderr):
    """The map of parsed arguments; returns the exit status."""
    try:
        options = _options(args)
        if not os.path.exists(args.map):
            raise ValueError(f"map {args.map} not found")
        with warnings.catch_warnings():
            warnings.simplefilter("ignore")
            probe = orvessa.Map(args.map, **options)  # the lines and standard, checked before any cluster
    except ValueError as e:
        err.write(f"orvessa.map: {e}\nRun python3 -m orvessa.map --help for the options.\n")
        return 2
    except RuntimeError as e:
        err.write(f"orvessa.map: {e}\n")
        return 1
    for warning in probe.warnings:
        err.write(f"orvessa.map: {warning}\n")
    result_path = args.out or default_result_name(args.map)
    try:
        # A result file that cannot be written, or holds another map, stops the run before any cluster.
        _orvessa.MapResultFile(os.fsencode(result_path), probe._core).close()
    except RuntimeError as e:
        err.write(f"orvessa.map: {e}\n")
        return 1
    try:
        client = cluster.open_client(args)
    except (OSError, TimeoutError) as e:
        err.write(f"orvessa.map: no scheduler answers at {args.scheduler}: {e}\n")
        return 1
    progress = _Progress(err)
    try:
        def resumed(done, rows):
            err.write(f"orvessa.map: going on with {result_path}: {done} of {rows} rows were done\n")
        local, skipped, spectra, damaged, seconds = analyse_map(args.map, result_path, client, args.rows_per_task,
                                                                progress, resumed, **options)
    except Exception as e:  # a result file of another map, a lost scheduler, a task that cannot run
        progress.clear()
        err.write(f"orvessa.map: {e}\n")
        return 1
    finally:
        cluster.close_client(client, args)
    progress.clear()
    rate = f" ({spectra / seconds:.0f} spectra/s)" if seconds > 0 and spectra > 0 else ""
    before = f", {skipped} rows done before" if skipped else ""
    out.write(f"{os.path.basename(os.path.normpath(args.map))}: {local.columns} x {local.rows} points, {spectra} "
              f"analysed in {seconds:.2f} s{rate}{before}; {damaged} damaged\n")
    out.write(f"Results: {result_path} ({len(local.quantities)} maps)\n")
    return 0


def main(argv=None):
    for stream in (sys.stdout, sys.stderr):
        if hasattr(stream, "reconfigure"):
            stream.reconfigure(errors="surrogateescape")
    return run(_parser().parse_args(argv))


if __name__ == "__main__":
    from orvessa.map import main  # noqa: F811 (the tasks then go to the workers by the module's name)
    sys.exit(main())
