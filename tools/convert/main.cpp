// ostrell-convert: converts UE logs into CSV tables of chosen message fields through the
// wizard's own models, several logs in parallel.
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <thread>

#include "components/AppFolder.h"
#include "components/DataFiles.h"
#include "decoder/MessageDecoder.h"
#include "platform/FileSizeSignal.h"
#include "platform/UsableCores.h"
#include "tools/common/ToolCommandLine.h"
#include "tools/convert/BatchConverter.h"
#include "tools/convert/ChoiceSetup.h"
#include "tools/convert/ConvertOptions.h"
#include "tools/convert/InterruptSignals.h"
#include "tools/convert/LogList.h"
#include "tools/convert/OutputFormat.h"
#include "tools/convert/OutputPlan.h"
#include "tools/convert/RunReport.h"
#include "tools/convert/RunSummary.h"
#include "tools/convert/SettingsListing.h"
#include "tools/convert/StandardOutput.h"
#include "tools/convert/ToolMessages.h"
#include "tools/convert/TreeListing.h"
#include "wizard/model/SummaryPageModel.h"
#include "wizard/model/WizardModel.h"
#include "wizard/settings/SettingsFile.h"
#include "wizard/settings/SettingsFlows.h"

namespace {

// Tells each log's outcome; returns the exit status of the whole run.
int ReportOutcomes(const std::vector<CLogRun>& runs, bool bQuiet, CToolMessages& messages) {
    // A log skipped because its CSV exists leaves this true. A log not started, or one that ran
    // and ended with something other than CONVERT_OK, makes it false.
    bool bAllConverted = true;
    for (const CLogRun& run : runs) {
        if (run.m_nOutcome == LOG_NOT_STARTED) {
            bAllConverted = false;
            messages.Error(run.m_strLogPath + ": not converted (interrupted before its turn)");
            continue;
        }
        if (run.m_nOutcome == LOG_SKIPPED_EXISTS) {
            if (!bQuiet) {
                messages.Line(run.m_strLogPath + ": skipped, its CSV exists -> " +
                              run.m_strWrittenPath);
            }
            continue;
        }
        if (run.m_nOutcome != CONVERT_OK) {
            bAllConverted = false;
        }
        WarnAboutMissingFormatters(run, messages);
        // An outcome without a message gives null, which the line below shows as "?" instead of
        // appending a null pointer to a string.
        const char* pszOutcome = CSummaryPageModel::GetOutcomeMessage(run.m_nOutcome);
        std::string strLine =
            run.m_strLogPath + ": " + (pszOutcome ? pszOutcome : "?") + DescribeReason(run);
        if (!run.m_strWrittenPath.empty()) {
            strLine += " -> " + run.m_strWrittenPath;
        }
        if (!bQuiet) {
            strLine += DescribeWrittenTable(run);
        }
        // A failed log is named even in quiet mode; only the lines about converted and skipped
        // logs are held back.
        if (run.m_nOutcome != CONVERT_OK) {
            messages.Error(strLine);
        } else if (!bQuiet) {
            messages.Line(strLine);
        }
    }
    // An interruption decides the status before the outcomes do, even when each log had already
    // been converted by then.
    if (IsInterrupted()) {
        return CONVERT_EXIT_INTERRUPTED;
    }
    return bAllConverted ? CONVERT_EXIT_OK : CONVERT_EXIT_ERRORS;
}

// The error_code overload does not throw, so a path that cannot be examined counts as "not a file"
// and ends in the caller's message.
bool IsFile(const std::string& strPath) {
    std::error_code error;
    return std::filesystem::is_regular_file(strPath, error);
}

// --catalogue, --dictionary and --temp-dir name what exists; the overrides are set.
bool CheckDataFiles(const CConvertOptions& options, std::string& strError) {
    // Each override is set as soon as its own file passes. A later failure therefore returns with
    // earlier overrides in place, which is harmless only because Convert ends the run on false.
    if (!options.m_strCatalogueFile.empty()) {
        if (!IsFile(options.m_strCatalogueFile)) {
            strError = "the catalogue " + options.m_strCatalogueFile + " does not exist";
            return false;
        }
        SetCatalogueFile(options.m_strCatalogueFile);
    }
    if (!options.m_strDictionaryFile.empty()) {
        if (!IsFile(options.m_strDictionaryFile)) {
            strError = "the message dictionary " + options.m_strDictionaryFile + " does not exist";
            return false;
        }
        SetDictionaryFile(options.m_strDictionaryFile);
    }
    std::error_code error;
    if (!options.m_strTempFolder.empty() &&
        !std::filesystem::is_directory(options.m_strTempFolder, error)) {
        strError = "the temporary folder " + options.m_strTempFolder + " does not exist";
        return false;
    }
    return true;
}

int ShowSettings(const std::string& strPath, CToolMessages& messages) {
    CSettingsContents contents;
    std::string strError;
    if (!ReadSettingsContents(strPath, contents, strError)) {
        messages.Error(strError);
        return CONVERT_EXIT_BAD_INPUT;
    }
    std::fputs(FormatSettingsContents(contents).c_str(), stdout);
    // stdout is buffered, so the flush pushes the text out here, where a failed write can still
    // change the exit status.
    return std::fflush(stdout) == 0 ? CONVERT_EXIT_OK : CONVERT_EXIT_ERRORS;
}

// Goes from the cheap checks to the expensive work: folders and overrides, then the requests that
// only print, then the choice and its validation, the dictionary, the output plan, and last the
// conversion with its reports. Until the runs start, bad input returns CONVERT_EXIT_BAD_INPUT with
// no log converted.
int Convert(const CConvertOptions& options, CToolMessages& messages) {
    if (!options.m_strAppFolder.empty()) {
        std::error_code error;
        if (!std::filesystem::is_directory(options.m_strAppFolder, error)) {
            messages.Error("the application folder " + options.m_strAppFolder + " does not exist");
            return CONVERT_EXIT_BAD_INPUT;
        }
        SetAppFolder(options.m_strAppFolder);
    }
    // Read after SetAppFolder, so that the dictionary and the output plan below work with the
    // folder given in the options.
    const std::string strAppFolder = GetAppFolder();
    std::string strError;
    if (!CheckDataFiles(options, strError)) {
        messages.Error(strError);
        return CONVERT_EXIT_BAD_INPUT;
    }
    // Showing a settings file needs no parameter tree, so it is answered before the wizard is
    // created and works without a usable catalogue.
    if (!options.m_strShowSettings.empty()) {
        return ShowSettings(options.m_strShowSettings, messages);
    }

    // The wizard's models, created as the view creates them: from the catalogue.
    CWizardModel wizard;
    if (!wizard.OnCreate()) {
        messages.Error("no parameters in the catalogue " + GetCatalogueFile(strAppFolder));
        return CONVERT_EXIT_BAD_INPUT;
    }
    if (options.m_bList) {
        std::fputs(ListParameterTree(wizard.GetTree()).c_str(), stdout);
        return std::fflush(stdout) == 0 ? CONVERT_EXIT_OK : CONVERT_EXIT_ERRORS;
    }

    if (!ApplyChoice(options, wizard, strError)) {
        messages.Error(strError);
        return CONVERT_EXIT_BAD_INPUT;
    }
    // The checks of "Convert Data"; their messages have been shown.
    if (!wizard.ValidatePages()) {
        return CONVERT_EXIT_BAD_INPUT;
    }
    if (!options.m_strSaveSettings.empty()) {
        if (!SaveSettings(options.m_strSaveSettings, wizard)) {
            messages.Error(std::string(kSettingsSaveErrorText) + ": " + options.m_strSaveSettings);
            return CONVERT_EXIT_ERRORS;
        }
        // Saving the settings is a complete task by itself: without logs the run ends here
        // successfully.
        if (options.m_logs.empty()) {
            return CONVERT_EXIT_OK;
        }
    }

    // Every job would fail on a bad dictionary: say so once, before any starts.
    if (!LoadSharedDictionary(strAppFolder, strError)) {
        messages.Error("Can't load the message dictionary.\n" + strError);
        return CONVERT_EXIT_BAD_INPUT;
    }

    // "-o -": the CSV is made in a temporary file and copied out at the end; the other forms
    // write files of their own.
    CStandardOutputCsv standardOutput;
    std::string strOutputFile = options.m_strOutputFile;
    if (IsStandardOutput(strOutputFile)) {
        if (options.m_format.IsTidyCsv() || options.m_format.IsSqlite()) {
            messages.Error(
                "-o - writes the default CSV only; give --dialect tidy and --format "
                "sqlite a file or a folder");
            return CONVERT_EXIT_BAD_INPUT;
        }
        if (!standardOutput.Create(options.m_strTempFolder, strError)) {
            messages.Error(strError);
            return CONVERT_EXIT_ERRORS;
        }
        // From here on strOutputFile is the real path of the temporary file, while
        // options.m_strOutputFile still holds "-". The later tests for standard output must
        // therefore look at the option, not at this variable.
        strOutputFile = standardOutput.GetPath();
    }
    // The time is taken once and handed to both planning steps, so that they cannot disagree when
    // the clock ticks between them.
    const std::time_t nNow = std::time(nullptr);
    COutputPlan plan;
    if (!PlanOutputs(options.m_logs, strOutputFile, options.m_strOutputFolder, strAppFolder, nNow,
                     plan, strError)) {
        messages.Error(strError);
        return CONVERT_EXIT_BAD_INPUT;
    }
    COutputSinks sinks;
    if (!sinks.Prepare(options.m_format, options.m_logs, !options.m_strOutputFile.empty(),
                       !options.m_strOutputFolder.empty(), nNow, plan, strError)) {
        messages.Error(strError);
        return CONVERT_EXIT_BAD_INPUT;
    }
    // One index ties everything together: runs[i], log i, output path i and sink i belong to the
    // same log. Reordering one of them alone would send a log's rows to another log's output.
    std::vector<CLogRun> runs(options.m_logs.size());
    for (std::size_t i = 0; i < runs.size(); ++i) {
        runs[i].m_strLogPath = options.m_logs[i];
        runs[i].m_strOutputPath = plan.m_outputPaths[i];
        runs[i].m_pOutputSink = sinks.GetSink(i);
        // Standard output takes EXISTING_APPEND whatever the options say, because Create has
        // already made the file and a skip would find it there. Otherwise overwrite wins over
        // skip, and with neither set the choice is EXISTING_APPEND.
        runs[i].m_nExisting = IsStandardOutput(options.m_strOutputFile) ? EXISTING_APPEND
                              : options.m_bOverwrite                    ? EXISTING_OVERWRITE
                              : options.m_bSkipExisting                 ? EXISTING_SKIP
                                                                        : EXISTING_APPEND;
        runs[i].m_strTempFolder = options.m_strTempFolder;
    }

    unsigned nJobs = options.m_nJobs;
    // 0 jobs stands for one job per usable core.
    if (nJobs == 0) {
        nJobs = GetUsableCores();
    }
    // The progress line relies on terminal control sequences, which would only clutter a
    // redirected stderr.
    const bool bShowProgress = !options.m_bQuiet && ::isatty(STDERR_FILENO);
    CBatchConverter converter(wizard, messages, nJobs, bShowProgress);
    converter.Run(runs);
    // The paths are corrected before ReportOutcomes and WriteRunSummary read them, so both tell
    // the same story.
    for (std::size_t i = 0; i < runs.size(); ++i) {
        if (runs[i].m_pOutputSink && !sinks.HasWritten(i)) {
            runs[i].m_strWrittenPath.clear();  // nothing was written there
        }
    }
    if (IsStandardOutput(options.m_strOutputFile)) {
        for (CLogRun& run : runs) {
            // The temporary path means nothing to the user, so the report shows " -> -" instead. A
            // log that wrote nothing keeps its empty path and gets no arrow.
            run.m_strWrittenPath = run.m_strWrittenPath.empty() ? "" : "-";
        }
    }
    int nStatus = ReportOutcomes(runs, options.m_bQuiet, messages);
    // The copy is made whatever the status is, so the rows of an interrupted or partly failed run
    // still reach standard output.
    if (IsStandardOutput(options.m_strOutputFile) &&
        !standardOutput.CopyToStandardOutput(strError)) {
        messages.Error(strError);
        // A failure here only replaces a good status: CONVERT_EXIT_OK becomes CONVERT_EXIT_ERRORS,
        // but CONVERT_EXIT_INTERRUPTED stays as it is. The summary below follows the same rule.
        nStatus = nStatus == CONVERT_EXIT_OK ? CONVERT_EXIT_ERRORS : nStatus;
    }
    if (!options.m_strSummaryFile.empty() &&
        !WriteRunSummary(options.m_strSummaryFile, runs, strError)) {
        messages.Error(strError);
        nStatus = nStatus == CONVERT_EXIT_OK ? CONVERT_EXIT_ERRORS : nStatus;
    }
    return nStatus;
}

}  // namespace

int main(int argc, char** argv) {
    IgnoreFileSizeSignal();
    CLI::App app{"", "ostrell-convert"};
    CConvertOptions options;
    AddConvertOptions(app, options);
    AddVersionOption(app);
    // A status of 0 or more means that the command line already settled the run; a negative one
    // means go on.
    if (int nStatus = ParseToolCommandLine(app, argc, argv); nStatus >= 0) {
        return nStatus;
    }
    // The count tells an option that was typed from one left at its default, which the stored
    // value alone cannot show.
    options.m_bStartGiven = app.count("--start") > 0;
    options.m_bEndGiven = app.count("--end") > 0;

    // Created before the first step that may report something, and destroyed last, so message
    // boxes raised during Convert reach stderr.
    CToolMessages messages;
    std::string strError;
    // The list file is read before CheckConvertOptions, so that the check sees the logs it names
    // as well.
    if (!options.m_strFilesFrom.empty() &&
        !ReadLogListFile(options.m_strFilesFrom, options.m_logs, strError)) {
        messages.Error(strError);
        return CONVERT_EXIT_BAD_INPUT;
    }
    strError = CheckConvertOptions(options);
    if (!strError.empty()) {
        messages.Error(strError);
        return CONVERT_EXIT_BAD_INPUT;
    }
    InstallInterruptHandlers();
    return Convert(options, messages);
}
