"""Maps of imaging runs: spectra taken point by point on a grid, analysed point by point as
orvessa-cli map does.

    >>> m = orvessa.Map("steel-map.h5", elements="Fe,Cr,Ni,Cu")   # the line maps of these elements
    >>> m.columns, m.rows, [q.label for q in m.quantities][:2]
    (100, 75, ['Fe line_intensity', 'Cr line_intensity'])
    >>> maps = m.analyse()          # label -> rows x columns float32, NaN where there is no value
    >>> m.write("steel-map-map.h5") # the result file orvessa-cli map writes (rows done are kept)
"""

import collections
import os

from . import _orvessa, analyser

__all__ = ["Map", "MapValues", "Quantity"]

# What a map shows at every point: "Ni line_intensity" in "counts nm", kept under "maps/Ni/line_intensity".
Quantity = collections.namedtuple("Quantity", "label path unit subject measure")


class MapValues(dict):
    """The maps of an analysis, label -> rows x columns float32 (NaN where there is no value), and
    `damaged`, the points that could not be analysed as (row, column, reason)."""

    def __init__(self, maps, damaged):
        super().__init__(maps)
        self.damaged = damaged


class Map:
    """A map file (HDF5 map, folder of files named name_x012_y034, index table, or SIF series of a
    raster) and what is measured at each point:

    lines       the lines to map instead of each enabled element's own ("Ni:341.48,Cu:324.75,589.0")
    identify    the identification at every point (each element's status, share and, with
                quantify="on", mass percent) instead of line maps
    standard    also the line maps' ratios to this element (an internal standard)
    raster      a SIF series' raster as columns x rows ("20x15"), where its user text does not say it
    **options   those of orvessa.Analyser (elements, settings, line_db, black_mass, literal, settings'
                keywords); the map shares the process's analyser of these options and its lines

    Raises FileNotFoundError for a map that is not there, ValueError for lines, a standard or
    options that are refused and RuntimeError for a file that is no map.
    """

    def __init__(self, path, lines=None, identify=False, standard=None, raster=None, **options):
        if lines and identify:
            raise ValueError("a map takes lines or identify, not both")
        path = os.fspath(path)
        if not os.path.exists(path):
            raise FileNotFoundError(f"map {path} not found")
        if lines is not None and not isinstance(lines, str):
            lines = ",".join(lines)
        self.path = path
        self._core = _orvessa.Map(os.fsencode(path), analyser(**options)._core.pool, bool(identify), lines or "",
                                  standard or "", raster or "")

    columns = property(lambda self: self._core.columns, doc="Points along x.")
    rows = property(lambda self: self._core.rows, doc="Points along y.")
    wavelengths = property(lambda self: self._core.wavelengths, doc="The wavelengths of every spectrum, nm.")
    x_um = property(lambda self: self._core.x_um, doc="The columns' positions in µm (empty when not known).")
    y_um = property(lambda self: self._core.y_um, doc="The rows' positions in µm (empty when not known).")
    description = property(lambda self: self._core.description, doc="What is measured, as the result file says.")
    warnings = property(lambda self: self._core.warnings, doc="What the map's reader noticed (gaps in a grid).")

    @property
    def quantities(self):
        """What the maps show, in the result file's order."""
        return [Quantity(q["label"], q["path"], q["unit"], q["subject"], q["measure"]) for q in self._core.quantities]

    def analyse(self, jobs=None):
        """Every point, on `jobs` threads (default: all cores), into memory: a MapValues."""
        block = self._core.analyse(0, self.rows, jobs or 0)
        return MapValues({q.label: values for q, values in zip(self.quantities, block["values"])}, block["damage"])

    def write(self, result_path, jobs=None):
        """Every point into the result file that orvessa-cli map writes; a file of an earlier run of
        the same map and quantities is completed. Returns the run's rows_analysed, rows_skipped,
        spectra, damaged and seconds."""
        return self._core.write(os.fsencode(os.fspath(result_path)), jobs or 0)

    def to_xarray(self, maps=None):
        """The maps (those of analyse() when not given) as an xarray.Dataset on the dimensions y and
        x (µm when the map says where its points are); needs xarray."""
        import xarray
        if maps is None:
            maps = self.analyse()
        coords = {"y": self.y_um if len(self.y_um) else range(self.rows),
                  "x": self.x_um if len(self.x_um) else range(self.columns)}
        variables = {q.label: (("y", "x"), maps[q.label], {"unit": q.unit, "path": q.path})
                     for q in self.quantities}
        return xarray.Dataset(variables, coords=coords, attrs={"source": self.path, "description": self.description})

    def __repr__(self):
        return f"<orvessa.Map {self.path!r}: {self.columns} x {self.rows} points, {len(self.quantities)} maps>"
