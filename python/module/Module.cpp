// ostrell._ostrell: the engine's side of the Python package ostrell. The package's Python part
// (python/ostrell/__init__.py) checks and normalises the arguments and makes the DataFrame;
// this part runs the jobs, through the wizard's models and the engine that ostrell-convert
// uses. Paths and texts arrive as bytes (see PythonTexts.h).
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/ConversionJob.h"
#include "engine/sinks/JobFacts.h"
#include "python/module/JobPreparation.h"
#include "python/module/JobRun.h"
#include "python/module/ModuleCall.h"
#include "python/module/PythonTexts.h"
#include "python/module/TableObjects.h"
#include "python/module/TypedTable.h"
#include "wizard/model/SummaryPageModel.h"

namespace py = pybind11;

namespace {

using OptionalText = std::optional<std::string>;

// The exception classes, made once when the module is imported and kept for the process.
PyObject* g_pChoiceError = nullptr;

const char* OutcomeWord(ConversionResult nResult) {
    return GetOutcomeName(nResult);
}

// Python's None arrives as an empty optional. For the settings file and the reference it becomes
// an empty text; for the limits a separate flag keeps "not given" apart from a text that is given
// but empty.
CTextChoice MakeChoice(const std::vector<std::string>& params, const OptionalText& settings,
                       const OptionalText& reference, const OptionalText& start,
                       const OptionalText& end) {
    CTextChoice choice;
    choice.m_strSettingsFile = settings.value_or(std::string());
    choice.m_paramEntries = params;
    choice.m_strReference = reference.value_or(std::string());
    choice.m_bStartGiven = start.has_value();
    choice.m_strStart = start.value_or(std::string());
    choice.m_bEndGiven = end.has_value();
    choice.m_strEnd = end.value_or(std::string());
    // The names are those of the Python arguments, and the hint names the package's own function,
    // so that the texts made from them suit a Python caller.
    choice.m_strStartName = "start";
    choice.m_strEndName = "end";
    choice.m_strEntryListing = "ostrell.catalogue() lists them all";
    return choice;
}

// The process's turn and the job's description, made with the interpreter's lock released.
struct CPreparedCall {
    // Optional because it is made only in Prepare, once the interpreter's lock is released. It
    // then lives as long as this struct, so MakeReason can still ask it for messages after the
    // run.
    std::optional<CModuleCall> call;
    CJobDescription description;
};

void Prepare(CPreparedCall& prepared, const OptionalText& appDir, const CTextChoice& choice,
             CConversionJob& job) {
    // No Python object may be touched while this is in scope. When PrepareJob throws, unwinding
    // takes the lock back before the exception reaches the translator, which needs it.
    py::gil_scoped_release release;
    prepared.call.emplace(appDir);
    prepared.description = PrepareJob(choice, *prepared.call, job);
}

// Why a job did not end well: the messages shown while it ran, else the sink's reason, else
// the outcome's own message.
py::object MakeReason(ConversionResult nResult, const CModuleCall& call,
                      const CConversionJob& job) {
    if (nResult == CONVERT_OK) {
        return py::none();
    }
    std::string strReason = call.JoinMessages(job.GetOutputSinkError());
    if (strReason.empty()) {
        // An outcome may have no message of its own; a null pointer must not reach std::string, so
        // the reason is then an empty text.
        const char* pszMessage = CSummaryPageModel::GetOutcomeMessage(nResult);
        strReason = pszMessage ? pszMessage : "";
    }
    return MakePythonText(strReason);
}

// Starts the result of ConvertTable with the choice as the job understood it. It makes Python
// objects, so the caller must hold the interpreter's lock.
py::dict MakeJobInfo(const CJobDescription& description) {
    py::dict info;
    py::list params;
    for (const std::string& strEntry : description.m_paramEntries) {
        params.append(MakePythonText(strEntry));
    }
    info["parameters"] = params;
    info["reference"] = MakePythonText(description.m_strReference);
    // Both branches need one common type, hence the explicit py::object around None.
    info["start"] = description.m_strStart.empty() ? py::object(py::none())
                                                   : MakePythonText(description.m_strStart);
    info["end"] = description.m_strEnd.empty() ? py::object(py::none())
                                               : MakePythonText(description.m_strEnd);
    return info;
}

// Works in two halves: the catalogue is read into plain C++ entries without the interpreter's
// lock, then the entries become dicts with the lock held.
py::list Catalogue(const OptionalText& appDir) {
    std::vector<CCatalogueEntry> entries;
    {
        py::gil_scoped_release release;
        // Locals are destroyed in reverse order, so the call ends before the lock is taken back;
        // the entries are declared outside the block to outlive it.
        CModuleCall call(appDir);
        entries = ListCatalogue(call);
    }
    py::list result;
    for (const CCatalogueEntry& entry : entries) {
        py::dict item;
        item["entry"] = MakePythonText(entry.m_strEntry);
        item["display_name"] = MakePythonText(entry.m_strDisplayName);
        item["parameter"] = MakePythonText(entry.m_strParameter);
        item["message"] = MakePythonText(entry.m_strMessage);
        // The kind is a fixed ASCII name, so pybind11's own conversion, which expects UTF-8, is
        // enough; the catalogue's texts go through MakePythonText.
        item["kind"] = entry.m_strKind;
        item["offset"] = entry.m_nOffset;
        item["size"] = entry.m_nSize;
        item["function"] = MakePythonText(entry.m_strFunction);
        item["library"] = MakePythonText(entry.m_strLibrary);
        result.append(item);
    }
    return result;
}

// Converts a log into columns in memory. A choice that cannot become a job raises before anything
// runs, while a run that ends with errors still returns a dict, whose outcome and reason tell
// about it. An exception from progress or a signal leaves RunJob, and no dict is made.
py::dict ConvertTable(const std::string& strLog, const std::vector<std::string>& params,
                      const OptionalText& settings, const OptionalText& reference,
                      const OptionalText& start, const OptionalText& end,
                      const OptionalText& appDir, const py::object& progress, bool bNumpy) {
    // The job starts without a viewer; RunJob lends it one for the length of the run.
    CConversionJob job(nullptr);
    CPreparedCall prepared;
    Prepare(prepared, appDir, MakeChoice(params, settings, reference, start, end), job);
    CTypedTableSink sink;
    // The sink must be in place before RunJob starts the worker, which delivers the table to it.
    job.SetOutputSink(&sink);
    const CJobRunResult run = RunJob(job, strLog, progress);

    py::dict result = MakeJobInfo(prepared.description);
    result["outcome"] = OutcomeWord(run.m_nResult);
    result["reason"] = MakeReason(run.m_nResult, *prepared.call, job);
    result["seconds"] = run.m_seconds;
    // A run can end before the sink has begun or has a table. Each is asked for separately, so the
    // log's facts can be present while the columns are None.
    result["log_info"] = sink.HasBegun() ? py::object(MakeLogInfo(sink.GetJobInfo())) : py::none();
    result["columns"] =
        sink.HasTable()
            ? py::object(MakeColumnObjects(sink.GetColumns(), sink.GetRowCount(), bNumpy))
            : py::none();
    result["rows"] = sink.GetRowCount();
    return result;
}

// Converts a log into a file: it sets an output path where ConvertTable sets a sink, and the dict
// holds counts and the file's path instead of columns. Errors divide in the same way, raised for
// the choice and returned for the run.
py::dict ConvertFile(const std::string& strLog, const OptionalText& output,
                     const std::vector<std::string>& params, const OptionalText& settings,
                     const OptionalText& reference, const OptionalText& start,
                     const OptionalText& end, const OptionalText& appDir,
                     const py::object& progress) {
    CConversionJob job(nullptr);
    CPreparedCall prepared;
    Prepare(prepared, appDir, MakeChoice(params, settings, reference, start, end), job);
    job.SetOutputPath(output.value_or(std::string()));
    const CJobRunResult run = RunJob(job, strLog, progress);

    py::dict result;
    result["log"] = MakePythonPath(strLog);
    // Read back from the job and not from the argument, which may be None; when both parts are
    // empty the result holds None.
    const std::string strWritten = job.m_strOutputFolder + job.m_strOutputFileName;
    result["output"] = strWritten.empty() ? py::object(py::none()) : MakePythonPath(strWritten);
    result["outcome"] = OutcomeWord(run.m_nResult);
    // A job that could not start wrote no table (a table has its first row at least).
    const std::uint64_t nRows = job.GetWrittenRowCount();
    result["rows"] = nRows;
    // The job may have column names although nothing was written, so the row count decides: 0 rows
    // are reported with 0 columns.
    result["columns"] = nRows == 0 ? 0 : job.m_columnNames.size();
    result["seconds"] = run.m_seconds;
    result["reason"] = MakeReason(run.m_nResult, *prepared.call, job);
    return result;
}

// Makes an exception class, adds it to the module and returns it, so that it can serve as a base
// for the next one.
PyObject* MakeErrorClass(py::module_& module, const char* pszName, py::tuple bases,
                         const char* pszDoc) {
    // Qualified with the package's name and not the module's, so that a traceback shows
    // "ostrell.ChoiceError".
    const std::string strQualified = std::string("ostrell.") + pszName;
    PyObject* pClass =
        PyErr_NewExceptionWithDoc(strQualified.c_str(), pszDoc, bases.ptr(), nullptr);
    // On null Python has already set its own error; error_already_set picks it up and the import
    // fails with it.
    if (!pClass) {
        throw py::error_already_set();
    }
    // add_object takes a reference of its own, so the one from the creation stays with the
    // returned pointer. That is what keeps the class behind g_pChoiceError alive.
    module.add_object(pszName, py::handle(pClass));
    return pClass;
}

}  // namespace

PYBIND11_MODULE(_ostrell, module) {
    module.doc() = "The engine's side of the ostrell package; use the package ostrell.";

    // Error comes first because the two classes below derive from it.
    PyObject* pError = MakeErrorClass(module, "Error", py::make_tuple(py::handle(PyExc_Exception)),
                                      "Base of the errors of ostrell.");
    // With two bases a caller can catch it as ostrell.Error or as the built-in ValueError. The
    // pointer is kept because the translator below raises this class.
    g_pChoiceError = MakeErrorClass(
        module, "ChoiceError", py::make_tuple(py::handle(pError), py::handle(PyExc_ValueError)),
        "The choice (parameters, reference, limits, settings file, application folder, catalogue "
        "or message dictionary) cannot become a conversion; nothing was converted.");
    // No function here raises this class, so its pointer is not kept; a failed run is returned as
    // outcome and reason, and the class is reached by its name in the module.
    MakeErrorClass(module, "ConversionError",
                   py::make_tuple(py::handle(pError), py::handle(PyExc_RuntimeError)),
                   "The conversion ended with errors: the log could not be opened or read to its "
                   "end. reason says why; table holds the rows read before the error, or None.");
    // Rethrowing is the way to learn the exception's type. Only CChoiceFailure is caught; another
    // exception leaves the lambda, and pybind11 hands it to the next translator.
    py::register_exception_translator([](std::exception_ptr pException) {
        try {
            if (pException) {
                std::rethrow_exception(pException);
            }
        } catch (const CChoiceFailure& failure) {
            // The text is made by MakePythonText because PyErr_SetString would decode it as UTF-8,
            // which a message with a path in it need not be.
            PyErr_SetObject(g_pChoiceError, MakePythonText(failure.what()).ptr());
        }
    });

    // The py::arg names must stay in the order of the C++ parameters. None has a default, so the
    // Python side passes every argument, with None for what is not given.
    module.def("catalogue", &Catalogue, py::arg("app_dir"));
    module.def("convert_table", &ConvertTable, py::arg("log"), py::arg("params"),
               py::arg("settings"), py::arg("reference"), py::arg("start"), py::arg("end"),
               py::arg("app_dir"), py::arg("progress"), py::arg("numpy"));
    module.def("convert_file", &ConvertFile, py::arg("log"), py::arg("output"), py::arg("params"),
               py::arg("settings"), py::arg("reference"), py::arg("start"), py::arg("end"),
               py::arg("app_dir"), py::arg("progress"));
}
