"""A conversion runs on the engine's worker while the interpreter goes on: other threads
run, progress is told, and Ctrl-C (KeyboardInterrupt) or an exception from progress stops
the job as "Break" does, the exception raised once the job has ended. A formatter library
holds the conversion at a known message until the test lets it go on."""

import os
import signal
import tempfile
import threading
import time
import unittest

import ostrell
import ostrell_test_support as support

GATED = "Serving Cell Measurement\\Gated Cell Id"


class RunningTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.TemporaryDirectory()
        cls.app = support.gated_app_folder(os.path.join(cls.folder.name, "app"))
        cls.log = support.serving_cell_log(os.path.join(cls.folder.name, "cells.qlg"), 1000)

    @classmethod
    def tearDownClass(cls):
        cls.folder.cleanup()

    def setUp(self):
        self.addCleanup(os.environ.pop, "OSTRELL_TEST_GATE", None)
        self.new_gate()

    def new_gate(self):
        self.gate = tempfile.mkdtemp(dir=self.folder.name)
        os.environ["OSTRELL_TEST_GATE"] = self.gate

    def at_the_gate(self, action, hold=0.5):
        """A thread that waits until the conversion is held, runs action, and lets the
        conversion go on after hold seconds; what it saw is in the returned dict."""
        seen = {}

        def run():
            reached = os.path.join(self.gate, "reached")
            deadline = time.monotonic() + 30
            while not os.path.exists(reached) and time.monotonic() < deadline:
                time.sleep(0.01)
            seen["reached"] = os.path.exists(reached)
            action(seen)
            time.sleep(hold)
            with open(os.path.join(self.gate, "release"), "w"):
                pass

        thread = threading.Thread(target=run)
        thread.start()
        self.addCleanup(thread.join)
        return seen

    def test_other_threads_run_and_progress_is_told_while_the_job_runs(self):
        fractions = []
        returned = threading.Event()
        seen = self.at_the_gate(lambda seen: seen.update(
            running=not returned.is_set(), told=len(fractions)))
        started = time.monotonic()
        table = ostrell.convert(self.log, params=[GATED], app_dir=self.app,
                                progress=fractions.append)
        returned.set()
        self.assertLess(time.monotonic() - started, 20)
        self.assertTrue(seen["reached"])
        self.assertTrue(seen["running"])
        # Told while the job was held (the thread's hold lasts several wake-ups).
        self.assertGreaterEqual(len(fractions) - seen["told"], 3)
        self.assertEqual(fractions, sorted(fractions))
        self.assertTrue(all(0 <= fraction <= 1 for fraction in fractions))
        self.assertEqual(fractions[-1], 1.0)
        self.assertEqual(table["Gated Cell Id"].tolist(), list(range(1000)))

    def test_ctrl_c_or_a_failing_progress_stops_the_job_as_break_does(self):
        def interrupt(seen):
            os.kill(os.getpid(), signal.SIGINT)

        def failing_progress(fraction):
            if os.path.exists(os.path.join(self.gate, "reached")):
                raise RuntimeError("enough")

        cases = [(KeyboardInterrupt, interrupt, None),
                 (RuntimeError, lambda seen: None, failing_progress)]
        for error, action, progress in cases:
            for name in ["convert", "convert_file"]:
                with self.subTest(error=error.__name__, call=name):
                    self.new_gate()
                    output = os.path.join(self.gate, "cells.csv")
                    self.at_the_gate(action, hold=0.3)
                    with self.assertRaises(error):
                        if name == "convert":
                            ostrell.convert(self.log, params=[GATED], app_dir=self.app,
                                            progress=progress)
                        else:
                            ostrell.convert_file(self.log, output, params=[GATED],
                                                 app_dir=self.app, progress=progress)
                    if name == "convert_file":
                        # The rows of the messages converted before the stop: 0 to 100.
                        rows = support.DefaultCsv(output).rows
                        self.assertEqual(rows[1:], [[str(i), str(i)] for i in range(101)])
        # The module goes on converting after a stop.
        with open(os.path.join(self.gate, "release"), "w"):
            pass
        self.assertEqual(len(ostrell.convert(self.log, params=[GATED], app_dir=self.app)), 1000)

    def test_a_progress_callback_cannot_start_another_call(self):
        with open(os.path.join(self.gate, "release"), "w"):
            pass

        def progress(fraction):
            ostrell.catalogue(self.app)

        with self.assertRaisesRegex(RuntimeError, "a progress callback cannot start another"):
            ostrell.convert(self.log, params=[GATED], app_dir=self.app, progress=progress)
        self.assertEqual(len(ostrell.catalogue(self.app)), 1)


if __name__ == "__main__":
    unittest.main()
