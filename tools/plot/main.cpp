// ostrell-plot: plots chosen message fields of a log into a PNG or SVG file through the
// wizard's models, the engine and the plot window's chart, on Qt's offscreen platform (no
// display is needed or used).
#include <CLI/CLI.hpp>
#include <QApplication>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <mutex>

#include "components/AppFolder.h"
#include "decoder/MessageDecoder.h"
#include "engine/ConversionJob.h"
#include "engine/OutcomeWaiter.h"
#include "host/Viewer.h"
#include "plot/chart/ChartExport.h"
#include "plot/series/PlotSeriesSink.h"
#include "tools/convert/ChoiceSetup.h"
#include "tools/plot/PlotMessages.h"
#include "tools/plot/PlotOptions.h"
#include "wizard/model/SummaryPageModel.h"
#include "wizard/model/WizardModel.h"

namespace {

// Runs one plot from the parsed options to the saved picture and returns the exit status. A bad
// folder, catalogue, choice, page or dictionary gives PLOT_EXIT_BAD_INPUT before the conversion
// starts; a failed conversion or save gives PLOT_EXIT_ERRORS.
int Plot(const CPlotOptions& options, CPlotMessages& messages) {
    const CConvertOptions& choice = options.m_choice;
    if (!choice.m_strAppFolder.empty()) {
        std::error_code error;
        // With the error_code overload, a folder that cannot be examined gives false instead of an
        // exception, so it is reported like a missing one.
        if (!std::filesystem::is_directory(choice.m_strAppFolder, error)) {
            messages.Error("the application folder " + choice.m_strAppFolder + " does not exist");
            return PLOT_EXIT_BAD_INPUT;
        }
        SetAppFolder(choice.m_strAppFolder);
    }
    // Read after SetAppFolder, so that a folder given on the command line is the one the
    // dictionary is loaded from.
    const std::string strAppFolder = GetAppFolder();

    CWizardModel wizard;
    if (!wizard.OnCreate()) {
        messages.Error("no parameters in the catalogue " + strAppFolder +
                       "/DB/ExportParameters.mdb");
        return PLOT_EXIT_BAD_INPUT;
    }
    std::string strError;
    if (!ApplyChoice(choice, wizard, strError)) {
        messages.Error(strError);
        return PLOT_EXIT_BAD_INPUT;
    }
    if (!wizard.ValidatePages()) {
        return PLOT_EXIT_BAD_INPUT;
    }
    if (!LoadSharedDictionary(strAppFolder, strError)) {
        messages.Error("Can't load the message dictionary.\n" + strError);
        return PLOT_EXIT_BAD_INPUT;
    }

    CViewer viewer;
    viewer.GetCurrentLog().SetPath(choice.m_logs.front());
    CConversionJob job(&viewer);
    CPlotSeriesSink sink;
    COutcomeWaiter waiter;
    // Observer and sink are attached before StartConversion, so that the outcome and the first
    // values have somewhere to go even when the worker is quick.
    job.SetObserver(&waiter);
    job.SetOutputSink(&sink);
    wizard.AssembleJob(job);
    job.m_stopEvent.ResetEvent();
    job.StartConversion();
    const ConversionResult nResult = waiter.Wait();
    // The sink and the waiter are declared after the job and so are destroyed before it. Joining
    // ends the worker before they go, and before the sink is read below.
    job.JoinWorker();
    if (nResult != CONVERT_OK) {
        const char* pszOutcome = CSummaryPageModel::GetOutcomeMessage(nResult);
        // The outcome text may be null, and a std::string must not be built from a null pointer.
        std::string strLine = choice.m_logs.front() + ": " + (pszOutcome ? pszOutcome : "?");
        if (!job.GetOutputSinkError().empty()) {
            strLine += ": " + job.GetOutputSinkError();
        }
        messages.Error(strLine);
        return PLOT_EXIT_ERRORS;
    }

    auto pData = std::make_shared<CPlotData>(sink.TakeData());
    std::uint64_t nPoints = 0;
    std::uint64_t nSkipped = 0;
    // Totals over the series decide the warning: two series without points that skipped 5 and 7
    // values give "(12 values are not numbers)".
    for (const CPlotSeries& series : pData->m_series) {
        nPoints += series.GetSize();
        nSkipped += series.m_nSkipped;
    }
    if (nPoints == 0) {
        // Still written: an empty chart says the same as the message.
        messages.Error(choice.m_logs.front() + ": no numeric values of the chosen parameters" +
                       (nSkipped ? " (" + std::to_string(nSkipped) + " values are not numbers)"
                                 : std::string()) +
                       "; the chart is empty");
    }
    QString qError;
    if (!SavePlot(pData, QSize(options.m_nWidth, options.m_nHeight),
                  QString::fromStdString(options.m_strOutputFile), qError)) {
        messages.Error(qError.toStdString());
        return PLOT_EXIT_ERRORS;
    }
    // An empty chart that was saved also ends here, with status 0.
    return PLOT_EXIT_OK;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"", "ostrell-plot"};
    CPlotOptions options;
    AddPlotOptions(app, options);
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        // Help requests arrive as a ParseError too; exit() prints the text and returns 0 for them,
        // so they count as success and real parse errors as bad input.
        const int nStatus = app.exit(error);
        return nStatus == 0 ? PLOT_EXIT_OK : PLOT_EXIT_BAD_INPUT;
    }
    if (options.m_bVersion) {
        std::printf("ostrell-plot %s\n", OSTRELL_VERSION);
        return PLOT_EXIT_OK;
    }
    // The parser's count tells an option that was typed from one left at its default, which the
    // value alone cannot show.
    options.m_choice.m_bStartGiven = app.count("--start") > 0;
    options.m_choice.m_bEndGiven = app.count("--end") > 0;

    CPlotMessages messages;
    const std::string strError = CheckPlotOptions(options);
    if (!strError.empty()) {
        messages.Error(strError);
        return PLOT_EXIT_BAD_INPUT;
    }
    // Drawn offscreen whatever display there is: the picture goes to a file.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // QApplication keeps a reference to this count, so it must live as long as the application. A
    // count of 1 shows Qt the program name but none of the tool's own options.
    int nQtArgc = 1;
    QApplication application(nQtArgc, argv);
    return Plot(options, messages);
}
