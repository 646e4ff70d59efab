"""Batch analysis on a Dask distributed cluster:

    python3 -m orvessa.batch [--scheduler ADDRESS] [--settings FILE] [--elements LIST] [--black-mass]
                             [--literal] [--task-seconds S] [--csv] FILES...

The options mean what orvessa-cli's do. The files are spread over the cluster's workers, each
worker process loading the line files once; the results come back in the order of the files, as
JSON Lines exactly as orvessa-cli --json writes them, or with --csv as a results table (one row per
file and element). A file that cannot be analysed gives its error record and the run goes on; the
exit status is then 1. A file that a stopped or cut-off worker holds is handed to the other workers
after --task-seconds. Without --scheduler a local cluster is started on this machine. The files
and the settings file must be readable by the workers under the names given.
"""

import argparse
import csv
import os
import queue
import sys
import time
import uuid
import warnings

import orvessa
from orvessa import _orvessa, cluster


_memory_kept = False


def _analyse_file(file, options, table):
    """Runs on a worker: the file's JSON line, its messages, its error (None when analysed), the
    start-up messages of the worker's analyser, for a table its rows, and the seconds it took."""
    global _memory_kept
    started = time.monotonic()
    if not _memory_kept:
        # A worker analyses one file after another, as orvessa-cli does: keep its freed memory too.
        _orvessa.keep_freed_memory()
        _memory_kept = True
    analyser = orvessa.analyser(**options)
    if not table:
        return (*analyser.open_line(file), analyser.startup_messages, None, time.monotonic() - started)
    outcome = analyser._core.open(orvessa._checked_name(file))  # the record as Python objects, for the table
    return (outcome["json_line"], outcome["messages"], outcome["error"], analyser.startup_messages,
            orvessa.results_table(outcome["record"]), time.monotonic() - started)


# A file not analysed this long after it was handed to the cluster goes to another worker (its
# worker may be stopped or cut off, which the scheduler notices only after minutes); after as long
# again it gets an error record. Slow files stretch it: see _Deadline.
TASK_SECONDS = 60.0


class _Deadline:
    """How long a file may take on the cluster: TASK_SECONDS, or longer when the files are slow (a
    file may wait behind the others handed to its worker, `ahead` per thread at most)."""

    def __init__(self, seconds, ahead, threads):
        self.seconds = seconds
        self.queued = max(1, ahead // max(1, threads))
        self.longest = 0.0  # the longest a file took on a worker so far

    def add_duration(self, seconds):
        self.longest = max(self.longest, seconds)

    def __call__(self):
        return max(self.seconds, 2 * self.queued * self.longest)


def analyse_files(files, client, table=False, ahead=None, task_seconds=TASK_SECONDS, **options):
    """Analyses the files on the workers of a distributed Client and yields, in the order of the
    files, (file, json_line, messages, error, startup_messages, rows): what _analyse_file returns
    but its time.
    `options` are those of orvessa.Analyser. At most `ahead` files are on the cluster or waiting
    to be written at once (default: 16 per worker thread), so a long list needs little memory.
    A file that no worker has finished after the deadline (task_seconds at least) is handed to
    the other workers as well, and the first result counts; one not finished after a second
    deadline, or one the cluster gave up on (its workers died too often), gives an error record."""
    files = list(files)
    if not files:
        return
    threads = sum(client.nthreads().values())
    if ahead is None:
        ahead = max(16, 16 * threads)
    deadline = _Deadline(task_seconds, ahead, threads)
    run = uuid.uuid4().hex
    arrived = queue.Queue()  # futures as they finish, from the client's thread
    attempts = {}  # future key -> (index, future, time handed over, attempt)
    finished = {}  # index -> result, until every file before it is written
    keys_of = {}  # index -> keys of its attempts on the cluster
    next_file = 0
    written = 0  # the files before it are written; those from it to next_file are out

    def submit(index, attempt=0, avoid=()):
        restrict = {}
        if avoid:
            others = [w for w in client.scheduler_info()["workers"] if w not in avoid]
            if others:
                restrict = dict(workers=others, allow_other_workers=False)
        future = client.submit(_analyse_file, files[index], options, table, key=f"orvessa-{run}-{index}-{attempt}",
                               pure=False, **restrict)
        attempts[future.key] = (index, future, time.monotonic(), attempt)
        keys_of.setdefault(index, []).append(future.key)
        future.add_done_callback(arrived.put)

    def error_record(index, message):
        rows = orvessa.results_table({"file": files[index], "error": message}) if table else None
        return (_orvessa.json_error_line(files[index], message), [], message, [], rows)

    def settle(index, result, seconds=0.0):
        finished[index] = result
        deadline.add_duration(seconds)
        for key in keys_of.pop(index, []):
            entry = attempts.pop(key, None)
            if entry is not None:
                entry[1].cancel()

    def fill():
        nonlocal next_file
        while next_file < len(files) and next_file - written < ahead:
            submit(next_file)
            next_file += 1

    def overdue():
        now = time.monotonic()
        limit = deadline()
        late = [(key, entry) for key, entry in attempts.items() if now - entry[2] > limit]
        if not late:
            return
        processing = client.processing()
        for key, (index, future, _, attempt) in late:
            if key not in attempts:  # settled meanwhile
                continue
            if attempt == 0 and not any(a[0] == index and a[3] > 0 for a in attempts.values()):
                # Keep the first attempt: its worker may yet answer; the first result counts.
                attempts[key] = (index, future, float("inf"), attempt)
                submit(index, 1, avoid=[w for w, keys in processing.items() if key in keys])
            elif attempt > 0:
                settle(index, error_record(index, f"no worker finished the file within {limit:.0f} s, on two workers"))

    fill()
    for index, file in enumerate(files):
        while index not in finished:
            waits = [entry[2] for entry in attempts.values()]
            now = time.monotonic()
            timeout = max(0.1, min(waits) + deadline() - now) if waits else 0.1
            try:
                future = arrived.get(timeout=min(timeout, 5.0))
            except queue.Empty:
                overdue()
                fill()
                continue
            entry = attempts.get(future.key)
            if entry is None:
                future.release()
                continue  # cancelled, or another attempt answered first: every file gives one result
            done = entry[0]
            try:
                *result, seconds = future.result()
                settle(done, tuple(result), seconds)
            except Exception as e:  # the cluster lost the task; the run goes on
                settle(done, error_record(done, f"the cluster could not analyse the file: {e}"))
            future.release()
            fill()
        written = index + 1
        yield (file, *finished.pop(index))


class _Progress:
    """How far the run is, on standard error: one updated line on a terminal, else a line now and
    then."""

    def __init__(self, total, stream):
        self.total = total
        self.stream = stream
        self.terminal = stream.isatty()
        self.every = max(1, total // 20)

    def show(self, done):
        if self.terminal:
            self.stream.write(f"\r\033[K[{done}/{self.total}] ")
        elif done % self.every == 0 or done == self.total:
            self.stream.write(f"[{done}/{self.total}]\n")
        self.stream.flush()

    def clear(self):
        if self.terminal:
            self.stream.write("\r\033[K")
            self.stream.flush()


def _parser():
    parser = argparse.ArgumentParser(
        prog="python3 -m orvessa.batch",
        description="Analyses LIBS spectrum files on a Dask distributed cluster and writes one JSON object per "
                    "file (JSON Lines), exactly as orvessa-cli --json does, in the order of the files.",
        epilog="The files and the settings file must be readable by the workers under the names given. The exit "
               "status is 0 when every file was analysed, 1 when a file could not be, 2 on a usage error.")
    cluster.add_cluster_arguments(parser)
    parser.add_argument("--settings", metavar="FILE",
                        help="read the settings from FILE instead of the application's settings file")
    parser.add_argument("--elements", metavar="LIST",
                        help="enable exactly these elements, e.g. Fe,Ni,Cu (\"\" enables none; default: the "
                             "settings file's element states)")
    parser.add_argument("--black-mass", action="store_true",
                        help="analyse in black-mass mode (battery roles and cathode chemistry)")
    parser.add_argument("--literal", action="store_true",
                        help="the literal verdicts: every element tested on its own")
    parser.add_argument("--quantify", action="store_true",
                        help="also quantify the detected elements without standards (the JSON's \"quantification\")")
    parser.add_argument("--response", metavar="FILE",
                        help="divide each spectrum by the spectrometer's sensitivity in FILE (two columns: nm, "
                             "sensitivity) before quantifying it, as orvessa-cli --response")
    parser.add_argument("--line-db", metavar="DIR", help="read the line files from DIR")
    parser.add_argument("--task-seconds", metavar="S", type=float, default=TASK_SECONDS,
                        help="hand a file that no worker has finished after S seconds (default %(default)g, longer "
                             "for slow files) to the other workers too; after as long again it gets an error record")
    parser.add_argument("--csv", action="store_true",
                        help="write a results table (CSV, one row per file and element) instead of JSON Lines")
    parser.add_argument("files", nargs="+", metavar="FILES")
    return parser


def _options(args):
    """The Analyser options of the command line, checked here before any worker sees them."""
    options = cluster.analysis_options(args)
    if not args.task_seconds > 0:
        raise ValueError(f"--task-seconds needs a number of seconds above 0, not '{args.task_seconds:g}'")
    options.setdefault("elements", None)
    options.update(black_mass=args.black_mass, literal=args.literal)
    return options


def _import_orvessa():
    import orvessa  # noqa: F401 (a worker that cannot would fail every file)


# How long a worker may take to answer the check of the module.
WORKER_ANSWER_SECONDS = 5


def run(args, out=sys.stdout, err=sys.stderr):
    """The batch of parsed arguments; returns the exit status."""
    try:
        options = _options(args)
    except ValueError as e:
        err.write(f"orvessa.batch: {e}\nRun python3 -m orvessa.batch --help for the options.\n")
        return 2
    try:
        # The line files and the settings, checked here as every worker would: before any cluster.
        with warnings.catch_warnings():
            warnings.simplefilter("ignore")
            orvessa.analyser(**options)
    except ValueError as e:
        err.write(f"orvessa.batch: {e}\nRun python3 -m orvessa.batch --help for the options.\n")
        return 2
    except RuntimeError as e:
        err.write(f"orvessa.batch: {e}\n")
        return 1
    try:
        client = cluster.open_client(args)
    except (OSError, TimeoutError) as e:
        err.write(f"orvessa.batch: no scheduler answers at {args.scheduler}: {e}\n")
        return 1
    progress = _Progress(len(args.files), err)
    written = 0
    try:
        # A worker that cannot import the module would fail every file; one that does not answer
        # (stopped, cut off) is left to the tasks' deadlines.
        import dask
        with dask.config.set({"distributed.comm.timeouts.connect": f"{WORKER_ANSWER_SECONDS}s"}):
            outcomes = client.run(_import_orvessa, on_error="return")
        for worker, outcome in outcomes.items():
            if isinstance(outcome, ImportError):
                err.write(f"orvessa.batch: a worker cannot import the module orvessa: {outcome}\n")
                return 1
            if isinstance(outcome, Exception):
                err.write(f"orvessa.batch: the worker at {worker} does not answer ({outcome}); its files go to "
                          "the others\n")
        writer = csv.writer(out, lineterminator="\n") if args.csv else None
        if writer:
            writer.writerow(orvessa.TABLE_COLUMNS)
        failed = False
        for done, (file, line, messages, error, startup, rows) in enumerate(
                analyse_files(args.files, client, table=args.csv, task_seconds=args.task_seconds, **options), start=1):
            progress.clear()
            if done == 1:
                for message in startup:
                    err.write(message + "\n")
            for message in messages:
                err.write(f"{file}: {message}\n")
            if error is not None and (not messages or messages[-1] != error):
                err.write(f"{file}: {error}\n")
            failed = failed or error is not None
            if writer:
                writer.writerows([row[c] for c in orvessa.TABLE_COLUMNS] for row in rows)
            else:
                out.write(line)
            out.flush()
            written = done
            progress.show(done)
        progress.clear()
        return 1 if failed else 0
    except OSError as e:
        # A full disk or a closed output: the results are not all written, and the run says so.
        progress.clear()
        err.write(f"orvessa.batch: the output could not be written ({e}); {written} of {len(args.files)} files "
                  "were written\n")
        return 1
    except Exception as e:  # the cluster's own failures: a lost scheduler, a task that cannot run
        progress.clear()
        err.write(f"orvessa.batch: the cluster failed ({type(e).__name__}: {e}); {written} of {len(args.files)} "
                  "files were written\n")
        return 1
    finally:
        cluster.close_client(client, args)


def main(argv=None):
    # File names that are not UTF-8 are written back as the bytes they are.
    for stream in (sys.stdout, sys.stderr):
        if hasattr(stream, "reconfigure"):
            stream.reconfigure(errors="surrogateescape")
    return run(_parser().parse_args(argv))


if __name__ == "__main__":
    sys.exit(main())
