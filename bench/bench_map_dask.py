"""Throughput of python3 -m orvessa.map's Dask path on a local cluster, in spectra per second, beside
orvessa-cli map -j on the same map. Run by hand, never as a test:

    PYTHONPATH=build/python python3 bench/bench_map_dask.py build [--workers 1,2] [--rows-per-task K]

The map is the steel example (100 x 75 points, build/examples/maps/steel-map.h5), analysed twice:
the line maps of seven elements and the identification of the same elements at every point. For
each worker count a LocalCluster of that many single-thread worker processes is started, each
worker opens the map and loads the line files once (not timed), then passes of analyse_map into
fresh result files are timed (--repeat, 3 by default) and the fastest counts, as for orvessa-cli map:
a machine shared with others slows some passes by a third.
"""

import argparse
import json
import pathlib
import subprocess
import tempfile
import time

from distributed import Client, LocalCluster

from orvessa import map as dask_map

ELEMENTS = "Fe,Cr,Ni,Cu,Mn,Mo,Si"
KINDS = {"line maps": {}, "identification": {"identify": True}}


def _open_on_worker(path, key):
    dask_map._worker_map(path, key)


def dask_rate(path, folder, workers, rows_per_task, repeat, options):
    cluster = LocalCluster(n_workers=workers, threads_per_worker=1, processes=True, host="127.0.0.1",
                           dashboard_address=None)
    try:
        with Client(cluster) as client:
            client.run(_open_on_worker, str(path), json.dumps(options, sort_keys=True))
            rates = []
            for attempt in range(repeat):
                out = folder / f"dask-{workers}-{len(options)}-{attempt}.h5"
                _, _, spectra, _, seconds = dask_map.analyse_map(path, out, client, rows_per_task, **options)
                rates.append(spectra / seconds)
            return max(rates)
    finally:
        cluster.close()


def cli_rate(build, path, folder, jobs, settings, identify, repeat):
    rates = []
    for attempt in range(repeat):
        out = folder / f"cli-{jobs}-{identify}-{attempt}.h5"
        began = time.perf_counter()
        subprocess.run([str(build / "bin" / "orvessa-cli"), "map", "-j", str(jobs), "--settings", settings,
                        "--elements", ELEMENTS, *(["--identify"] if identify else []), "--out", str(out), str(path)],
                       stdout=subprocess.DEVNULL, check=True)
        rates.append(7500 / (time.perf_counter() - began))
    return max(rates)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build", type=pathlib.Path)
    parser.add_argument("--workers", default="1,2")
    parser.add_argument("--rows-per-task", type=int)
    parser.add_argument("--repeat", type=int, default=3)
    args = parser.parse_args()
    path = (args.build / "examples" / "maps" / "steel-map.h5").resolve()
    with tempfile.TemporaryDirectory() as name:
        folder = pathlib.Path(name)
        settings = folder / "empty.ini"
        settings.write_text("")
        for kind, extra in KINDS.items():
            options = dict(settings=str(settings), elements=ELEMENTS, **extra)
            rates = {}
            for workers in (int(w) for w in args.workers.split(",")):
                rates[workers] = dask_rate(path, folder, workers, args.rows_per_task, args.repeat, options)
                cli = cli_rate(args.build, path, folder, workers, str(settings), "identify" in extra, args.repeat)
                speed_up = rates[workers] / rates[min(rates)]
                print(f"{kind:15} {workers} workers: orvessa.map {rates[workers]:8.0f} spectra/s (x{speed_up:.2f}), "
                      f"orvessa-cli map -j {workers} {cli:8.0f} spectra/s", flush=True)


if __name__ == "__main__":
    main()
