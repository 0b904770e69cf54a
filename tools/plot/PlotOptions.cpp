/*
 * Declares the command line of the plot tool and checks the rules that are left to a second step.
 * AddPlotOptions ties each option to a field of the caller's CPlotOptions, so parsing fills that
 * object directly. CheckPlotOptions is meant for the filled object and returns an error text, or
 * an empty string if nothing is wrong.
 */
#include "tools/plot/PlotOptions.h"

#include <CLI/CLI.hpp>

namespace {

const char* const kDescription =
    "Plots chosen message fields of a UE log over its reference (the message index, a UE "
    "clock in seconds, or the SFN) into a PNG or SVG file, without a display. One line per "
    "column; fields that are not numbers are left out.";

const char* const kFooter =
    R"HELP(Exit status: 0 written, 1 the log could not be read or the file not written,
2 bad arguments, settings file, catalogue or dictionary.

Examples:
  ostrell-plot --param "Serving Cell Measurement\RSRP" --output rsrp.png drive.qlg
  ostrell-plot --param "Serving Cell Measurement\RSRP" --reference "UE Time Stamp (Slow)" \
      --start 00:01.250.000 --end 00:02.000.000 --output rsrp.svg drive.qlg
  ostrell-plot --settings cells.rnf --width 1600 --height 900 -o cells.png drive.qlg)HELP";

}  // namespace

// The parser keeps references to the fields of options, so that object must live until parsing is
// done.
void AddPlotOptions(CLI::App& app, CPlotOptions& options) {
    app.description(kDescription);
    app.footer(kFooter);
    app.get_formatter()->column_width(34);
    CConvertOptions& choice = options.m_choice;

    app.add_flag("--version", options.m_bVersion, "Print the version and exit");
    app.add_option("--app-dir", choice.m_strAppFolder,
                   "Application folder (default: $OSTRELL_HOME, else the folder of this "
                   "program)");
    CLI::Option* pSettings = app.add_option(
        "-s,--settings", choice.m_strSettingsFile,
        "Settings file (.rnf) saved by the wizard: parameters, reference and limits");
    // An option bound to a list would otherwise go on taking words: in "-p X drive.qlg" the log
    // would become a second parameter. Now each -p takes one value.
    CLI::Option* pParam = app.add_option("-p,--param", choice.m_paramEntries,
                                         "A parameter to plot, \"Display Name\\Parameter "
                                         "Name\" (repeat for more)")
                              ->allow_extra_args(false);
    CLI::Option* pReference = app.add_option(
        "--reference", choice.m_strReference,
        "The x axis: a reference NAME (default \"Message Index\"); UE time stamps in seconds");
    CLI::Option* pStart = app.add_option("--start", choice.m_strStart,
                                         "Start point TEXT (inclusive), as the limit field "
                                         "shows it");
    CLI::Option* pEnd = app.add_option("--end", choice.m_strEnd,
                                       "End point TEXT (inclusive), as the limit field shows "
                                       "it");
    app.add_option("-o,--output", options.m_strOutputFile, "Picture FILE, ending in .png or .svg");
    // The limits are inclusive and are checked while parsing, so CheckPlotOptions does not look at
    // the sizes.
    app.add_option("--width", options.m_nWidth, "Picture width in pixels (default 1200)")
        ->check(CLI::Range(100, 20000));
    app.add_option("--height", options.m_nHeight, "Picture height in pixels (default 700)")
        ->check(CLI::Range(100, 20000));
    // Bound to a list and not marked as required, so that none or several logs get through the
    // parser and CheckPlotOptions can word the error.
    app.add_option("LOG", choice.m_logs, "The log file (.qlg) to plot");
    // A settings file brings its own parameters, reference and limits, so giving one of these
    // options beside it is an error, in whichever order they appear. The output file and picture
    // size can still be combined with it.
    pSettings->excludes(pParam)->excludes(pReference)->excludes(pStart)->excludes(pEnd);
}

std::string CheckPlotOptions(const CPlotOptions& options) {
    // Asking for the version needs neither a log nor an output file, so this comes before the
    // other checks.
    if (options.m_bVersion) {
        return std::string();
    }
    if (options.m_choice.m_logs.size() != 1) {
        return options.m_choice.m_logs.empty() ? "no LOG given (see --help)"
                                               : "ostrell-plot takes one LOG";
    }
    if (options.m_strOutputFile.empty()) {
        return "no --output FILE given (.png or .svg)";
    }
    // Only this copy is lowered, so "Plot.PNG" is accepted while the error text shows the name as
    // typed.
    std::string strLower = options.m_strOutputFile;
    for (char& c : strLower) {
        // Through unsigned char, because std::tolower is undefined for negative values, which a
        // plain char can hold in non-ASCII names.
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    auto endsWith = [&](const char* pszSuffix) {
        const std::string strSuffix(pszSuffix);
        // Strictly longer, so that a bare ".png" with nothing before it is refused; "a.png" passes
        // with 5 characters against 4. The length test also keeps the subtraction from wrapping
        // around.
        return strLower.size() > strSuffix.size() &&
               strLower.compare(strLower.size() - strSuffix.size(), strSuffix.size(), strSuffix) ==
                   0;
    };
    if (!endsWith(".png") && !endsWith(".svg")) {
        return "--output " + options.m_strOutputFile + ": the file name must end in .png or .svg";
    }
    return std::string();
}
