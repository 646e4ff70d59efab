"""The module orvessa against orvessa-cli --json: the example spectra, real instrument files and
arrays give the command line's records byte for byte."""

import concurrent.futures
import json
import os
import pathlib
import re
import shutil
import subprocess
import sys
import tempfile

import numpy
import pytest

import orvessa

BIN = pathlib.Path(os.environ["ORVESSA_BIN_DIR"])
EXAMPLES = pathlib.Path(os.environ["ORVESSA_EXAMPLES_DIR"])
TESTDATA = pathlib.Path(os.environ["ORVESSA_SHARED_DIR"]) / "testdata"


@pytest.fixture(scope="module")
def settings():
    """An empty settings file: the account's settings play no part."""
    with tempfile.TemporaryDirectory() as folder:
        path = pathlib.Path(folder) / "empty.ini"
        path.write_text("")
        yield str(path)


def cli_lines(files, *options):
    run = subprocess.run([str(BIN / "orvessa-cli"), "--json", "-j", "2", *options, *map(str, files)],
                         capture_output=True, text=True, timeout=300)
    lines = run.stdout.splitlines(keepends=True)
    assert len(lines) == len(files), run.stderr
    return lines


def real_files():
    names = ["asc/sifreader_test_spectrum.asc", "sif/sifparser_issue33_measurement.sif", "libs/spektras_celjabinsk-bod01.spa"]
    return [TESTDATA / n for n in names if (TESTDATA / n).exists()]


OPTION_SETS = [
    ({}, []),
    ({"elements": "Fe,Cr,Ni,Mn,Mo,Si,Cu"}, ["--elements", "Fe,Cr,Ni,Mn,Mo,Si,Cu"]),
    ({"black_mass": True, "literal": True}, ["--black-mass", "--literal"]),
]


@pytest.mark.parametrize("module_options,cli_options", OPTION_SETS)
def test_files_give_the_command_lines_records(settings, module_options, cli_options):
    files = [EXAMPLES / "steel_spectrometer_1.txt", EXAMPLES / "blackmass_spectrometer_2.txt",
             EXAMPLES / "brass.csv", *real_files()]
    expected = cli_lines(files, "--settings", settings, *cli_options)
    analyser = orvessa.Analyser(settings=settings, **module_options)
    for file, line in zip(files, expected):
        result = analyser.open(file)
        assert result.json_line == line
        assert result.record == json.loads(line)


def test_quantify_gives_the_command_lines_quantification(settings):
    files = [EXAMPLES / "plasma" / "steel_spectrometer_1.txt", EXAMPLES / "plasma" / "brass_spectrometer_1.txt"]
    expected = cli_lines(files, "--settings", settings, "--quantify")
    analyser = orvessa.Analyser(settings=settings, quantify="on")
    for file, line in zip(files, expected):
        result = analyser.open(file)
        assert result.json_line == line
        assert result.quantification == json.loads(line)["quantification"]
    steel = analyser.open(files[0]).quantification
    assert steel["status"] == "quantified"
    assert steel["composition"][0]["symbol"] == "Fe"
    assert orvessa.open(files[0], settings=settings).quantification is None
    # With the pair's sensitivity, as orvessa-cli --response gives it.
    response = EXAMPLES / "plasma" / "spectrometer_response.txt"
    corrected = orvessa.open(files[0], settings=settings, quantify="on", response=response)
    assert corrected.json_line == cli_lines(files[:1], "--settings", settings, "--quantify", "--response",
                                            response)[0]
    assert corrected.quantification["response_corrected"] is True


def test_results_carry_peaks_signals_and_the_table(settings):
    result = orvessa.open(EXAMPLES / "steel_spectrometer_1.txt", settings=settings)
    record = result.record
    assert result.peaks["wl"].tolist() == [p["wl"] for p in record["peaks"]]
    assert result.peaks["int"].tolist() == [p["int"] for p in record["peaks"]]
    signals = result.signals
    assert len(signals["wl"]) == len(signals["intensity"]) == len(signals["peak_signal"]) > 1000
    grid = record["grid"]
    assert len(signals["grid_wl"]) == len(signals["grid_signal"]) == grid["dim"]
    assert signals["grid_wl"][0] == grid["min"] and signals["grid_wl"][-1] == pytest.approx(grid["max"])
    table = result.table
    assert list(table["symbol"]) == [r["symbol"] for r in record["analysis"]["results"]]
    fe = table.set_index("symbol").loc["Fe"]
    assert fe["status"] == "Detected" and fe["element"] == "Iron"
    # One analyser per set of options and process.
    assert orvessa.analyser(settings=settings) is orvessa.analyser(settings=settings)
    assert repr(result).endswith("608 peaks, detected Fe, Si, Cr, Ni, Cu, Mn, traces Mo>")
    # Below a tenth of the signal, the steel's minor elements are traces, and said so.
    traced = orvessa.open(EXAMPLES / "steel_spectrometer_1.txt", settings=settings, trace_share=10)
    statuses = {r["symbol"]: r["status"] for r in traced.record["analysis"]["results"]}
    assert statuses["Fe"] == "Detected" and statuses["Mn"] == "Trace"
    assert ", traces " in repr(traced) and "Mn" in repr(traced).split(", traces ")[1]


def write_table(path, wavelengths, acquisitions):
    with open(path, "w") as f:
        for i, wl in enumerate(wavelengths):
            f.write(",".join(repr(float(v)) for v in [wl, *(a[i] for a in acquisitions)]) + "\n")


def test_arrays_are_analysed_as_the_table_holding_them(settings, tmp_path):
    data = numpy.loadtxt(EXAMPLES / "brass.csv", delimiter=",", skiprows=1)
    wavelengths, shots = data[:, 0], data[:, 1:].T
    analyser = orvessa.Analyser(settings=settings, elements="Cu,Zn,Pb,Fe,Sn")
    cases = [("one.csv", shots[0]), ("shots.csv", shots), ("scaled.csv", numpy.vstack([shots[1] * 0.5, shots[2]]))]
    for name, intensities in cases:
        path = tmp_path / name
        write_table(path, wavelengths, numpy.atleast_2d(intensities))
        [expected] = cli_lines([path], "--settings", settings, "--elements", "Cu,Zn,Pb,Fe,Sn")
        assert analyser.analyse(wavelengths, intensities, name=path).json_line == expected
    statuses = {r["symbol"]: r["status"] for r in analyser.analyse(list(wavelengths), shots).analysis["results"]}
    assert statuses["Cu"] == statuses["Zn"] == "Detected"
    # Descending wavelengths are reversed with a note, as in a file; more points than a file may
    # hold are refused.
    reversed_ = analyser.analyse(wavelengths[::-1], shots[:, ::-1])
    assert reversed_.messages == ["array: the wavelengths descend; the points were reversed into ascending order"]
    assert reversed_.analysis["results"] == analyser.analyse(wavelengths, shots).analysis["results"]
    with pytest.raises(orvessa.AnalysisError, match="holds more than 2000000 points"):
        analyser.analyse(numpy.linspace(300, 400, 2000001), numpy.ones(2000001))


def test_failures_raise_the_command_lines_messages(settings, tmp_path):
    junk = tmp_path / "junk.csv"
    junk.write_text("no numbers here\n")
    missing = tmp_path / "missing_spectrometer_1.txt"
    expected = [json.loads(line)["error"] for line in cli_lines([junk, missing], "--settings", settings)]
    analyser = orvessa.analyser(settings=settings)
    for file, message in zip([junk, missing], expected):
        with pytest.raises(orvessa.AnalysisError) as raised:
            analyser.open(file)
        assert str(raised.value) == message and raised.value.file == str(file)
    with pytest.raises(orvessa.AnalysisError, match="^No spectrum found in array$"):
        analyser.analyse([500.0], [1.0])


@pytest.mark.parametrize("call,error,message", [
    (lambda s: orvessa.Analyser(settings=s, elements="Fe,fe"), ValueError,
     re.escape("unknown element symbol 'fe' (symbols are matched exactly, e.g. Fe)")),
    (lambda s: orvessa.Analyser(settings=s + ".missing"), FileNotFoundError, "settings file .* not found"),
    (lambda s: orvessa.Analyser(settings=s, line_db="/nonexistent/lines"), FileNotFoundError,
     "line-file folder /nonexistent/lines not found"),
    (lambda s: orvessa.Analyser(settings=s, line_db=tempfile.mkdtemp()), RuntimeError, "^NO DATABASE FOUND"),
    (lambda s: orvessa.Analyser(settings=s, line_sigmaa=0.1), TypeError, "unknown setting 'line_sigmaa'"),
    (lambda s: orvessa.Analyser(settings=s, response="/nonexistent/lamp.txt"), FileNotFoundError,
     "response file /nonexistent/lamp.txt not found"),
    (lambda s: orvessa.Analyser(settings=s, spectrum_dim=2.5), ValueError, "SpectrumDim = 2.5 is not a whole number"),
    (lambda s: orvessa.Analyser(settings=s, line_sigma="wide"), ValueError, "LineSigma = wide is not a number"),
    (lambda s: orvessa.Analyser(settings=s, line_sigma=float("nan")), ValueError, "LineSigma = nan is outside"),
    (lambda s: orvessa.Analyser(settings=s).open("a\0b.txt"), ValueError, "a file name with a NUL character"),
    (lambda s: orvessa.Analyser(settings=s, ambient_gas="neon"), ValueError,
     "AmbientGas = neon is not one of air, argon, helium, none"),
    (lambda s: orvessa.Analyser(settings=s, line_sigma=5.0), ValueError, r"LineSigma = 5.0 is outside 1E-6 \.\.\. 2"),
    (lambda s: orvessa.Analyser(settings=s, spectrum_type=3), ValueError, "SpectrumType = 3 is not one of 0, 1, 2"),
    (lambda s: orvessa.analyse([1.0, 2.0], [[1.0, 2.0, 3.0]], settings=s), ValueError, "one intensity per wavelength"),
    (lambda s: orvessa.analyse([1.0, 2.0], [1.0, float("nan")], settings=s), ValueError, "finite"),
])
def test_wrong_requests_raise(settings, call, error, message):
    with pytest.raises(error, match=message):
        call(settings)


def test_keyword_settings_are_those_of_the_settings_file(settings, tmp_path):
    ini = tmp_path / "lab.ini"
    ini.write_text("[Options]\nLineSigma=0.1\nMergeShift=0.2\n[Analysis]\nAmbientGas=argon\nVerdicts=literal\n")
    file = EXAMPLES / "steel_spectrometer_1.txt"
    [expected] = cli_lines([file], "--settings", str(ini))
    by_keywords = orvessa.Analyser(settings=settings, line_sigma=0.1, merge_shift=0.2, ambient_gas="argon",
                                   verdicts="literal").open(file)
    assert by_keywords.json_line == expected
    assert by_keywords.analysis["verdicts"] == "literal" and by_keywords.analysis["ambient_gas"] == "argon"


def test_a_file_name_that_is_not_utf8_keeps_its_bytes(settings, tmp_path):
    name = os.fsdecode(bytes(tmp_path) + b"/Ren\xe9e.csv")
    shutil.copy(EXAMPLES / "brass.csv", name)
    [expected] = cli_lines([name], "--settings", settings)
    result = orvessa.Analyser(settings=settings).open(name)
    assert result.json_line == expected and "\\udce9" in expected
    assert os.fsencode(result.record["file"]) == os.fsencode(name)
    missing = os.fsdecode(bytes(tmp_path) + b"/gon\xe9.csv")
    with pytest.raises(orvessa.AnalysisError) as failed:
        orvessa.Analyser(settings=settings).open(missing)
    assert os.fsencode(failed.value.file) == os.fsencode(missing)


def test_the_analysers_kept_per_options_are_bounded(settings):
    # Each holds a line database: a caller trying many options must not keep them all.
    file = EXAMPLES / "steel_spectrometer_1.txt"
    held = orvessa.analyser(settings=settings, line_sigma=0.05)
    for k in range(12):
        orvessa.open(file, settings=settings, line_sigma=0.06 + k / 1000)
    assert orvessa._cached.cache_info().currsize <= 8
    assert held.open(file).json_line  # an analyser let go of by the cache still works for its holder


def test_threads_analyse_side_by_side_with_the_same_results(settings):
    files = [EXAMPLES / "steel_spectrometer_1.txt", EXAMPLES / "blackmass_spectrometer_1.txt",
             EXAMPLES / "brass.csv", *real_files()] * 2
    expected = cli_lines(files, "--settings", settings, "--literal")
    analyser = orvessa.Analyser(settings=settings, literal=True)
    with concurrent.futures.ThreadPoolExecutor(max_workers=3) as pool:
        lines = list(pool.map(lambda f: analyser.open(f).json_line, files))
    assert lines == expected


# A wheel carries the line files in orvessa/elements/ beside the extension; its module is imported
# from a folder of its own, in a process of its own.
CARRIED_LINES_SCRIPT = """
import json, sys, warnings, orvessa
with warnings.catch_warnings():
    warnings.simplefilter("ignore")
    analyser = orvessa.Analyser(settings=sys.argv[1], elements="Fe,Cr,Ni")
print(json.dumps([orvessa.__file__, analyser.options["line_db"], analyser.startup_messages]))
print(json.dumps(analyser.open(sys.argv[2]).json_line))
"""


def test_a_package_carrying_line_files_reads_those(settings, tmp_path):
    package = tmp_path / "orvessa"
    shutil.copytree(pathlib.Path(orvessa.__file__).parent, package, ignore=shutil.ignore_patterns("__pycache__"))
    shutil.copytree(BIN / "elements", package / "elements")
    carried = str((package / "elements").resolve()) + "/"
    file = EXAMPLES / "steel_spectrometer_1.txt"

    def run(fails=False):
        done = subprocess.run([sys.executable, "-c", CARRIED_LINES_SCRIPT, settings, str(file)], cwd=tmp_path,
                              env=os.environ | {"PYTHONPATH": str(tmp_path)}, capture_output=True, text=True,
                              timeout=120)
        if fails:
            assert done.returncode != 0
            return done.stderr
        assert done.returncode == 0, done.stderr
        return [json.loads(line) for line in done.stdout.splitlines()]

    (module, line_db, messages), line = run()
    assert pathlib.Path(module).resolve() == (package / "__init__.py").resolve()
    assert line_db == carried and messages == []
    assert line == cli_lines([file], "--settings", settings, "--elements", "Fe,Cr,Ni")[0]
    # The carried folder is the one read: without one of its files the database is not found there,
    # and nothing is analysed with the rest.
    (package / "elements" / "Iron.db").unlink()
    assert f"RuntimeError: NO DATABASE FOUND: {carried}Iron.db is missing" in run(fails=True)
