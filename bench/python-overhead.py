#!/usr/bin/env python3
"""The Python module beside ostrell-convert on the same generated log and the same job:
ostrell-convert writing its CSV (the process's wall time), ostrell.convert_file writing the
same CSV and ostrell.convert making the DataFrame (the call's wall time, in one
interpreter), and for comparison the road without the module to a DataFrame (ostrell-convert,
then pandas.read_csv of its CSV); best of a few runs each; prints a Markdown table.

    PYTHONPATH=build/python python3 bench/python-overhead.py [APP_DIR] [MESSAGES]
"""

import os
import subprocess
import sys
import tempfile
import time

import ostrell

PARAMS = [
    "Serving Cell Measurement\\Physical Cell Id",
    "Serving Cell Measurement\\EARFCN",
    "Serving Cell Measurement\\RSRP Index",
    "Neighbour Cell Measurement\\Neighbour PCI",
    "Uplink Buffer Status\\Buffer Size",
    "Downlink HARQ Statistics\\BLER Percent",
    "PLP AGC Report\\AGC Gain",
    "IPC Transmit Power\\Tx Power Index",
    "RRC Connection Setup\\Transaction Id",
    "NAS Attach Request\\Network Name",
]
REFERENCE = "UE Time Stamp (Fast)"
RUNS = 5


def best(run):
    times = []
    for _ in range(RUNS):
        start = time.perf_counter()
        run()
        times.append(time.perf_counter() - start)
    return min(times)


def main():
    app = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build/app")
    messages = int(sys.argv[2]) if len(sys.argv) > 2 else 2000000
    with tempfile.TemporaryDirectory() as work:
        log = os.path.join(work, "bench.qlg")
        subprocess.run([os.path.join(app, "ostrell-loggen"), "--app-dir", app, "--messages",
                        str(messages), "--seed", "1", "--output", log], check=True,
                       stdout=subprocess.DEVNULL)
        output = os.path.join(work, "out.csv")
        command = [os.path.join(app, "ostrell-convert"), "--app-dir", app, "--quiet",
                   "--reference", REFERENCE, "--output", output, log]
        for entry in PARAMS:
            command[1:1] = ["--param", entry]

        def cli():
            if os.path.exists(output):
                os.remove(output)
            subprocess.run(command, check=True)

        def module_file():
            if os.path.exists(output):
                os.remove(output)
            ostrell.convert_file(log, output, params=PARAMS, reference=REFERENCE, app_dir=app)

        rows = []

        def module_frame():
            rows.append(len(ostrell.convert(log, params=PARAMS, reference=REFERENCE,
                                             app_dir=app)))

        def cli_and_read_csv():
            cli()
            import pandas
            pandas.read_csv(output, skiprows=6)

        module_frame()  # pandas imported before the clock runs
        size = os.path.getsize(log) / 1e6
        cli_seconds = best(cli)
        csv_size = os.path.getsize(output) / 1e6
        file_seconds = best(module_file)
        frame_seconds = best(module_frame)
        read_csv_seconds = best(cli_and_read_csv)
        print(f"{messages} messages ({size:.0f} MB log, {csv_size:.0f} MB CSV, {rows[0]} table "
              f"rows), {len(PARAMS)} parameters, reference {REFERENCE}, best of {RUNS}")
        print()
        print("| run | wall s | vs. ostrell-convert |")
        print("|---|---:|---:|")
        for name, seconds in [("ostrell-convert --output (process)", cli_seconds),
                              ("ostrell.convert_file (call)", file_seconds),
                              ("ostrell.convert, DataFrame (call)", frame_seconds),
                              ("ostrell-convert, then pandas.read_csv", read_csv_seconds)]:
            print(f"| {name} | {seconds:.3f} | {100 * (seconds / cli_seconds - 1):+.1f} % |")


if __name__ == "__main__":
    main()
