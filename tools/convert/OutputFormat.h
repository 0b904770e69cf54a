// The form of ostrell-convert's output: --format csv (the default) or sqlite, and for CSV
// --dialect default (the wizard's file) or tidy; where each form's files go, and the sinks
// that write the forms other than the default CSV.
//   tidy CSV   the paths of the default CSV (a default name gets the wizard's "Convert
//              <date time>.csv"), each with "<file>.json" beside it; written whole,
//              replacing files of the same names.
//   sqlite     --output FILE: one database for every LOG; --output-dir D: D/<log name>.sqlite
//              for each; neither: one database "Convert <date time>.sqlite" in the converted
//              files' folder for the run. One table per log, named after the log.
#pragma once

#include <ctime>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "tools/convert/OutputPlan.h"

namespace CLI {
class App;
}
class IOutputSink;
class CSqliteOutputDatabase;

struct COutputFormatOptions {
    std::string m_strFormat = "csv";
    std::string m_strDialect = "default";

    bool IsTidyCsv() const { return m_strFormat == "csv" && m_strDialect == "tidy"; }
    bool IsSqlite() const { return m_strFormat == "sqlite"; }
    // Whether --output may take several logs (into one file).
    bool TakesSeveralLogsIntoOneFile() const { return IsSqlite(); }
};

void AddOutputFormatOptions(CLI::App& app, COutputFormatOptions& options);
// The checks across the format options; empty when they pass, else the message to show.
std::string CheckOutputFormatOptions(const COutputFormatOptions& options);

class COutputSinks {
  public:
    COutputSinks();
    ~COutputSinks();
    COutputSinks(const COutputSinks&) = delete;
    COutputSinks& operator=(const COutputSinks&) = delete;

    // Gives the planned outputs the paths of the format and makes one sink per log (none for
    // the default CSV). False with the message when two logs would write one table.
    bool Prepare(const COutputFormatOptions& options, const std::vector<std::string>& logs,
                 bool bOutputFileGiven, bool bOutputFolderGiven, std::time_t nNow,
                 COutputPlan& plan, std::string& strError);
    // The sink of the log, or null for the default CSV.
    IOutputSink* GetSink(std::size_t nLog) const;
    // Whether the log's sink was handed its table and wrote it.
    bool HasWritten(std::size_t nLog) const;

  private:
    class CTrackedSink;
    void Add(std::unique_ptr<IOutputSink> pSink);

    std::vector<std::unique_ptr<CTrackedSink>> m_sinks;
    std::map<std::string, std::unique_ptr<CSqliteOutputDatabase>> m_databases;
};
