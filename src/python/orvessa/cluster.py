"""What the Dask command lines (python3 -m orvessa.batch, python3 -m orvessa.map) share: the
options every analysis takes, checked before any worker sees them, and the cluster they run on."""

import os

from orvessa import _orvessa

# How long a scheduler may take to answer the first time.
CONNECT_SECONDS = 15


def add_cluster_arguments(parser):
    parser.add_argument("--scheduler", metavar="ADDRESS",
                        help="the scheduler of a running cluster, e.g. tcp://10.0.0.5:8786 (default: start a local "
                             "cluster)")
    parser.add_argument("--workers", metavar="N", type=int,
                        help="worker processes of the local cluster (default: one per core)")


def analysis_options(args):
    """The settings, line files, workers and elements of the command line, checked; the paths made
    absolute, so that workers started in other folders find them."""
    if args.settings is not None and not os.path.isfile(args.settings):
        raise ValueError(f"settings file {args.settings} not found")
    if args.line_db is not None and not os.path.isdir(args.line_db):
        raise ValueError(f"line-file folder {args.line_db} not found")
    if args.workers is not None and args.workers < 1:
        raise ValueError(f"--workers needs a number of workers of at least 1, not '{args.workers}'")
    options = dict(settings=None if args.settings is None else os.path.abspath(args.settings),
                   line_db=None if args.line_db is None else os.path.abspath(args.line_db))
    if args.elements is not None:
        options["elements"] = [s.strip() for s in args.elements.split(",") if s.strip()]
        _orvessa.check_element_symbols(options["elements"])
    if args.quantify:
        options["quantify"] = "on"
    response = getattr(args, "response", None)
    if response is not None:
        if not os.path.isfile(response):
            raise ValueError(f"response file {response} not found")
        options["response"] = os.path.abspath(response)
    return options


def open_client(args):
    """A client of the scheduler given, else of a local cluster of --workers processes."""
    from distributed import Client, LocalCluster
    if args.scheduler:
        return Client(args.scheduler, timeout=CONNECT_SECONDS)
    cluster = LocalCluster(n_workers=args.workers or os.cpu_count() or 1, threads_per_worker=1, processes=True,
                           host="127.0.0.1", dashboard_address=None)
    return Client(cluster)


def close_client(client, args):
    """Closes the client, and the local cluster when this run started it."""
    cluster = client.cluster
    client.close()
    if cluster is not None and not args.scheduler:
        cluster.close()
