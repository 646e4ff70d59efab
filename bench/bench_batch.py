"""Throughput of orvessa.batch on a Dask cluster of this machine, in files per second, beside
orvessa-cli -j on the same files. Run by hand, never as a test:

    PYTHONPATH=build/python python3 bench/bench_batch.py build [--files 200] [--workers 1,2]

For each worker count it starts a scheduler and that many workers (one process of one thread each)
on 127.0.0.1, analyses the files once to warm the workers up (each loads the line files once),
then times a second pass through the batch's analyse_files, and times orvessa-cli with as many jobs.
"""

import argparse
import json
import pathlib
import shutil
import signal
import subprocess
import sys
import tempfile
import time

from distributed import Client

from orvessa import batch


def make_files(examples, folder, count):
    files = []
    kinds = [("steel", True), ("blackmass", True), ("brass", False)]
    for n in range(count):
        kind, pair = kinds[n % len(kinds)]
        if pair:
            for side in (1, 2):
                shutil.copy(examples / f"{kind}_spectrometer_{side}.txt", folder / f"{kind}{n}_spectrometer_{side}.txt")
            files.append(str(folder / f"{kind}{n}_spectrometer_1.txt"))
        else:
            shutil.copy(examples / "brass.csv", folder / f"brass{n}.csv")
            files.append(str(folder / f"brass{n}.csv"))
    return files


def start(*args):
    return subprocess.Popen([sys.executable, *args], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                            start_new_session=True)


def batch_rate(folder, files, settings, workers):
    scheduler_file = folder / f"scheduler{workers}.json"
    processes = [start("-m", "distributed.cli.dask_scheduler", "--host", "127.0.0.1", "--port", "0",
                       "--no-dashboard", "--scheduler-file", str(scheduler_file))]
    try:
        while True:
            try:
                address = json.loads(scheduler_file.read_text())["address"]
                break
            except (OSError, ValueError):
                time.sleep(0.2)
        for _ in range(workers):
            processes.append(start("-m", "distributed.cli.dask_worker", "--scheduler-file", str(scheduler_file),
                                   "--host", "127.0.0.1", "--nthreads", "1", "--no-nanny", "--no-dashboard"))
        with Client(address, timeout=120) as client:
            client.wait_for_workers(workers, timeout=120)
            for _ in batch.analyse_files(files[:4 * workers], client, settings=settings):
                pass
            began = time.perf_counter()
            for _ in batch.analyse_files(files, client, settings=settings):
                pass
            return len(files) / (time.perf_counter() - began)
    finally:
        for process in reversed(processes):
            process.send_signal(signal.SIGTERM)
            process.wait(timeout=60)


def cli_rate(build, files, settings, jobs):
    began = time.perf_counter()
    subprocess.run([str(build / "bin" / "orvessa-cli"), "--json", "-j", str(jobs), "--settings", settings, *files],
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
    return len(files) / (time.perf_counter() - began)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("build", type=pathlib.Path, help="the build folder (bin/, examples/)")
    parser.add_argument("--files", type=int, default=200)
    parser.add_argument("--workers", default="1,2")
    args = parser.parse_args()
    folder = pathlib.Path(tempfile.mkdtemp(prefix="orvessa-bench-"))
    try:
        settings = str(folder / "empty.ini")
        pathlib.Path(settings).write_text("")
        files = make_files(args.build / "examples", folder, args.files)
        print("workers  batch files/s  orvessa-cli -j files/s")
        for workers in map(int, args.workers.split(",")):
            rate = batch_rate(folder, files, settings, workers)
            print(f"{workers:7d}  {rate:13.1f}  {cli_rate(args.build, files, settings, workers):22.1f}", flush=True)
    finally:
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    main()
