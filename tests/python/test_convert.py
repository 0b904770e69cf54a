"""ostrell.convert gives the tidy table of ostrell-convert's default CSV of the same job,
typed, with the log information; convert_file writes that CSV itself; catalogue lists
what --list lists."""

import datetime
import os
import subprocess
import sys
import tempfile
import unittest

import ostrell
import ostrell_test_support as support


class ConvertTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.TemporaryDirectory()
        cls.log = support.make_log(os.path.join(cls.folder.name, "cells.qlg"), 60000, seed=7)

    @classmethod
    def tearDownClass(cls):
        cls.folder.cleanup()

    def path(self, name):
        return os.path.join(self.folder.name, name)

    def default_csv(self, name, **choice):
        output = self.path(name)
        if os.path.exists(output):
            os.remove(output)
        return support.DefaultCsv(support.run_convert(self.log, output, **choice))

    def assert_table_of_csv(self, table, default_csv, reference):
        references, params = support.expected_table(default_csv, reference)
        names = support.reference_columns(reference)
        self.assertEqual(list(table.keys() if isinstance(table, dict) else table.columns),
                         names + list(params))
        columns = support.columns_of(table)
        self.assertGreater(len(references), 1000)
        for name, values in params.items():
            self.assertEqual(columns[name], values, name)
        counts = columns[names[0]]
        self.assertEqual(len(counts), len(references))
        for row, (text, count) in enumerate(zip(references, counts)):
            if not text:
                self.assertIsNone(count, row)
            elif reference == "Message Index":
                self.assertEqual(count, int(text), row)
            elif reference == "SFN (Diag Counter)":
                self.assertEqual(count, int(text, 16), row)
            else:
                clock = support.reference_clock(reference)
                self.assertEqual(support.clock_text(count, clock), text, row)
                if len(names) > 1:
                    self.assertEqual(columns[names[1]][row],
                                     support.seconds_of_text(text, clock), row)

    def test_the_table_is_the_default_csv_typed_for_every_reference(self):
        cases = [
            ("Message Index", None, None),
            ("Message Index", 1000, "40000"),
            ("UE Time Stamp (Fast)", None, None),
            ("UE Time Stamp (Slow)", "00:10.000.000", None),
            ("UE Time Stamp (Marroq)", "00:01.000.000.0", None),
            ("UE Time Stamp (Ticks)", None, None),
            ("SFN (Diag Counter)", "0x0100", "0x0f00"),
        ]
        for reference, start, end in cases:
            with self.subTest(reference=reference, start=start, end=end):
                choice = dict(params=support.PARAMS, reference=reference, start=start, end=end)
                table = ostrell.convert(self.log, app_dir=support.APP_DIR, **choice)
                self.assert_table_of_csv(table, self.default_csv("case.csv", **choice),
                                         reference)
                self.assertEqual(table.attrs["reference"], reference)
                self.assertEqual(table.attrs["start"], None if start is None else str(start))

    def test_columns_are_typed_and_shared_names_told_apart(self):
        table = ostrell.convert(self.log, params=support.PARAMS, reference="UE Time Stamp (Fast)",
                                app_dir=support.APP_DIR)
        dtypes = {name: str(dtype) for name, dtype in table.dtypes.items()}
        self.assertEqual(dtypes["UE Time Stamp (Fast) seconds"], "float64")
        self.assertEqual(dtypes["Physical Cell Id"], "Int64")
        self.assertEqual(dtypes["Network Name"], "object")
        self.assertEqual(dtypes["BLER Percent"], "object")
        # Two parameters named alike: each has a column of its own, with its message's name.
        self.assertEqual(dtypes["Tx Power Index (IPC Transmit Power)"], "Int64")
        self.assertEqual(dtypes["Tx Power Index (Uplink Power Control)"], "Int64")
        # The table can be changed like any DataFrame.
        table.loc[0, "Physical Cell Id"] = 1
        table["UE Time Stamp (Fast) count"] += 1

    def test_attrs_hold_the_log_information_and_the_job(self):
        table = ostrell.convert(self.log, params=support.PARAMS[:2], app_dir=support.APP_DIR)
        info = self.default_csv("info.csv", params=support.PARAMS[:2]).info_lines
        attrs = table.attrs
        self.assertEqual(info[0], "Log File Name: cells")
        self.assertEqual(attrs["log"], "cells.qlg")
        self.assertEqual(attrs["log_path"], self.log)
        self.assertEqual(attrs["header_text"], info[1])
        self.assertEqual("UE Version: " + attrs["ue_version"], info[2])
        created = attrs["creation_time"]
        self.assertIsInstance(created, datetime.datetime)
        self.assertEqual(info[3], f"Log Creation Time:{created.day}/{created.month}/"
                                  f"{created.year} - {created.hour}:{created.minute}:"
                                  f"{created.second}")
        self.assertEqual(attrs["parameters"], support.PARAMS[:2])
        self.assertEqual(attrs["reference"], "Message Index")
        self.assertEqual(attrs["outcome"], "converted")

    def test_a_settings_file_makes_the_same_table_as_its_choice(self):
        settings = support.settings_file(self.path("cells.rnf"), support.PARAMS[:3], 1, 1,
                                         start="00:05.000.000.0")
        by_settings = ostrell.convert(self.log, settings=settings, app_dir=support.APP_DIR)
        by_choice = ostrell.convert(self.log, params=support.PARAMS[:3],
                                    reference="UE Time Stamp (Fast)", start="00:05.000.000.0",
                                    app_dir=support.APP_DIR)
        self.assertTrue(by_settings.equals(by_choice))
        self.assertEqual(by_settings.attrs["reference"], "UE Time Stamp (Fast)")
        self.assertEqual(by_settings.attrs["start"], "00:05.000.000.0")

    def test_convert_file_writes_the_csv_of_ostrell_convert(self):
        choice = dict(params=support.PARAMS, reference="SFN (Diag Counter)")
        expected = self.default_csv("cli.csv", **choice)
        output = self.path("module.csv")
        summary = ostrell.convert_file(self.log, output, app_dir=support.APP_DIR, **choice)
        with open(output, "rb") as mine, open(self.path("cli.csv"), "rb") as theirs:
            self.assertEqual(mine.read(), theirs.read())
        self.assertEqual(summary["log"], self.log)
        self.assertEqual(summary["output"], output)
        self.assertEqual(summary["outcome"], "converted")
        self.assertEqual(summary["rows"], len(expected.rows))
        self.assertEqual(summary["columns"], len(expected.names))
        self.assertIsNone(summary["reason"])
        self.assertGreater(summary["seconds"], 0)

    def test_convert_file_names_the_file_as_the_wizard_without_an_output(self):
        app = tempfile.TemporaryDirectory()
        self.addCleanup(app.cleanup)
        os.symlink(os.path.join(support.APP_DIR, "DB"), os.path.join(app.name, "DB"))
        os.mkdir(os.path.join(app.name, "Data Converter Files"))
        summary = ostrell.convert_file(self.log, params=support.PARAMS[:1], app_dir=app.name)
        folder = os.path.join(app.name, "Data Converter Files")
        written = os.listdir(folder)
        self.assertEqual(len(written), 1)
        self.assertRegex(written[0], r"^Convert \d\d-\w{3}-\d\d \d\d;\d\d;\d\d\.csv$")
        self.assertEqual(summary["output"], os.path.join(folder, written[0]))

    def test_catalogue_lists_the_entries_that_ostrell_convert_lists(self):
        listing = subprocess.run([support.tool("ostrell-convert"), "--app-dir", support.APP_DIR,
                                  "--list"], check=True, capture_output=True, text=True).stdout
        entries = [line.split("\t")[1] for line in listing.splitlines() if "\t" in line]
        catalogue = ostrell.catalogue(support.APP_DIR)
        self.assertEqual([item["entry"] for item in catalogue], entries)
        pci = next(item for item in catalogue if item["parameter"] == "Neighbour PCI")
        self.assertEqual(pci, {
            "entry": "Neighbour Cell Measurement\\Neighbour PCI",
            "display_name": "Neighbour Cell Measurement", "parameter": "Neighbour PCI",
            "message": "L1__MEAS__NEIGHBOUR_CELL_IND", "kind": "DIAG", "offset": -1,
            "size": -1, "function": "NeighbourPcis", "library": "SampleFormatters"})

    def test_without_pandas_the_table_is_a_dict_of_lists(self):
        script = f"""
import sys
sys.modules["pandas"] = None
import ostrell, ostrell_test_support as support
table = ostrell.convert({self.log!r}, params=support.PARAMS, reference="UE Time Stamp (Slow)",
                        app_dir=support.APP_DIR)
assert type(table) is ostrell.Table, type(table)
assert table.attrs["log"] == "cells.qlg"
print(repr(table))
"""
        result = subprocess.run([sys.executable, "-c", script], capture_output=True, text=True,
                                cwd=os.path.dirname(__file__))
        self.assertEqual(result.returncode, 0, result.stderr)
        table = eval(result.stdout)
        frame = ostrell.convert(self.log, params=support.PARAMS, reference="UE Time Stamp (Slow)",
                                app_dir=support.APP_DIR)
        self.assertEqual(table, support.columns_of(frame))
        self.assertIn(int, {type(value) for value in table["Physical Cell Id"]})


class TypedColumnsTest(unittest.TestCase):
    """Columns whose texts the test chooses byte by byte."""

    def test_a_column_is_of_integers_only_while_every_value_is_one(self):
        folder = tempfile.TemporaryDirectory()
        self.addCleanup(folder.cleanup)
        group = ("L1__MEAS__SERVING_CELL_IND", "DIAG")
        app = support.app_folder_with(os.path.join(folder.name, "app"), [
            (*group, "Code", "", "", 0, 3, "Cell"),
            (*group, "Number", "", "", 3, 3, "Cell"),
            (*group, "Nothing", "", "", 6, 3, "Cell"),
        ])
        # Code turns into texts after integers and gaps; Number stays integers; Nothing
        # never has a value.
        codes = [b"12\0", b"\0\0\0", b"-7\0", b"0\0\0", b"x1\0", b"007", b"\0\0\0", b"5\0\0",
                 b"\xff\xfe\0", b"a\0b"]
        numbers = [b"1\0\0", b"22\0", b"\0\0\0", b"-3\0", b"4\0\0", b"999", b"0\0\0",
                   b"\0\0\0", b"8\0\0", b"-1\0"]
        log = support.serving_cell_payload_log(
            os.path.join(folder.name, "codes.qlg"),
            [code + number + b"\0\0\0" for code, number in zip(codes, numbers)])
        params = ["Cell\\Code", "Cell\\Number", "Cell\\Nothing"]
        for pandas_there in [True, False]:
            with self.subTest(pandas=pandas_there):
                if pandas_there:
                    table = support.columns_of(ostrell.convert(log, params=params, app_dir=app))
                else:
                    table = self.convert_without_pandas(log, params, app)
                self.assertEqual(table, {
                    "Message Index": list(range(10)),
                    "Code": ["12", None, "-7", "0", "x1", "007", None, "5", "\udcff\udcfe", "a"],
                    "Number": [1, 22, None, -3, 4, 999, 0, None, 8, -1],
                    "Nothing": [None] * 10,
                })
        frame = ostrell.convert(log, params=params, app_dir=app)
        self.assertEqual([str(dtype) for dtype in frame.dtypes],
                         ["int64", "object", "Int64", "object"])
        # The texts go back to the engine as the same bytes.
        self.assertEqual(frame["Code"][8].encode("utf-8", "surrogateescape"), b"\xff\xfe")

    def convert_without_pandas(self, log, params, app):
        script = f"""
import sys
sys.modules["pandas"] = None
import ostrell
print(ascii(dict(ostrell.convert({log!r}, params={params!r}, app_dir={app!r}))))
"""
        result = subprocess.run([sys.executable, "-c", script], capture_output=True, text=True)
        self.assertEqual(result.returncode, 0, result.stderr)
        return eval(result.stdout)


if __name__ == "__main__":
    unittest.main()
