// The command line of ostrell-plot: the choice options of ostrell-convert (the same
// CConvertOptions, put into the wizard's models by the same code), the picture file and its
// size, and the exit statuses.
#pragma once

#include <string>

#include "tools/convert/ConvertOptions.h"

namespace CLI {
class App;
}

enum PlotExitStatus {
    PLOT_EXIT_OK = 0,
    PLOT_EXIT_ERRORS = 1,     // the log could not be read, or the picture not written
    PLOT_EXIT_BAD_INPUT = 2,  // bad arguments, settings file, catalogue or dictionary
};

struct CPlotOptions {
    CConvertOptions m_choice;  // m_logs holds the one LOG
    std::string m_strOutputFile;
    int m_nWidth = 1200;
    int m_nHeight = 700;
    bool m_bVersion = false;
};

void AddPlotOptions(CLI::App& app, CPlotOptions& options);
// The checks across options that the parser does not make: empty when they pass.
std::string CheckPlotOptions(const CPlotOptions& options);
