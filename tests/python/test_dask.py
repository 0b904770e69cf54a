"""ostrell.dask.convert_many on a LocalCluster of two worker processes: one task per log,
the workers write what ostrell-convert --output-dir writes, and the summary comes back."""

import os
import subprocess
import tempfile
import unittest

import distributed

import ostrell_test_support as support
from ostrell.dask import SUMMARY_COLUMNS, convert_many

CHOICE = dict(params=support.PARAMS, reference="UE Time Stamp (Fast)")


class DaskTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.TemporaryDirectory()
        cls.logs = [support.make_log(os.path.join(cls.folder.name, f"log{seed}.qlg"), 30000, seed)
                    for seed in range(1, 6)]
        cls.cluster = distributed.LocalCluster(n_workers=2, threads_per_worker=1, processes=True,
                                               dashboard_address=None)
        cls.client = distributed.Client(cls.cluster)

    @classmethod
    def tearDownClass(cls):
        cls.client.close()
        cls.cluster.close()
        cls.folder.cleanup()

    def fresh_folder(self):
        return tempfile.mkdtemp(dir=self.folder.name)

    def test_the_workers_write_what_ostrell_convert_writes_and_the_summary_comes_back(self):
        missing = os.path.join(self.folder.name, "missing.qlg")
        paths = self.logs + [missing]
        output_dir = self.fresh_folder()
        summary = convert_many(paths, output_dir, client=self.client, app_dir=support.APP_DIR,
                               **CHOICE)

        cli_dir = self.fresh_folder()
        subprocess.run([support.tool("ostrell-convert"), "--app-dir", support.APP_DIR, "--quiet",
                        *support.choice_args(**CHOICE), "--output-dir", cli_dir, *self.logs],
                       check=True)
        self.assertEqual(sorted(os.listdir(output_dir)), sorted(os.listdir(cli_dir)))
        for name in os.listdir(cli_dir):
            with open(os.path.join(output_dir, name), "rb") as mine, \
                    open(os.path.join(cli_dir, name), "rb") as theirs:
                self.assertEqual(mine.read(), theirs.read(), name)

        self.assertEqual(list(summary.columns), SUMMARY_COLUMNS)
        self.assertEqual(summary["log"].tolist(), paths)
        self.assertEqual(summary["outcome"].tolist(), ["converted"] * 5 + ["errors"])
        for row, log in zip(summary.itertuples(), self.logs):
            expected = support.DefaultCsv(os.path.join(cli_dir, os.path.basename(log)[:-4]
                                                       + ".csv"))
            self.assertEqual(row.output, os.path.join(output_dir, os.path.basename(log)[:-4]
                                                      + ".csv"))
            self.assertEqual((row.rows, row.columns), (len(expected.rows), len(expected.names)))
            self.assertIsNone(row.reason)
        last = summary.iloc[-1]
        self.assertEqual((last["output"], last["rows"], last["reason"]),
                         (None, 0, "Can't open log file."))

    def test_a_choice_that_cannot_become_a_job_is_each_log_s_reason(self):
        summary = convert_many(self.logs[:2], self.fresh_folder(), client=self.client,
                               app_dir=support.APP_DIR, params=["No\\Such"])
        self.assertEqual(summary["outcome"].tolist(), ["errors", "errors"])
        self.assertTrue(all(reason.startswith('unknown parameter "No\\Such"')
                            for reason in summary["reason"]))

    def test_logs_that_would_write_one_file_are_refused_before_any_task(self):
        twin = os.path.join(self.fresh_folder(), "log1.qlg")
        output_dir = self.fresh_folder()
        with self.assertRaisesRegex(ValueError, "would both write"):
            convert_many([self.logs[0], twin], output_dir, client=self.client, **CHOICE)
        self.assertEqual(os.listdir(output_dir), [])

    def test_without_a_client_the_current_one_is_used(self):
        summary = convert_many(self.logs[:1], self.fresh_folder(), app_dir=support.APP_DIR,
                               **CHOICE)
        self.assertEqual(summary["outcome"].tolist(), ["converted"])


if __name__ == "__main__":
    unittest.main()
