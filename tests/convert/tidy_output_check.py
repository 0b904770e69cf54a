"""Converts one generated log three ways with ostrell-convert (the default CSV, the tidy CSV,
SQLite) and checks that analysis tools read the tidy forms with no options: pandas.read_csv
and Python's csv module read the tidy CSV, pandas reads the SQLite table, and every value
equals the default CSV's.

    tidy_output_check.py CONVERT_TOOL LOGGEN APP_DIR WORK_DIR
"""
import csv
import json
import math
import os
import sqlite3
import subprocess
import sys

try:
    import pandas
except ImportError:
    sys.exit("pandas is missing: install python3-pandas (scripts/install-deps.sh)")

PARAMS = [
    "Serving Cell Measurement\\Physical Cell Id",
    "Serving Cell Measurement\\EARFCN",
    "Serving Cell Measurement\\RSRP Index",
    "Uplink Power Control\\Power Headroom",
]
REFERENCE = "UE Time Stamp (Fast)"


def run(args):
    result = subprocess.run(args, capture_output=True, text=True)
    if result.returncode != 0:
        sys.exit("failed (%d): %s\n%s%s" % (result.returncode, " ".join(args), result.stdout,
                                           result.stderr))


def fast_seconds(text):
    """The seconds of a "mm:ss.mmm.uuu.t" text."""
    minutes, rest = text.split(":")
    seconds, millis, micros, tenths = rest.split(".")
    return (int(minutes) * 60 + int(seconds) + int(millis) / 1e3 + int(micros) / 1e6
            + int(tenths) / 1e7)


def check(condition, message):
    if not condition:
        sys.exit("check failed: " + message)


def main():
    tool, loggen, app_dir, work = sys.argv[1:5]
    os.makedirs(work, exist_ok=True)
    log = os.path.join(work, "drive test.qlg")
    run([loggen, "--app-dir", app_dir, "--messages", "60000", "--seed", "21", "--output", log])
    common = [tool, "--app-dir", app_dir, "--quiet", "--reference", REFERENCE]
    for param in PARAMS:
        common += ["--param", param]
    default_csv = os.path.join(work, "default.csv")
    tidy_csv = os.path.join(work, "tidy.csv")
    database = os.path.join(work, "tables.sqlite")
    for path in (default_csv, tidy_csv, database):
        if os.path.exists(path):
            os.remove(path)
    run(common + ["--output", default_csv, log])
    run(common + ["--dialect", "tidy", "--output", tidy_csv, log])
    run(common + ["--format", "sqlite", "--output", database, log])

    # The default CSV: four information lines, two empty lines, the column line, the rows.
    with open(default_csv, newline="", encoding="utf-8", errors="replace") as f:
        records = list(csv.reader(f))
    columns, rows = records[6], records[7:]
    rows = [row for row in rows if any(row)]
    check(len(rows) > 1000, "the default CSV has %d rows" % len(rows))

    frame = pandas.read_csv(tidy_csv)
    expected_columns = ["UE Time Stamp (Fast) count", "UE Time Stamp (Fast) seconds"]
    expected_columns += columns[1:]
    check(list(frame.columns) == expected_columns, "tidy columns %s" % list(frame.columns))
    check(len(frame) == len(rows), "tidy rows %d, default rows %d" % (len(frame), len(rows)))

    with open(tidy_csv, newline="", encoding="utf-8") as f:
        tidy_records = list(csv.reader(f))
    check(tidy_records[0] == expected_columns, "csv module header")
    check(len(tidy_records) == len(rows) + 1, "csv module rows")

    for i, row in enumerate(rows):
        got = frame.iloc[i]
        text_row = tidy_records[i + 1]
        if row[0]:
            check(math.isclose(got.iloc[1], fast_seconds(row[0]), abs_tol=1e-9),
                  "row %d seconds %r against %r" % (i, got.iloc[1], row[0]))
            check(int(text_row[0]) == int(got.iloc[0]), "row %d count" % i)
        else:
            check(math.isnan(got.iloc[0]) and math.isnan(got.iloc[1]),
                  "row %d has no reference" % i)
        for c, text in enumerate(row[1:]):
            value = got.iloc[c + 2]
            check(text_row[c + 2] == text, "row %d column %d text" % (i, c))
            if text == "":
                check(pandas.isna(value), "row %d column %d is empty" % (i, c))
            elif isinstance(value, str):
                check(value == text, "row %d column %d: %r against %r" % (i, c, value, text))
            else:
                check(float(value) == float(text),
                      "row %d column %d: %r against %r" % (i, c, value, text))

    with open(tidy_csv + ".json", encoding="utf-8") as f:
        description = json.load(f)
    check(description["log"]["file_name"] == "drive test.qlg", "description log name")
    check(description["rows"] == len(rows), "description rows")
    check(description["reference"]["clock"] == "Fast", "description clock")

    with sqlite3.connect(database) as connection:
        table = pandas.read_sql_query('SELECT * FROM "drive test"', connection)
        types = dict(connection.execute(
            "SELECT column_name, type FROM ostrell_columns WHERE table_name = 'drive test'"))
    check(list(table.columns) == expected_columns, "SQLite columns %s" % list(table.columns))
    check(types["UE Time Stamp (Fast) seconds"] == "REAL", "seconds are REAL")
    check(types["Physical Cell Id"] == "INTEGER", "Physical Cell Id is INTEGER")
    pandas.testing.assert_frame_equal(table, frame, check_dtype=False)
    print("tidy CSV and SQLite match the default CSV: %d rows, %d columns"
          % (len(frame), len(frame.columns)))


if __name__ == "__main__":
    main()
