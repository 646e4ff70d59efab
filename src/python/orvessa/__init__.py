"""Orvessa from Python: the analyses of orvessa-cli on spectrum files and numpy arrays.

    >>> import orvessa
    >>> analyser = orvessa.Analyser(elements="Fe,Cr,Ni", settings="lab.ini")
    >>> result = analyser.open("steel_spectrometer_1.txt")
    >>> result.record["analysis"]["results"][0]["status"]
    'Detected'
    >>> result.table            # a pandas.DataFrame, one row per element
    >>> result.peaks["wl"]      # numpy arrays
    >>> analyser.analyse(wavelengths, intensities)   # one spectrum, or acquisitions in rows

The options mean what orvessa-cli's do. `record` is the object orvessa-cli --json writes for the
file, `json_line` its line byte for byte. A file that cannot be analysed raises AnalysisError with
the message orvessa-cli gives. Analyses release the GIL, so threads analyse side by side; the line
files and the settings of one set of options are loaded once per process.
"""

import functools
import os
import pathlib
import threading
import warnings

import numpy

from . import _orvessa

__all__ = ["Analyser", "AnalysisError", "Result", "Map", "MapValues", "analyser", "open", "analyse", "results_table",
           "TABLE_COLUMNS"]

# The settings record as the program describes it (its table of settings): the keyword arguments of
# Analyser and the keys of the settings file they stand for.
SETTINGS_TABLE = _orvessa.settings_table()
SETTINGS = {row["keyword"]: row["key"] for row in SETTINGS_TABLE}


def _settings_help():
    """One line per keyword setting for Analyser's documentation, from the table of settings."""
    lines = []
    for row in SETTINGS_TABLE:
        if row["type"] == "choice":
            values = " or ".join(repr(c) for c in row["choices"])
        else:
            values = f"{row['min']:g} .. {row['max']:g}" + (f" {row['unit']}" if row["unit"] else "")
        lines.append(f"    {row['keyword']:<15} {row['key']}: {row['help'].strip()}; {values}, default {row['default']!r}")
    return "\n".join(lines)


# The columns of the results table: the file, then the fields of each element's result.
TABLE_COLUMNS = ["file", "element", "symbol", "role", "status", "confidence", "share", "found", "expected",
                 "best_ion", "fit_ion", "outside", "key_line", "height", "lines_text", "note", "error"]


class AnalysisError(Exception):
    """A file or array that could not be analysed; str() is orvessa-cli's message for it."""

    def __init__(self, file, message):
        super().__init__(message)
        self.file = file
        self.message = message


def results_table(record):
    """The rows of the results table of one JSON record (orvessa-cli --json's object of a file): one
    dict per element result with the keys of TABLE_COLUMNS; one row holding the file and its error
    for a file that could not be analysed, or the file alone when nothing was analysed."""
    file = record.get("file")
    if "error" in record:
        return [dict.fromkeys(TABLE_COLUMNS, None) | {"file": file, "error": record["error"]}]
    analysis = record.get("analysis")
    if not analysis or not analysis["results"]:
        return [dict.fromkeys(TABLE_COLUMNS, None) | {"file": file}]
    rows = []
    for result in analysis["results"]:
        row = {column: result.get(column) for column in TABLE_COLUMNS}
        row["file"] = file
        rows.append(row)
    return rows


class Result:
    """One analysed file or array.

    record     the JSON object orvessa-cli --json writes (plain dicts, lists, numbers, strings)
    json_line  that object as orvessa-cli --json writes it, with its line end
    messages   what the analysis told the user (also in record["messages"])
    peaks      the peak list: a numpy structured array with the fields "wl" and "int"
    signals    numpy arrays: "wl", "intensity", "background_free", "peak_signal" on the spectrum's
               points; "grid_wl", "grid_signal" (the peak signal on the common grid) and "fitted"
               (the fitted sum, empty when nothing was fitted) on the grid
    table      a pandas.DataFrame of the results table, one row per element
    quantification  the plasma and the composition (record["quantification"]) when quantify="on"
               asked for them, else None
    """

    def __init__(self, outcome):
        self.file = outcome["file"]
        self.record = outcome["record"]
        self.json_line = outcome["json_line"]
        self.messages = outcome["messages"]
        self.signals = outcome["signals"]
        self.peaks = numpy.rec.fromarrays([outcome["peak_wl"], outcome["peak_height"]], names="wl,int")

    @property
    def analysis(self):
        """The identification of the record: results, unassigned peaks, offset... (None when no
        element was enabled for a multi-frame file)."""
        return self.record["analysis"]

    @property
    def quantification(self):
        """The calibration-free quantification of the record: "status" ("quantified" or "not quantified"
        with its "reason"), "temperature_k", "electron_density_cm3", "composition" (per element
        "symbol", "mass_percent", "mass_percent_err", "atom_percent", "lines_used") and the lines left
        out; None unless the analyser quantifies (quantify="on")."""
        return self.record.get("quantification")

    @property
    def table(self):
        import pandas
        return pandas.DataFrame(results_table(self.record), columns=TABLE_COLUMNS).drop(columns="error")

    def __repr__(self):
        analysis = self.record.get("analysis")
        results = analysis["results"] if analysis else []
        detected = [r["symbol"] for r in results if r["status"] == "Detected"]
        traces = [r["symbol"] for r in results if r["status"] == "Trace"]
        text = f"<orvessa.Result {self.file!r}: {len(self.peaks)} peaks, detected {', '.join(detected) or 'none'}"
        return text + (f", traces {', '.join(traces)}>" if traces else ">")


def _program_folder():
    """The folder of orvessa-cli that goes with this module: bin/ of the build tree, or of the
    prefix the package is installed under."""
    here = pathlib.Path(__file__).resolve().parent
    candidates = [here.parent.parent / "bin"]
    if len(here.parents) > 3:
        candidates.append(here.parents[3] / "bin")
    for folder in candidates:
        if (folder / "orvessa-cli").exists():
            return str(folder)
    return "/usr/bin"


def _line_file_folder(program):
    """The line files the package carries (orvessa/elements/ of a wheel), else those of the programs
    in `program`: elements/ beside them, or the installed ones."""
    carried = pathlib.Path(__file__).resolve().parent / "elements"
    if any(carried.glob("*.db")):
        return os.path.join(str(carried), "")
    return _orvessa.line_file_folder(program)


def _symbols(elements):
    """The --elements list: a comma-separated text (blanks around symbols ignored) or symbols."""
    if elements is None:
        return None
    if isinstance(elements, str):
        elements = elements.split(",")
    return [s.strip() for s in elements if s.strip()]


def _checked_name(file):
    """The file name as the system's bytes (a name that is not UTF-8 keeps its bytes); a NUL
    character, which no file name holds, would cut it short."""
    name = os.fsencode(file)
    if b"\0" in name:
        raise ValueError(f"a file name with a NUL character: {os.fsdecode(name)!r}")
    return name


class Analyser:
    """Analyses files and arrays with one set of options, those of orvessa-cli:

    elements    the symbols to enable ("Fe,Ni,Cu" or a list; "" or [] enables none); None: the
                element states of the settings file
    black_mass  black-mass mode
    literal     the literal verdicts instead of the settings file's (normally verified)
    settings    the settings file to read; None: the application's, as orvessa-cli reads it
    line_db     the folder of the line files; None: the package's own (a wheel carries them), else the
                one that goes with the installed programs
    response    the spectrometer's sensitivity file (two columns: nm, sensitivity) the quantification
                divides each spectrum by first, as orvessa-cli --response; None: none
    **values    settings that replace the file's, by the keywords below

    The settings and line files are read once, when the analyser is made. Raises ValueError for
    an unknown symbol or a setting's value that is refused (out of its range, no such choice),
    TypeError for an unknown keyword, FileNotFoundError for a settings file or folder that is not
    there and RuntimeError ("NO DATABASE FOUND: ...") when a line file is missing or damaged, or when the
    response file holds no sensitivity (its reason named).

    The settings:
    """

    def __init__(self, elements=None, black_mass=False, literal=False, settings=None, line_db=None, response=None,
                 **values):
        unknown = sorted(set(values) - set(SETTINGS))
        if unknown:
            raise TypeError(f"unknown setting {unknown[0]!r}; the settings are {', '.join(SETTINGS)}")
        program = _program_folder()
        if settings is not None:
            settings = os.fspath(settings)
            if not os.path.isfile(settings):
                raise FileNotFoundError(f"settings file {settings} not found")
        else:
            settings = _orvessa.application_settings_path(program)
        if line_db is not None:
            line_db = os.fspath(line_db)
            if not os.path.isdir(line_db):
                raise FileNotFoundError(f"line-file folder {line_db} not found")
            line_db = os.path.join(line_db, "")
        else:
            line_db = _line_file_folder(program)
        if response is not None:
            response = os.fspath(response)
            if not os.path.isfile(response):
                raise FileNotFoundError(f"response file {response} not found")
        self.options = dict(elements=_symbols(elements), black_mass=bool(black_mass), literal=bool(literal),
                            settings=settings, line_db=line_db, response=response, **values)
        self._core = _orvessa.Analyser(line_db, settings, {SETTINGS[k]: v for k, v in values.items()},
                                       self.options["elements"], self.options["black_mass"], self.options["literal"],
                                       response)
        for message in self.startup_messages:
            warnings.warn(message, RuntimeWarning, stacklevel=2)

    @property
    def startup_messages(self):
        """What starting the element database said ("NO DATABASE FOUND", elements left disabled)."""
        return self._core.startup_messages

    def open(self, file):
        """Analyses a spectrum file as orvessa-cli does; raises AnalysisError when it cannot, ValueError
        for a name with a NUL character (no file has one)."""
        return self._result(self._core.open(_checked_name(file)))

    def analyse(self, wavelengths, intensities, name="array"):
        """Analyses a spectrum held in arrays: the wavelengths in nm and one intensity per
        wavelength, or a 2-D array with one acquisition per row. It is analysed as a CSV table of
        these columns is (the mean of the acquisitions, every acquisition a frame); `name` stands
        for the file name in the record."""
        wavelengths = numpy.asarray(wavelengths, dtype=numpy.float64)
        intensities = numpy.asarray(intensities, dtype=numpy.float64)
        return self._result(self._core.analyse_arrays(str(name), wavelengths, intensities))

    def open_line(self, file):
        """What a batch writes of a file, without a Result: its JSON line (orvessa-cli --json's,
        the error record for a file that cannot be analysed), its messages and its error (None
        when analysed)."""
        return self._core.open_line(_checked_name(file))

    @staticmethod
    def _result(outcome):
        if outcome["error"] is not None:
            raise AnalysisError(outcome["file"], outcome["error"])
        return Result(outcome)


Analyser.__doc__ = Analyser.__doc__.rstrip(" ") + _settings_help() + "\n"

_making = threading.Lock()  # threads asking for the same options at once make one analyser
# Each analyser holds its own line database (about 8 MB): the ones used least recently go, and an
# Analyser a caller still holds keeps working.
_KEPT_ANALYSERS = 8


@functools.lru_cache(maxsize=_KEPT_ANALYSERS)
def _cached(elements, black_mass, literal, settings, line_db, response, values):
    return Analyser(elements=None if elements is None else list(elements), black_mass=black_mass, literal=literal,
                    settings=settings, line_db=line_db, response=response, **dict(values))


def analyser(elements=None, black_mass=False, literal=False, settings=None, line_db=None, response=None, **values):
    """The process's Analyser of these options, made on first use: the line files and settings of
    one set of options load once per process (the last 8 sets of options are kept)."""
    symbols = _symbols(elements)
    with _making:
        return _cached(None if symbols is None else tuple(symbols), bool(black_mass), bool(literal),
                       None if settings is None else os.fspath(settings),
                       None if line_db is None else os.fspath(line_db),
                       None if response is None else os.fspath(response), tuple(sorted(values.items())))


def open(file, **options):  # noqa: A001 (the module's verb, as in orvessa.open)
    """Analyses a spectrum file with the process's Analyser of `options` (those of Analyser)."""
    return analyser(**options).open(file)


def analyse(wavelengths, intensities, name="array", **options):
    """Analyses arrays (see Analyser.analyse) with the process's Analyser of `options`."""
    return analyser(**options).analyse(wavelengths, intensities, name)


from .mapping import Map, MapValues  # noqa: E402 (the maps use the analysers above)
