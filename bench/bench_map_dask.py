"""Throughput of python3 -m orvessa.map's Dask path on a local cluster, in spectra per second, beside
orvessa-cli map -j on the same map. Run by hand, never as a test:

    PYTHONPATH=build/python python3 bench/bench_map_dask.py build [--workers 1,2] [--rows-per-task K]

The map is the steel example (100 x 75 points, build/examples/maps/steel-map.h5), analysed twice:
the line maps of seven elements and the identification of the same elements at every point. For
each worker count a LocalCluster of that many single-thread worker processes is started, each
worker opens the map and loads the line files once (not timed). Then passes of analyse_map into
fresh result files are timed (--repeat, 3 by default), the worker counts in turn, and beside each
one orvessa-cli map with as many threads: the medians are printed, and the speed-up as the median
of the pass-by-pass ratios, since a machine shared with others drifts in speed by a third.
"""

import argparse
import json
import pathlib
import statistics
import subprocess
import tempfile
import time

from distributed import Client, LocalCluster

from orvessa import map as dask_map

ELEMENTS = "Fe,Cr,Ni,Cu,Mn,Mo,Si"
KINDS = {"line maps": {}, "identification": {"identify": True}}


def _open_on_worker(path, key):
    dask_map._worker_map(path, key)


def dask_pass(client, path, out, rows_per_task, options):
    _, _, spectra, _, seconds = dask_map.analyse_map(path, out, client, rows_per_task, **options)
    return spectra / seconds


def cli_pass(build, path, out, jobs, settings, identify):
    began = time.perf_counter()
    subprocess.run([str(build / "bin" / "orvessa-cli"), "map", "-j", str(jobs), "--settings", settings,
                    "--elements", ELEMENTS, *(["--identify"] if identify else []), "--out", str(out), str(path)],
                   stdout=subprocess.DEVNULL, check=True)
    return 7500 / (time.perf_counter() - began)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build", type=pathlib.Path)
    parser.add_argument("--workers", default="1,2")
    parser.add_argument("--rows-per-task", type=int)
    parser.add_argument("--repeat", type=int, default=3)
    args = parser.parse_args()
    path = (args.build / "examples" / "maps" / "steel-map.h5").resolve()
    counts = [int(w) for w in args.workers.split(",")]
    with tempfile.TemporaryDirectory() as name:
        folder = pathlib.Path(name)
        settings = folder / "empty.ini"
        settings.write_text("")
        clusters = {w: LocalCluster(n_workers=w, threads_per_worker=1, processes=True, host="127.0.0.1",
                                    dashboard_address=None) for w in counts}
        clients = {w: Client(cluster) for w, cluster in clusters.items()}
        try:
            for kind, extra in KINDS.items():
                options = dict(settings=str(settings), elements=ELEMENTS, **extra)
                for client in clients.values():
                    client.run(_open_on_worker, str(path), json.dumps(options, sort_keys=True))
                # Every worker count in turn, pass after pass: a drift of the machine's speed then
                # touches each count alike, and the ratios are taken pass by pass.
                dask = {w: [] for w in counts}
                cli = {w: [] for w in counts}
                for attempt in range(args.repeat):
                    for w in counts:
                        out = folder / f"{kind[0]}-{w}-{attempt}"
                        dask[w].append(dask_pass(clients[w], path, out.with_suffix(".dask.h5"), args.rows_per_task,
                                                 options))
                        cli[w].append(cli_pass(args.build, path, out.with_suffix(".cli.h5"), w, str(settings),
                                               "identify" in extra))
                base = counts[0]
                for w in counts:
                    ratio = statistics.median(r / b for r, b in zip(dask[w], dask[base]))
                    cli_ratio = statistics.median(r / b for r, b in zip(cli[w], cli[base]))
                    print(f"{kind:15} {w} workers: orvessa.map {statistics.median(dask[w]):8.0f} spectra/s "
                          f"(x{ratio:.2f}), orvessa-cli map -j {w} {statistics.median(cli[w]):8.0f} spectra/s "
                          f"(x{cli_ratio:.2f})", flush=True)
        finally:
            for client in clients.values():
                client.close()
            for cluster in clusters.values():
                cluster.close()


if __name__ == "__main__":
    main()
