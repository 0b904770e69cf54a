"""What the Python module's tests share: the build's application folder and tools,
generated logs, ostrell-convert's default CSV read back, and the tidy table that the
module must make of it, worked out here from the CSV's own texts."""

import csv
import io
import os
import re
import struct
import subprocess

APP_DIR = os.environ["OSTRELL_TEST_APP_DIR"]
INTEGER_TEXT = re.compile(r"-?(0|[1-9][0-9]*)\Z")

# A choice that meets every kind of column: plain integers, a formatter library's several
# columns, texts, real numbers as texts, and one name in two groups.
PARAMS = [
    "Serving Cell Measurement\\Physical Cell Id",
    "Serving Cell Measurement\\EARFCN",
    "Neighbour Cell Measurement\\Neighbour PCI",
    "Downlink HARQ Statistics\\BLER Percent",
    "NAS Attach Request\\Network Name",
    "IPC Transmit Power\\Tx Power Index",
    "Uplink Power Control\\Tx Power Index",
]


def tool(name):
    return os.path.join(APP_DIR, name)


def make_log(path, messages, seed, noise=None):
    args = [tool("ostrell-loggen"), "--app-dir", APP_DIR, "--messages", str(messages),
            "--seed", str(seed), "--output", path]
    if noise is not None:
        args += ["--noise", str(noise)]
    subprocess.run(args, check=True, stdout=subprocess.DEVNULL)
    return path


def choice_args(params=None, settings=None, reference=None, start=None, end=None):
    args = []
    for entry in params or []:
        args += ["--param", entry]
    if settings is not None:
        args += ["--settings", settings]
    if reference is not None:
        args += ["--reference", reference]
    if start is not None:
        args.append(f"--start={start}")
    if end is not None:
        args.append(f"--end={end}")
    return args


def run_convert(log, output, **choice):
    """ostrell-convert's CSV of the log, written to output."""
    result = subprocess.run(
        [tool("ostrell-convert"), "--app-dir", APP_DIR, "--quiet", *choice_args(**choice),
         "--output", output, log], capture_output=True)
    if result.returncode != 0:
        raise AssertionError(f"ostrell-convert failed: {result.stderr.decode()}")
    return output


class DefaultCsv:
    """The default CSV: the four lines about the log, the column names and the rows."""

    def __init__(self, path):
        with open(path, "rb") as file:
            data = file.read()
        text = data.decode("utf-8", "surrogateescape")
        lines = text.split("\r\n", 4)
        self.info_lines = lines[:4]
        body = lines[4].lstrip("\r\n")
        records = list(csv.reader(io.StringIO(body, newline="")))
        self.names = records[0]
        # A value's line break is written as CR LF.
        self.rows = [[field.replace("\r\n", "\n") for field in record] for record in records[1:]]


def unique_names(names):
    """Repeated names as pandas.read_csv gives them: "X", "X.1", ..."""
    seen = {}
    result = []
    for name in names:
        if name in seen:
            seen[name] += 1
            result.append(f"{name}.{seen[name]}")
        else:
            seen[name] = 0
            result.append(name)
    return result


def clock_text(count, clock):
    """The reference text of a UE time stamp count, worked out independently of the engine."""
    if clock == "Ticks":
        return str(count)
    if clock == "Slow":
        micro, tenths = (count * 1000000) >> 15, None
    else:
        scaled = (count * 10000000 // 3250000 if clock == "Fast"
                  else (count * 10000 + 1843) // 3686)
        micro, tenths = scaled // 10, scaled % 10
    minutes, rest = divmod(micro, 60000000)
    seconds, rest = divmod(rest, 1000000)
    millis, micros = divmod(rest, 1000)
    text = f"{minutes:02d}:{seconds:02d}.{millis:03d}.{micros:03d}"
    return text if tenths is None else f"{text}.{tenths}"


def seconds_of_text(text, clock):
    """The seconds that a time stamp text shows, exactly as its digits say."""
    fields = [int(part) for part in re.split("[:.]", text)]
    micro = ((fields[0] * 60 + fields[1]) * 1000 + fields[2]) * 1000 + fields[3]
    if clock == "Slow":
        return micro / 10 ** 6
    return (micro * 10 + fields[4]) / 10 ** 7


def expected_table(default_csv, reference="Message Index"):
    """The tidy table of a default CSV: the reference columns (the texts checked against
    the counts later) and the typed parameter columns, the all-empty rows left out."""
    rows = [row for row in default_csv.rows if any(row)]
    params = {}
    for index, name in enumerate(unique_names(default_csv.names[1:]), start=1):
        texts = [row[index] for row in rows]
        values = [text for text in texts if text]
        integers = bool(values) and all(
            INTEGER_TEXT.match(text) and -2 ** 63 <= int(text) < 2 ** 63 for text in values)
        params[name] = [None if not text else int(text) if integers else text for text in texts]
    return [row[0] for row in rows], params


def reference_columns(reference):
    if reference == "Message Index":
        return ["Message Index"]
    if reference == "SFN (Diag Counter)":
        return ["SFN"]
    clock = reference_clock(reference)
    stem = f"UE Time Stamp ({clock})"
    return [f"{stem} count"] + ([] if clock == "Ticks" else [f"{stem} seconds"])


def reference_clock(reference):
    return re.search(r"\((\w+)\)", reference).group(1)


def columns_of(table):
    """A DataFrame's or a Table's columns as lists, None where a value is missing."""
    if isinstance(table, dict):
        return {name: list(values) for name, values in table.items()}
    import pandas
    return {name: [None if pandas.isna(value) else value for value in table[name].tolist()]
            for name in table.columns}


def settings_file(path, entries, reference_choice, format_index, start=None, end=None):
    """A settings file (.rnf) as the wizard saves it."""
    def text(value):
        data = value.encode()
        assert len(data) < 255
        return bytes([len(data)]) + data

    data = struct.pack("<i", len(entries)) + b"".join(text(entry) for entry in entries)
    data += struct.pack("<ii", reference_choice, format_index)
    data += struct.pack("<i", start is not None) + text(start or "None")
    data += struct.pack("<i", end is not None) + text(end or "None")
    with open(path, "wb") as file:
        file.write(data)
    return path


def serving_cell_log(path, messages):
    """A log of serving cell measurements whose message i has the Physical Cell Id i."""
    records = [b"QLG\x01"]
    for i in range(messages):
        data = struct.pack("<HHHHIHIBB", 0, i % 65536, 0x0101, 0x0001, 1000 * i, i % 65536,
                           1000 + i, 40, 10)
        records.append(struct.pack("<iIii", 1, i, 1, len(data)) + data)
    with open(path, "wb") as file:
        file.write(b"".join(records))
    return path


def serving_cell_payload_log(path, payloads):
    """A log of serving cell measurements, message i carrying payloads[i]."""
    records = [b"QLG\x01"]
    for i, payload in enumerate(payloads):
        data = struct.pack("<HHHHI", 0, i % 65536, 0x0101, 0x0001, 1000 * i) + payload
        records.append(struct.pack("<iIii", 1, i, 1, len(data)) + data)
    with open(path, "wb") as file:
        file.write(b"".join(records))
    return path


def app_folder_with(folder, rows):
    """An application folder whose catalogue holds rows (Group_Name, Message_Type,
    Parameter_Name, Func_Name, DLL_Name, Offset, Size, Display_Name), with the build's
    dictionary and the test formatter library GateFormatters."""
    import shutil
    import sqlite3
    db = os.path.join(folder, "DB")
    os.makedirs(db)
    shutil.copy(os.path.join(APP_DIR, "DB", "MessageDictionary.txt"), db)
    shutil.copy(os.environ["OSTRELL_TEST_GATE_FORMATTERS"], os.path.join(db, "GateFormatters.dll"))
    connection = sqlite3.connect(os.path.join(db, "ExportParameters.mdb"))
    connection.execute(
        "CREATE TABLE ExportParams (Group_Name TEXT, Message_Type TEXT, Parameter_Name TEXT, "
        "Func_Name TEXT, DLL_Name TEXT, Offset INTEGER, Size INTEGER, Display_Name TEXT)")
    connection.executemany("INSERT INTO ExportParams VALUES (?, ?, ?, ?, ?, ?, ?, ?)", rows)
    connection.commit()
    connection.close()
    return folder


def gated_app_folder(folder):
    """An application folder whose one parameter, "Serving Cell Measurement\\Gated Cell Id",
    holds the conversion at the cell id 100 until the file "release" appears in the folder
    $OSTRELL_TEST_GATE (the formatter writes "reached" there first)."""
    return app_folder_with(folder, [
        ("L1__MEAS__SERVING_CELL_IND", "DIAG", "Gated Cell Id", "GatedCellId", "GateFormatters",
         -1, -1, "Serving Cell Measurement")])
