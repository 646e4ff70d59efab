"""Maps from Python against orvessa-cli map: the module's maps and result file, and the Dask
path's on a local cluster of two workers (also going on with a half-done result file), hold the
command line's values."""

import os
import pathlib
import shutil
import subprocess
import sys

import numpy
import pytest

import orvessa
from orvessa import _orvessa
from orvessa import map as dask_map

BIN = pathlib.Path(os.environ["ORVESSA_BIN_DIR"])
EXAMPLES = pathlib.Path(os.environ["ORVESSA_EXAMPLES_DIR"])
STEEL = EXAMPLES / "maps" / "steel-map.h5"
TIMEOUT = 600

# (map, Map's options, orvessa-cli map's options): line maps with ratios, lines asked for, and the
# identification at every point of a small folder map.
CASES = [
    ("steel", {"elements": "Fe,Cr,Ni,Cu,Mn", "standard": "Fe"}, ["--elements", "Fe,Cr,Ni,Cu,Mn", "--standard", "Fe"]),
    ("steel", {"lines": "Fe:404.58,Ni:341.48,Cu:324.75,396.15"}, ["--lines", "Fe:404.58,Ni:341.48,Cu:324.75,396.15"]),
    ("points", {"identify": True, "elements": "Fe,Ni,Cu"}, ["--identify", "--elements", "Fe,Ni,Cu"]),
]


@pytest.fixture(scope="module")
def work(tmp_path_factory):
    """An empty settings file, a folder map of 6 x 3 of the example's points, and the command
    line's result file of every case."""
    folder = tmp_path_factory.mktemp("maps")
    settings = folder / "empty.ini"
    settings.write_text("")
    points = folder / "points"
    points.mkdir()
    for x in range(6):
        for y in range(3):
            name = f"point_x{x:03d}_y{y:03d}.txt"
            shutil.copy(EXAMPLES / "maps" / "steel-points" / name, points / name)
    maps = {"steel": str(STEEL), "points": str(points)}
    expected = []
    for n, (name, _, options) in enumerate(CASES):
        out = folder / f"cli{n}.h5"
        run = subprocess.run([str(BIN / "orvessa-cli"), "map", "--settings", str(settings), "--out", str(out), "-j",
                              "2", *options, maps[name]], capture_output=True, text=True, timeout=TIMEOUT)
        assert run.returncode == 0, run.stderr
        expected.append(read(out))
    return folder, str(settings), maps, expected


def read(path):
    return _orvessa.read_map_results(os.fsencode(path))


def assert_same_file(results, expected):
    assert results["description"] == expected["description"]
    assert results["quantities"] == expected["quantities"]
    assert all(results["rows_done"])
    for got, want in zip(results["values"], expected["values"], strict=True):
        numpy.testing.assert_array_equal(got, want)  # NaN where the other has NaN
    numpy.testing.assert_array_equal(results["mask"], expected["mask"])
    assert sorted(results["damaged"]) == sorted(expected["damaged"])


@pytest.mark.parametrize("case", range(len(CASES)))
def test_the_modules_maps_and_file_are_the_command_lines(work, case):
    folder, settings, maps, expected = work
    name, options, _ = CASES[case]
    want = expected[case]
    m = orvessa.Map(maps[name], settings=settings, **options)
    assert (m.rows, m.columns) == (want["rows"], want["columns"])
    assert [q.path for q in m.quantities] == [q["path"] for q in want["quantities"]]
    values = m.analyse(jobs=2)
    assert list(values) == [q["label"] for q in want["quantities"]]
    for q, array in zip(want["quantities"], want["values"]):
        assert values[q["label"]].dtype == numpy.float32
        numpy.testing.assert_array_equal(values[q["label"]], array)
    assert sorted(f"x={c} y={r}: {why}" for r, c, why in values.damaged) == sorted(want["damaged"])
    out = folder / f"module{case}.h5"
    summary = m.write(out, jobs=2)
    assert summary["spectra"] == m.rows * m.columns
    assert_same_file(read(out), want)
    # A second write finds every row done.
    assert m.write(out)["rows_skipped"] == m.rows


@pytest.mark.parametrize("done,rows_per_task,blocks", [
    ([False] * 5, 2, [(0, 2), (2, 4), (4, 5)]),
    ([True, False, False, True, False], 4, [(1, 3), (4, 5)]),
    ([False, False, False, True, True, False, False], 3, [(0, 3), (5, 7)]),
    ([True] * 3, 1, []),
])
def test_blocks_cover_the_rows_not_done(done, rows_per_task, blocks):
    assert dask_map.blocks(done, rows_per_task) == blocks


@pytest.fixture(scope="module")
def client():
    from distributed import Client, LocalCluster
    cluster = LocalCluster(n_workers=2, threads_per_worker=1, processes=True, host="127.0.0.1", dashboard_address=None)
    with Client(cluster) as c:
        yield c
    cluster.close()


@pytest.mark.parametrize("case,rows_per_task", [(0, 7), (2, 1)])
def test_blocks_on_two_workers_write_the_command_lines_file(work, client, case, rows_per_task):
    folder, settings, maps, expected = work
    name, options, _ = CASES[case]
    out = folder / f"dask{case}.h5"
    shown = []
    local, skipped, spectra, _, _ = dask_map.analyse_map(maps[name], out, client, rows_per_task,
                                                         lambda done, rows, _: shown.append(done), settings=settings,
                                                         **options)
    assert skipped == 0 and spectra == local.rows * local.columns
    assert sorted(shown) == shown and shown[-1] == local.rows
    assert_same_file(read(out), expected[case])


def test_the_command_goes_on_with_a_half_done_file(work):
    folder, settings, maps, expected = work
    _, options, cli_options = CASES[0]
    out = folder / "resumed.h5"
    # Rows 0-36 and 50-54 done, as a stopped run leaves them.
    m = orvessa.Map(maps["steel"], settings=settings, **options)
    result = _orvessa.MapResultFile(os.fsencode(out), m._core)
    for first, end in [(0, 37), (50, 55)]:
        block = m._core.analyse(first, end, 1)
        result.write_rows(first, block["values"], block["damage"])
    result.close()
    run = subprocess.run([sys.executable, "-m", "orvessa.map", "--workers", "2", "--rows-per-task", "8", "--settings",
                          settings, "--out", str(out), *cli_options, maps["steel"]],
                         capture_output=True, text=True, timeout=TIMEOUT)
    assert run.returncode == 0, run.stderr
    assert f"going on with {out}: 42 of 75 rows were done" in run.stderr
    assert "100 x 75 points, 3300 analysed in" in run.stdout and ", 42 rows done before; 0 damaged" in run.stdout
    assert f"Results: {out} (10 maps)" in run.stdout
    assert_same_file(read(out), expected[0])


@pytest.mark.parametrize("args,status,message", [
    (["--lines", "Ni:341.48", "--identify"], 2, "not allowed with argument --lines"),
    (["--lines", "Ni:9999"], 2, "the line Ni 9999 (9999 nm) and its continuum do not fit"),
    (["--standard", "Xx"], 2, "the internal standard Xx has no line"),
    (["--rows-per-task", "0"], 2, "--rows-per-task needs a number of rows of at least 1"),
    (["--raster", "40x30"], 2, "a raster is for a SIF series"),
    (["--elements", "Fe,Xx"], 2, "unknown element symbol 'Xx'"),
    (["--elements", "Fe,Ni", "--out", "{other}"], 1, "{other}"),  # a result file of other quantities
])
def test_refusals_come_before_any_cluster(work, args, status, message):
    folder, settings, maps, _ = work
    other = str(folder / "cli1.h5")
    args = [a.replace("{other}", other) for a in args]
    run = subprocess.run([sys.executable, "-m", "orvessa.map", "--settings", settings, *args, maps["steel"]],
                         capture_output=True, text=True, timeout=TIMEOUT)
    assert run.returncode == status and message.replace("{other}", other) in run.stderr, run.stderr
    assert "Traceback" not in run.stderr


def test_a_raster_given_opens_a_sif_series():
    sif = EXAMPLES / "maps" / "zoned-grain-raster.sif"
    m = orvessa.Map(sif, raster="40x30", elements="Fe,Mg")
    assert (m.columns, m.rows) == (40, 30)
    with pytest.raises(RuntimeError, match="more than the 10 x 10 points"):
        orvessa.Map(sif, raster="10x10")
    with pytest.raises(ValueError, match="is not columns x rows"):
        orvessa.Map(sif, raster="40by30")
