// The command line of ostrell-convert: its options, their help, and the exit statuses.
#pragma once

#include <string>
#include <vector>

#include "tools/convert/OutputFormat.h"

namespace CLI {
class App;
}

enum ConvertExitStatus {
    CONVERT_EXIT_OK = 0,         // every log ended with CONVERT_OK
    CONVERT_EXIT_ERRORS = 1,     // a log ended with errors or could not start
    CONVERT_EXIT_BAD_INPUT = 2,  // bad arguments, settings file, catalogue or dictionary
    CONVERT_EXIT_INTERRUPTED = 130,
};

struct CConvertOptions {
    std::string m_strAppFolder;
    bool m_bList = false;
    std::string m_strSettingsFile;
    std::vector<std::string> m_paramEntries;
    std::string m_strReference;  // empty: the wizard's default, "Message Index"
    bool m_bStartGiven = false;
    std::string m_strStart;
    bool m_bEndGiven = false;
    std::string m_strEnd;
    std::string m_strOutputFile;
    std::string m_strOutputFolder;
    COutputFormatOptions m_format;
    unsigned m_nJobs = 0;  // 0: one per core
    bool m_bQuiet = false;
    std::vector<std::string> m_logs;
    // Reruns, lists and summaries.
    bool m_bOverwrite = false;
    bool m_bSkipExisting = false;
    std::string m_strFilesFrom;  // "-": standard input
    std::string m_strSummaryFile;
    // Settings files and data files.
    std::string m_strSaveSettings;
    std::string m_strShowSettings;
    std::string m_strCatalogueFile;
    std::string m_strDictionaryFile;
    std::string m_strTempFolder;
};

// "-o -": the CSV goes to standard output.
inline bool IsStandardOutput(const std::string& strOutputFile) {
    return strOutputFile == "-";
}

// Declares every option on app, bound to options, with the help text and its examples.
void AddConvertOptions(CLI::App& app, CConvertOptions& options);

// The checks across options that the parser does not make. Empty when they pass, else the
// message to show.
std::string CheckConvertOptions(const CConvertOptions& options);
