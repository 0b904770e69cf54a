"""Convert UE diagnostic logs (.qlg) into tables of chosen message fields.

The same engine and the same choice as ostrell-convert: the parameters as
"Display Name\\Parameter Name" entries (or a settings file saved by the wizard),
the reference and its limits as the wizard's reference page names and shows
them.

    import ostrell
    df = ostrell.convert("cells.qlg",
                         params=["Serving Cell Measurement\\Physical Cell Id"],
                         reference="UE Time Stamp (Fast)")

convert() returns the tidy table as a pandas DataFrame (a Table, a dict of
lists, when pandas is not installed); convert_file() writes the CSV file that
ostrell-convert writes. ostrell.dask converts many logs on a Dask cluster.
See docs/python.md.
"""

import array
import datetime
import os

from ._ostrell import ChoiceError, ConversionError, Error
from . import _ostrell

__all__ = [
    "ChoiceError",
    "ConversionError",
    "Error",
    "Table",
    "catalogue",
    "convert",
    "convert_file",
]


class Table(dict):
    """The tidy table without pandas: column name -> list of values (int,
    float or str; None where a row has no value), in the table's column order.
    attrs holds what DataFrame.attrs holds."""

    def __init__(self, *args, **kwargs):
        super().__init__(*args, **kwargs)
        self.attrs = {}


def catalogue(app_dir=None):
    """The parameters of the catalogue, in the order of the wizard's tree: a
    list of dicts with "entry" (the text to give in params), "display_name",
    "parameter", "message" (the carrying message's catalogue name), "kind"
    ("DIAG", "GKI" or "DSP"), "offset", "size", "function" and "library"."""
    return _ostrell.catalogue(_path_bytes(app_dir))


def convert(log, params=None, settings=None, reference=None, start=None, end=None,
            app_dir=None, progress=None):
    """Converts one log and returns its tidy table.

    log       the log file (.qlg)
    params    the parameters: a list of "Display Name\\Parameter Name" entries
              (catalogue() lists them); or
    settings  a settings file (.rnf) saved by the wizard (parameters, reference
              and limits together)
    reference "Message Index" (the default), "UE Time Stamp (Slow)",
              "UE Time Stamp (Fast)", "UE Time Stamp (Marroq)",
              "UE Time Stamp (Ticks)" or "SFN (Diag Counter)"
    start,end the inclusive limits as the limit field shows them
              ("00:01.250.000", "0x00ff", "42"; an int for the index and ticks)
    app_dir   the application folder (DB/ with the catalogue, the dictionary
              and formatter libraries); default $OSTRELL_HOME
    progress  None, or a callable that is given the fraction of the log read
              (0 to 1), about ten times a second, on the calling thread

    The table: one row per CSV row that has a value, the reference as numbers
    first ("Message Index", "SFN", or "UE Time Stamp (<clock>) count" and, for
    a clock with a rate, "... seconds"), then the parameter columns as the CSV
    names them (a repeated name gets ".1", ".2", ... as pandas.read_csv gives
    it). A column whose values are all integers holds integers (pandas' Int64
    where a value is missing), the seconds are floats, every other column holds
    str; a missing value is None (NaN, <NA>). attrs holds the log information
    and the job: log, log_path, header_text, ue_version, creation_time
    (datetime or None), parameters, reference, start, end, outcome, seconds.

    Raises ChoiceError (a ValueError) when the choice cannot become a job, and
    ConversionError when the log could not be opened or read to its end (its
    table attribute holds the rows read before the error). Ctrl-C stops the
    conversion as the wizard's "Break" does, and KeyboardInterrupt is raised
    once it has ended; the interpreter's other threads run meanwhile.
    """
    pandas = _import_pandas()
    raw = _ostrell.convert_table(
        _path_bytes(log), *_choice_args(params, settings, reference, start, end),
        _path_bytes(app_dir), _progress_arg(progress), pandas is not None)
    table = None
    if raw["columns"] is not None:
        table = _make_table(pandas, raw["columns"], raw["rows"], _make_attrs(raw))
    if raw["outcome"] != "converted":
        error = ConversionError(raw["reason"])
        error.reason = raw["reason"]
        error.table = table
        raise error
    return table


def convert_file(log, output=None, params=None, settings=None, reference=None, start=None,
                 end=None, app_dir=None, progress=None):
    """Converts one log into the CSV file that ostrell-convert writes: output
    (appended to when it exists), or with output None the wizard's own
    "<app>/Data Converter Files/Convert <date time>.csv". The other arguments
    are those of convert().

    Returns the summary of the conversion as a dict: log, output (the file
    written, or None), outcome ("converted" or "errors"), rows (under the column
    line, the first included), columns, seconds, reason (None when the outcome
    is "converted"). A log that cannot be converted is told by its outcome and reason;
    a choice that cannot become a job raises ChoiceError."""
    if output is not None:
        _check_output(os.fspath(output))
    return _ostrell.convert_file(
        _path_bytes(log), _path_bytes(output),
        *_choice_args(params, settings, reference, start, end),
        _path_bytes(app_dir), _progress_arg(progress))


# ---- Arguments ----

def _path_bytes(path):
    return None if path is None else os.fsencode(path)


def _text_bytes(text, name):
    if isinstance(text, bytes):
        return text
    if isinstance(text, str):
        return text.encode("utf-8", "surrogateescape")
    raise TypeError(f"{name} must be a str, not {type(text).__name__}")


def _limit_bytes(limit, name):
    if limit is None:
        return None
    if isinstance(limit, int) and not isinstance(limit, bool):
        limit = str(limit)
    return _text_bytes(limit, name)


def _choice_args(params, settings, reference, start, end):
    if settings is not None and (params is not None or reference is not None
                                 or start is not None or end is not None):
        raise ValueError("settings holds the parameters, the reference and the limits: "
                         "give either settings or params/reference/start/end")
    if isinstance(params, (str, bytes)):
        params = [params]
    entries = [_text_bytes(p, "a parameter entry") for p in (params or [])]
    return (entries, _path_bytes(settings),
            None if reference is None else _text_bytes(reference, "reference"),
            _limit_bytes(start, "start"), _limit_bytes(end, "end"))


def _check_output(output):
    if os.path.isdir(output):
        raise ChoiceError(f"the output {output} is a folder; give a file")
    folder = os.path.dirname(output) or "."
    if not os.path.isdir(folder):
        raise ChoiceError(f"the output folder {folder} does not exist")


def _progress_arg(progress):
    if progress is not None and not callable(progress):
        raise TypeError("progress must be None or a callable taking a float")
    return progress


# ---- The table ----

def _make_attrs(raw):
    info = raw["log_info"] or {}
    attrs = {
        "log": info.get("log"),
        "log_path": info.get("log_path"),
        "header_text": info.get("header_text"),
        "ue_version": info.get("ue_version"),
        "creation_time": _creation_time(info.get("creation_time")),
        "parameters": raw["parameters"],
        "reference": raw["reference"],
        "start": raw["start"],
        "end": raw["end"],
        "outcome": raw["outcome"],
        "seconds": raw["seconds"],
    }
    return attrs


def _creation_time(fields):
    """The log's creation time (year, month, day of week, day, hour, minute,
    second, milliseconds) as a datetime; None when the log has none or the
    fields make no date."""
    if fields is None or not any(fields):
        return None
    year, month, _, day, hour, minute, second, milliseconds = fields
    try:
        return datetime.datetime(year, month, day, hour, minute, second, milliseconds * 1000)
    except ValueError:
        return None


def _unique_names(names):
    """Repeated names get ".1", ".2", ... as pandas.read_csv names them."""
    seen = {}
    used = set(names)
    result = []
    for name in names:
        count = seen.get(name)
        if count is None:
            seen[name] = 0
            result.append(name)
            continue
        while True:
            count += 1
            candidate = f"{name}.{count}"
            if candidate not in used:
                break
        seen[name] = count
        used.add(candidate)
        result.append(candidate)
    return result


def _import_pandas():
    try:
        import pandas
    except ImportError:
        return None
    return pandas


def _make_table(pandas, columns, rows, attrs):
    """The DataFrame (with pandas None, the Table) of the engine's columns; the text
    columns come as NumPy arrays when pandas is there, else as lists."""
    names = _unique_names([column[0] for column in columns])
    if pandas is None:
        table = Table((name, _column_list(column)) for name, column in zip(names, columns))
    elif columns:
        # Joined without copies: the columns' memory becomes the DataFrame's.
        table = pandas.concat(
            [pandas.Series(_column_array(pandas, column, rows), name=name, copy=False)
             for name, column in zip(names, columns)], axis=1, copy=False)
    else:
        table = pandas.DataFrame()
    table.attrs.update(attrs)
    return table


def _column_list(column):
    _, kind, values, missing = column
    if kind == "text":
        return values
    values = array.array("q" if kind == "integer" else "d", values).tolist()
    if missing is not None:
        values = [None if gone else value for value, gone in zip(values, missing)]
    return values


def _column_array(pandas, column, rows):
    import numpy
    _, kind, values, missing = column
    if kind == "text":
        return values
    if kind == "real":
        return numpy.frombuffer(values, dtype=numpy.float64, count=rows)
    integers = numpy.frombuffer(values, dtype=numpy.int64, count=rows)
    if missing is None:
        return integers
    mask = numpy.frombuffer(missing, dtype=numpy.bool_, count=rows)
    return pandas.arrays.IntegerArray(integers, mask)
