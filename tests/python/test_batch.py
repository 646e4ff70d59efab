"""python3 -m orvessa.batch on a Dask cluster of this machine (a scheduler and two workers on
127.0.0.1, started and stopped here) against orvessa-cli --json on the same files: a few hundred
example, real and broken files, and a worker killed in the middle of a run."""

import json
import os
import pathlib
import shutil
import signal
import subprocess
import sys
import tempfile
import time

import pytest

import orvessa

BIN = pathlib.Path(os.environ["ORVESSA_BIN_DIR"])
EXAMPLES = pathlib.Path(os.environ["ORVESSA_EXAMPLES_DIR"])
TESTDATA = pathlib.Path(os.environ["ORVESSA_SHARED_DIR"]) / "testdata"
# Every wait of this test ends; a cluster that does not answer in time fails it.
TIMEOUT = 300


def make_files(folder):
    """About 260 files: copies of the example spectra, the real instrument files in place and files
    that cannot be analysed."""
    files = []
    for n in range(75):
        for pair in ("steel", "blackmass"):
            for side in (1, 2):
                shutil.copy(EXAMPLES / f"{pair}_spectrometer_{side}.txt", folder / f"{pair}{n}_spectrometer_{side}.txt")
            files.append(folder / f"{pair}{n}_spectrometer_{1 + n % 2}.txt")
        shutil.copy(EXAMPLES / "brass.csv", folder / f"brass{n}.csv")
        files.append(folder / f"brass{n}.csv")
    files += sorted(p for p in TESTDATA.rglob("*") if p.suffix in (".asc", ".sif", ".spa", ".csv"))
    (folder / "binary_spectrometer_1.txt").write_bytes(bytes(range(256)) * 8)
    (folder / "one_row.csv").write_text("500.0,1.0\n")
    (folder / "empty.asc").write_text("")
    (folder / "cut.sif").write_bytes((TESTDATA / "sif" / "sifreader_test_spectrum.sif").read_bytes()[:300])
    files += [folder / "binary_spectrometer_1.txt", folder / "one_row.csv", folder / "empty.asc", folder / "cut.sif",
              folder / "no_such_file.csv"]
    return [str(f) for f in files]


def start(*args):
    return subprocess.Popen([sys.executable, *args], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                            start_new_session=True)


def stop(process):
    if process.poll() is None:
        os.killpg(process.pid, signal.SIGTERM)
        try:
            process.wait(timeout=30)
        except subprocess.TimeoutExpired:
            os.killpg(process.pid, signal.SIGKILL)
            process.wait(timeout=30)


class Cluster:
    """A scheduler and workers on the loopback address, each worker one process of one thread."""

    def __init__(self, folder):
        self.file = folder / "scheduler.json"
        self.scheduler = start("-m", "distributed.cli.dask_scheduler", "--host", "127.0.0.1", "--port", "0",
                               "--no-dashboard", "--scheduler-file", str(self.file))
        self.workers = []
        deadline = time.monotonic() + TIMEOUT
        while not self.file.exists() and time.monotonic() < deadline:
            time.sleep(0.2)
        self.address = json.loads(self.file.read_text())["address"]

    def add_worker(self):
        worker = start("-m", "distributed.cli.dask_worker", "--scheduler-file", str(self.file), "--host", "127.0.0.1",
                       "--nthreads", "1", "--no-nanny", "--no-dashboard")
        self.workers.append(worker)
        return worker

    def wait_for_workers(self, count):
        from distributed import Client
        with Client(self.address, timeout=TIMEOUT) as client:
            client.wait_for_workers(count, timeout=TIMEOUT)

    def close(self):
        for process in [*self.workers, self.scheduler]:
            stop(process)


@pytest.fixture(scope="module")
def work():
    folder = pathlib.Path(tempfile.mkdtemp(prefix="orvessa-batch-"))
    settings = folder / "empty.ini"
    settings.write_text("")
    files = make_files(folder)
    cluster = Cluster(folder)
    try:
        cluster.add_worker()
        cluster.add_worker()
        expected = cli(files, "--settings", str(settings))
        cluster.wait_for_workers(2)
        yield folder, str(settings), files, cluster, expected
    finally:
        cluster.close()
        shutil.rmtree(folder, ignore_errors=True)


def cli(files, *options):
    return subprocess.run([str(BIN / "orvessa-cli"), "--json", "-j", "2", *options, *files], capture_output=True,
                          timeout=TIMEOUT)


def batch(*args):
    return subprocess.run([sys.executable, "-m", "orvessa.batch", *args], capture_output=True, timeout=TIMEOUT)


def test_a_cluster_writes_what_the_command_line_writes(work):
    folder, settings, files, cluster, expected = work
    assert len(files) > 200
    run = batch("--scheduler", cluster.address, "--settings", settings, *files)
    assert run.stdout == expected.stdout
    assert run.returncode == expected.returncode == 1  # the broken files
    errors = run.stderr.decode()
    assert f"[{len(files)}/{len(files)}]" in errors
    assert f"{folder}/one_row.csv: No spectrum found in one_row.csv" in errors


def test_the_table_has_a_row_per_file_and_element(work):
    _, settings, files, cluster, _ = work
    files = files[:6] + files[-5:]
    options = ["--settings", settings, "--elements", "Fe,Cu,Zn,Li", "--black-mass", "--literal"]
    records = [json.loads(line) for line in cli(files, *options).stdout.splitlines()]
    run = batch("--scheduler", cluster.address, "--csv", *options, *files)
    import csv
    import io
    rows = list(csv.reader(io.StringIO(run.stdout.decode())))
    assert rows[0] == orvessa.TABLE_COLUMNS
    expected = [orvessa.results_table(r) for r in records]
    expected = [["" if v is None else str(v) for v in row.values()] for table in expected for row in table]
    assert rows[1:] == expected
    assert sum(1 for row in rows if row[0] == files[0]) == 4


def test_a_worker_killed_in_the_middle_still_gives_every_result_once(work):
    folder, settings, files, cluster, expected = work
    doomed = cluster.add_worker()
    cluster.wait_for_workers(3)
    output = folder / "killed.jsonl"
    with open(output, "wb") as out:
        run = subprocess.Popen([sys.executable, "-m", "orvessa.batch", "--scheduler", cluster.address, "--settings",
                                settings, *files], stdout=out, stderr=subprocess.PIPE)
        # The progress lines tell how far the run is: the worker dies at about a fifth.
        for line in run.stderr:
            if line.startswith(b"[") and int(line[1:line.index(b"/")]) >= len(files) // 5:
                break
        doomed.kill()
        doomed.wait(timeout=TIMEOUT)
        run.communicate(timeout=TIMEOUT)
    assert output.read_bytes() == expected.stdout
    assert run.returncode == 1


def test_a_stopped_worker_does_not_stall_the_run(work):
    folder, settings, files, cluster, expected = work
    files = files[:40]
    expected = cli(files, "--settings", settings)
    stopped = cluster.add_worker()
    cluster.wait_for_workers(3)
    try:
        stopped.send_signal(signal.SIGSTOP)
        # Without a deadline the run waits until the scheduler gives the worker up, minutes later.
        run = subprocess.run([sys.executable, "-m", "orvessa.batch", "--scheduler", cluster.address, "--settings",
                              settings, "--task-seconds", "3", *files], capture_output=True, timeout=120)
    finally:
        stopped.kill()
        stopped.wait(timeout=TIMEOUT)
    assert run.stdout == expected.stdout and run.returncode == expected.returncode, run.stderr.decode()


def test_without_a_scheduler_a_local_cluster_runs(work):
    _, settings, files, _, _ = work
    files = files[:4] + files[-3:]
    expected = cli(files, "--settings", settings, "--elements", "Fe,Ni,Cr")
    run = batch("--workers", "2", "--settings", settings, "--elements", "Fe,Ni,Cr", *files)
    assert run.stdout == expected.stdout and run.returncode == 1


def test_quantify_reaches_the_workers(work):
    _, settings, _, cluster, _ = work
    files = [str(EXAMPLES / "plasma" / "steel_spectrometer_1.txt")]
    run = batch("--scheduler", cluster.address, "--settings", settings, "--quantify", *files)
    assert run.returncode == 0, run.stderr.decode()
    assert run.stdout == cli(files, "--settings", settings, "--quantify").stdout
    assert json.loads(run.stdout)["quantification"]["status"] == "quantified"


def test_what_cannot_be_written_or_read_fails_with_its_reason(work, tmp_path):
    _, settings, files, cluster, _ = work
    with open("/dev/full", "w") as full:
        run = subprocess.run([sys.executable, "-m", "orvessa.batch", "--scheduler", cluster.address, "--settings",
                              settings, *files[:3]], stdout=full, stderr=subprocess.PIPE, timeout=TIMEOUT)
    assert run.returncode == 1
    assert "the output could not be written" in run.stderr.decode()
    # A scheduler that is not there is named, without a traceback.
    run = batch("--scheduler", "tcp://127.0.0.1:9", "--settings", settings, files[0])
    assert run.returncode == 1 and "no scheduler answers at tcp://127.0.0.1:9" in run.stderr.decode()
    assert "Traceback" not in run.stderr.decode()
    # A line-file folder without line files stops the batch before any worker analyses a file.
    run = batch("--line-db", str(tmp_path), "--settings", settings, files[0])
    assert run.returncode == 1 and "NO DATABASE FOUND" in run.stderr.decode()


@pytest.mark.parametrize("args,message", [
    (["--elements", "Fe,Xx", "a.txt"], "unknown element symbol 'Xx'"),
    (["--settings", "/nonexistent.ini", "a.txt"], "settings file /nonexistent.ini not found"),
    ([], "the following arguments are required"),
])
def test_usage_errors_stop_before_any_cluster(args, message):
    run = batch(*args)
    assert run.returncode == 2 and message in run.stderr.decode()
