// ostrell-convert: converts UE logs into CSV tables of chosen message fields through the
// wizard's own models, several logs in parallel.
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <thread>

#include "components/AppFolder.h"
#include "decoder/MessageDecoder.h"
#include "platform/UsableCores.h"
#include "tools/convert/BatchConverter.h"
#include "tools/convert/ChoiceSetup.h"
#include "tools/convert/ConvertOptions.h"
#include "tools/convert/InterruptSignals.h"
#include "tools/convert/OutputPlan.h"
#include "tools/convert/RunReport.h"
#include "tools/convert/ToolMessages.h"
#include "tools/convert/TreeListing.h"
#include "wizard/model/SummaryPageModel.h"
#include "wizard/model/WizardModel.h"

namespace {

// Tells each log's outcome; returns the exit status of the whole run.
int ReportOutcomes(const std::vector<CLogRun>& runs, bool bQuiet, CToolMessages& messages) {
    bool bAllConverted = true;
    for (const CLogRun& run : runs) {
        if (run.m_nOutcome == LOG_NOT_STARTED) {
            bAllConverted = false;
            messages.Error(run.m_strLogPath + ": not converted (interrupted before its turn)");
            continue;
        }
        if (run.m_nOutcome != CONVERT_OK) {
            bAllConverted = false;
        }
        WarnAboutMissingFormatters(run, messages);
        const char* pszOutcome = CSummaryPageModel::GetOutcomeMessage(run.m_nOutcome);
        std::string strLine =
            run.m_strLogPath + ": " + (pszOutcome ? pszOutcome : "?") + DescribeReason(run);
        if (!run.m_strWrittenPath.empty()) {
            strLine += " -> " + run.m_strWrittenPath;
        }
        if (!bQuiet) {
            strLine += DescribeWrittenTable(run);
        }
        if (run.m_nOutcome != CONVERT_OK) {
            messages.Error(strLine);
        } else if (!bQuiet) {
            messages.Line(strLine);
        }
    }
    if (IsInterrupted()) {
        return CONVERT_EXIT_INTERRUPTED;
    }
    return bAllConverted ? CONVERT_EXIT_OK : CONVERT_EXIT_ERRORS;
}

int Convert(const CConvertOptions& options, CToolMessages& messages) {
    if (!options.m_strAppFolder.empty()) {
        std::error_code error;
        if (!std::filesystem::is_directory(options.m_strAppFolder, error)) {
            messages.Error("the application folder " + options.m_strAppFolder + " does not exist");
            return CONVERT_EXIT_BAD_INPUT;
        }
        SetAppFolder(options.m_strAppFolder);
    }
    const std::string strAppFolder = GetAppFolder();

    // The wizard's models, created as the view creates them: from the catalogue.
    CWizardModel wizard;
    if (!wizard.OnCreate()) {
        messages.Error("no parameters in the catalogue " + strAppFolder +
                       "/DB/ExportParameters.mdb");
        return CONVERT_EXIT_BAD_INPUT;
    }
    if (options.m_bList) {
        std::fputs(ListParameterTree(wizard.GetTree()).c_str(), stdout);
        return std::fflush(stdout) == 0 ? CONVERT_EXIT_OK : CONVERT_EXIT_ERRORS;
    }

    std::string strError;
    if (!ApplyChoice(options, wizard, strError)) {
        messages.Error(strError);
        return CONVERT_EXIT_BAD_INPUT;
    }
    // The checks of "Convert Data"; their messages have been shown.
    if (!wizard.ValidatePages()) {
        return CONVERT_EXIT_BAD_INPUT;
    }

    // Every job would fail on a bad dictionary: say so once, before any starts.
    if (!LoadSharedDictionary(strAppFolder, strError)) {
        messages.Error("Can't load the message dictionary.\n" + strError);
        return CONVERT_EXIT_BAD_INPUT;
    }

    COutputPlan plan;
    if (!PlanOutputs(options.m_logs, options.m_strOutputFile, options.m_strOutputFolder,
                     strAppFolder, std::time(nullptr), plan, strError)) {
        messages.Error(strError);
        return CONVERT_EXIT_BAD_INPUT;
    }
    std::vector<CLogRun> runs(options.m_logs.size());
    for (std::size_t i = 0; i < runs.size(); ++i) {
        runs[i].m_strLogPath = options.m_logs[i];
        runs[i].m_strOutputPath = plan.m_outputPaths[i];
    }

    unsigned nJobs = options.m_nJobs;
    if (nJobs == 0) {
        nJobs = GetUsableCores();
    }
    const bool bShowProgress = !options.m_bQuiet && ::isatty(STDERR_FILENO);
    CBatchConverter converter(wizard, messages, nJobs, bShowProgress);
    converter.Run(runs);
    return ReportOutcomes(runs, options.m_bQuiet, messages);
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"", "ostrell-convert"};
    CConvertOptions options;
    AddConvertOptions(app, options);
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        int nStatus = app.exit(error);
        return nStatus == 0 ? CONVERT_EXIT_OK : CONVERT_EXIT_BAD_INPUT;
    }
    options.m_bStartGiven = app.count("--start") > 0;
    options.m_bEndGiven = app.count("--end") > 0;

    CToolMessages messages;
    std::string strError = CheckConvertOptions(options);
    if (!strError.empty()) {
        messages.Error(strError);
        return CONVERT_EXIT_BAD_INPUT;
    }
    InstallInterruptHandlers();
    return Convert(options, messages);
}
