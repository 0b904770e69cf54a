"""Every choice that cannot become a job raises ChoiceError with its reason and converts
nothing; a log that cannot be converted completely raises ConversionError with its reason
and the rows read before the error (convert_file tells it in its summary instead)."""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest

import ostrell
import ostrell_test_support as support

PCI = "Serving Cell Measurement\\Physical Cell Id"


class ErrorsTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.TemporaryDirectory()
        cls.log = support.make_log(os.path.join(cls.folder.name, "cells.qlg"), 20000, seed=3)

    @classmethod
    def tearDownClass(cls):
        cls.folder.cleanup()

    def path(self, name):
        return os.path.join(self.folder.name, name)

    def app_folder(self, catalogue=True, dictionary=b""):
        """An application folder with the build's catalogue or none, and a dictionary."""
        app = tempfile.mkdtemp(dir=self.folder.name)
        os.mkdir(os.path.join(app, "DB"))
        if catalogue:
            shutil.copy(os.path.join(support.APP_DIR, "DB", "ExportParameters.mdb"),
                        os.path.join(app, "DB"))
        with open(os.path.join(app, "DB", "MessageDictionary.txt"), "wb") as file:
            file.write(dictionary)
        return app

    def test_a_choice_that_cannot_become_a_job_raises_choice_error_with_its_reason(self):
        short_settings = self.path("short.rnf")
        with open(short_settings, "wb") as file:
            file.write(b"\x01\x00")
        cases = [
            (dict(params=["Serving Cell Measurement\\No Such Field"]),
             'unknown parameter "Serving Cell Measurement\\No Such Field" (an entry is '
             '"Display Name\\Parameter Name"; ostrell.catalogue() lists them all)'),
            (dict(params=[PCI], reference="UE Time Stamp (Slowest)"),
             'unknown reference "UE Time Stamp (Slowest)"'),
            (dict(params=[PCI], reference="UE Time Stamp (Fast)", start="00:01"),
             'start "00:01" is not a text the limit field of UE Time Stamp (Fast) can show'),
            (dict(params=[PCI], reference="SFN (Diag Counter)", end="0xzz"),
             'end "0xzz" is not a text the limit field'),
            (dict(params=[PCI], start=500, end=100),
             "End point value must be greater or equal to start point value."),
            (dict(params=[]), "Please select parameters."),
            (dict(settings=short_settings),
             "Cannot Load Data Conversion Settings: " + short_settings),
            (dict(params=[PCI], app_dir=self.path("no such folder")),
             "the application folder " + self.path("no such folder") + " does not exist"),
            (dict(params=[PCI], app_dir=self.app_folder(catalogue=False)),
             "no parameters in the catalogue "),
            (dict(params=[PCI], app_dir=self.app_folder(dictionary=b"diag 1\n")),
             "Can't load the message dictionary.\n"),
        ]
        for choice, reason in cases:
            choice.setdefault("app_dir", support.APP_DIR)
            with self.subTest(choice=choice):
                with self.assertRaises(ostrell.ChoiceError) as raised:
                    ostrell.convert(self.log, **choice)
                self.assertIn(reason, str(raised.exception))
                self.assertIsInstance(raised.exception, ValueError)
                output = self.path("never.csv")
                with self.assertRaises(ostrell.ChoiceError):
                    ostrell.convert_file(self.log, output, **choice)
                self.assertFalse(os.path.exists(output))

    def test_arguments_of_the_wrong_kind_are_refused_before_anything_runs(self):
        cases = [
            (ValueError, dict(params=[PCI], settings=self.path("any.rnf"))),
            (TypeError, dict(params=[17])),
            (TypeError, dict(params=[PCI], reference=1)),
            (TypeError, dict(params=[PCI], progress=3)),
        ]
        for error, choice in cases:
            with self.subTest(choice=choice), self.assertRaises(error):
                ostrell.convert(self.log, app_dir=support.APP_DIR, **choice)
        for output in [self.folder.name, self.path("no such folder/out.csv")]:
            with self.subTest(output=output), self.assertRaises(ostrell.ChoiceError):
                ostrell.convert_file(self.log, output, params=[PCI], app_dir=support.APP_DIR)

    def test_the_application_folder_defaults_to_ostrell_home(self):
        script = ("import ostrell; print(len(ostrell.convert(%r, params=[%r])))"
                  % (self.log, PCI))
        for home, expected in [(support.APP_DIR, 0), (None, 1)]:
            env = dict(os.environ)
            env.pop("OSTRELL_HOME", None)
            if home:
                env["OSTRELL_HOME"] = home
            with self.subTest(home=home):
                result = subprocess.run([sys.executable, "-c", script], env=env,
                                        capture_output=True, text=True)
                self.assertEqual(result.returncode, expected, result.stderr)
                if expected:
                    self.assertIn("ostrell.ChoiceError: no application folder", result.stderr)
                else:
                    self.assertGreater(int(result.stdout), 1000)

    def test_a_log_that_cannot_be_opened_raises_conversion_error_without_a_table(self):
        for name, data in [("missing.qlg", None), ("not-a-log.qlg", b"PK\x03\x04 zip")]:
            log = self.path(name)
            if data is not None:
                with open(log, "wb") as file:
                    file.write(data)
            with self.subTest(log=name):
                with self.assertRaises(ostrell.ConversionError) as raised:
                    ostrell.convert(log, params=[PCI], app_dir=support.APP_DIR)
                self.assertEqual(raised.exception.reason, "Can't open log file.")
                self.assertIsNone(raised.exception.table)
                summary = ostrell.convert_file(log, self.path("unopened.csv"), params=[PCI],
                                               app_dir=support.APP_DIR)
                self.assertEqual(summary, {
                    "log": log, "output": None, "outcome": "errors", "rows": 0, "columns": 0,
                    "seconds": summary["seconds"], "reason": "Can't open log file."})
                self.assertFalse(os.path.exists(self.path("unopened.csv")))

    def test_a_damaged_log_gives_the_rows_before_the_damage_with_its_error(self):
        with open(self.log, "rb") as file:
            data = file.read()
        damaged = self.path("damaged.qlg")
        with open(damaged, "wb") as file:
            file.write(data[:len(data) // 2 + 7])
        full = ostrell.convert(self.log, params=[PCI], app_dir=support.APP_DIR)
        with self.assertRaises(ostrell.ConversionError) as raised:
            ostrell.convert(damaged, params=[PCI], app_dir=support.APP_DIR)
        partial = raised.exception.table
        self.assertEqual(raised.exception.reason,
                         "Some errors occured while converting the data")
        self.assertEqual(partial.attrs["outcome"], "errors")
        self.assertGreater(len(partial), len(full) // 3)
        self.assertLess(len(partial), len(full))
        self.assertTrue(partial.equals(full.head(len(partial))))

        summary = ostrell.convert_file(damaged, self.path("damaged.csv"), params=[PCI],
                                       app_dir=support.APP_DIR)
        self.assertEqual(summary["outcome"], "errors")
        self.assertEqual(summary["rows"], len(support.DefaultCsv(self.path("damaged.csv")).rows))
        # The module goes on converting after its failures.
        self.assertTrue(ostrell.convert(self.log, params=[PCI], app_dir=support.APP_DIR)
                        .equals(full))


if __name__ == "__main__":
    unittest.main()
