"""Many logs on a Dask distributed cluster: one task per log, each worker
writes its log's CSV file, and the client gets the summary back.

    from distributed import Client
    from ostrell.dask import convert_many
    summary = convert_many(logs, output_dir="/shared/csv",
                           params=["Serving Cell Measurement\\EARFCN"],
                           client=Client("tcp://scheduler:8786"))

The paths (logs, output_dir, settings, app_dir) are paths on the workers'
machines: a file system they share. Every worker imports ostrell itself.
"""

import os

import ostrell

__all__ = ["SUMMARY_COLUMNS", "convert_many"]

# The summary's columns, one row per log in the order of paths.
SUMMARY_COLUMNS = ["log", "output", "outcome", "rows", "columns", "seconds", "reason"]

_LOG_ENDING = ".qlg"


def convert_many(paths, output_dir, params=None, settings=None, reference=None, start=None,
                 end=None, app_dir=None, client=None):
    """Converts every log in paths on the cluster of client: one task per log,
    each calling ostrell.convert_file on a worker to write
    output_dir/<log name without .qlg>.csv (appended to when it exists, as
    ostrell-convert --output-dir does). The choice (params or settings,
    reference, start, end) and app_dir are those of ostrell.convert; with
    app_dir None every worker uses its own $OSTRELL_HOME.

    client None: the current Dask client, else a LocalCluster of worker
    processes (one thread each) started for the call.

    Returns the summary as a pandas DataFrame (a list of dicts without
    pandas) with the columns SUMMARY_COLUMNS, a row per log in the order of
    paths. A log that could not be converted has the outcome "errors" and its
    reason; nothing is raised for it. Two logs of one name are refused with a
    ValueError before any task starts, as they would write one file."""
    paths = [os.fspath(path) for path in paths]
    outputs = _plan_outputs(paths, os.fspath(output_dir))
    choice = dict(params=params, settings=settings, reference=reference, start=start, end=end,
                  app_dir=app_dir)
    if paths:
        summaries = _run(paths, outputs, choice, client)
    else:
        summaries = []
    try:
        import pandas
    except ImportError:
        return summaries
    return pandas.DataFrame(summaries, columns=SUMMARY_COLUMNS)


def _plan_outputs(paths, output_dir):
    outputs = []
    by_output = {}
    for path in paths:
        name = os.path.basename(path)
        if len(name) > len(_LOG_ENDING) and name.endswith(_LOG_ENDING):
            name = name[:-len(_LOG_ENDING)]
        output = os.path.join(output_dir, name + ".csv")
        if output in by_output:
            raise ValueError(f"the logs {by_output[output]} and {path} would both write {output}")
        by_output[output] = path
        outputs.append(output)
    return outputs


def _run(paths, outputs, choice, client):
    import distributed

    own_cluster = None
    if client is None:
        try:
            client = distributed.get_client()
        except ValueError:
            own_cluster = distributed.LocalCluster(processes=True, threads_per_worker=1,
                                                   dashboard_address=None)
            client = distributed.Client(own_cluster)
    try:
        futures = client.map(convert_one, paths, outputs, pure=False, **choice)
        return client.gather(futures)
    finally:
        if own_cluster is not None:
            client.close()
            own_cluster.close()


def convert_one(log, output, **choice):
    """The task of one log, run on a worker: ostrell.convert_file's summary,
    with a choice that cannot become a job told as the log's reason."""
    try:
        return ostrell.convert_file(log, output, **choice)
    except (ostrell.Error, OSError, ValueError, TypeError) as error:
        return {"log": log, "output": None, "outcome": "errors", "rows": 0, "columns": 0,
                "seconds": 0.0, "reason": str(error)}
