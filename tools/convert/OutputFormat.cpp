/*
 * Declares and checks the output format options and turns them into one sink per log. Prepare has
 * to run before the conversions: it completes the output paths in the plan and fills m_sinks in
 * the order of the logs, so that an index means the same log in GetSink and HasWritten. The
 * default CSV has no sinks, and GetSink then gives null. SQLite sinks with the same path share one
 * database, kept in m_databases.
 */
#include "tools/convert/OutputFormat.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <filesystem>

#include "engine/OutputFileName.h"
#include "engine/OutputSink.h"
#include "engine/sinks/SqliteOutputDatabase.h"
#include "engine/sinks/SqliteTableSink.h"
#include "engine/sinks/TidyCsvSink.h"

namespace {

const char* const kCsvEnding = ".csv";
const char* const kSqliteEnding = ".sqlite";

// Swaps a final ".csv" for pszEnding, else appends it: "a.csv" becomes "a.sqlite", "a.txt" becomes
// "a.txt.sqlite". The comparison is case-sensitive.
std::string WithEnding(const std::string& strPath, const char* pszEnding) {
    const std::string strCsv = kCsvEnding;
    if (strPath.size() >= strCsv.size() &&
        strPath.compare(strPath.size() - strCsv.size(), strCsv.size(), strCsv) == 0) {
        return strPath.substr(0, strPath.size() - strCsv.size()) + pszEnding;
    }
    return strPath + pszEnding;
}

std::string InFolder(const std::string& strFolder, const std::string& strName) {
    return (std::filesystem::path(strFolder) / strName).string();
}

std::string Lower(std::string strText) {
    // std::tolower is undefined for negative values other than EOF, which a plain char may hold,
    // hence the unsigned char.
    std::transform(strText.begin(), strText.end(), strText.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return strText;
}

}  // namespace

void AddOutputFormatOptions(CLI::App& app, COutputFormatOptions& options) {
    app.add_option("--format", options.m_strFormat,
                   "csv (default) or sqlite: typed tables, one per LOG (see Output)")
        ->check(CLI::IsMember({"csv", "sqlite"}));
    app.add_option("--dialect", options.m_strDialect,
                   "The CSV's dialect: default (the wizard's) or tidy (see Output)")
        ->check(CLI::IsMember({"default", "tidy"}));
}

std::string CheckOutputFormatOptions(const COutputFormatOptions& options) {
    if (options.IsSqlite() && options.m_strDialect != "default") {
        return "--dialect applies to --format csv only";
    }
    return std::string();
}

// A sink that remembers whether its table was written.
class COutputSinks::CTrackedSink : public IOutputSink {
  public:
    explicit CTrackedSink(std::unique_ptr<IOutputSink> pSink) : m_pSink(std::move(pSink)) {}
    bool Begin(const COutputJobInfo& job, std::string& strError) override {
        m_bWritten = false;
        return m_pSink->Begin(job, strError);
    }
    bool WriteTable(CTableReader& table, std::string& strError) override {
        m_bWritten = m_pSink->WriteTable(table, strError);
        return m_bWritten;
    }
    bool End(ConversionResult nResult, std::string& strError) override {
        const bool bEnded = m_pSink->End(nResult, strError);
        // A table counts as written only when End succeeds as well; Begin clears the mark, so a
        // sink used again does not show its earlier success.
        m_bWritten = m_bWritten && bEnded;
        return bEnded;
    }
    bool HasWritten() const { return m_bWritten; }

  private:
    std::unique_ptr<IOutputSink> m_pSink;
    bool m_bWritten = false;
};

// Defined here, where CTrackedSink is complete, because deleting the sinks needs the full type.
COutputSinks::COutputSinks() = default;
COutputSinks::~COutputSinks() = default;

bool COutputSinks::Prepare(const COutputFormatOptions& options,
                           const std::vector<std::string>& logs, bool bOutputFileGiven,
                           bool bOutputFolderGiven, std::time_t nNow, COutputPlan& plan,
                           std::string& strError) {
    // The sinks go before the databases that the table sinks were built on.
    m_sinks.clear();
    m_databases.clear();
    if (options.IsTidyCsv()) {
        for (std::string& strPath : plan.m_outputPaths) {
            if (strPath.empty()) {
                strPath = InFolder(plan.m_strFolder, MakeOutputFileName(nNow));
            }
            Add(std::make_unique<CTidyCsvSink>(strPath));
        }
        return true;
    }
    if (!options.IsSqlite()) {
        return true;
    }
    // A path from --output is used as given. With neither option the name comes from nNow, the
    // same for every log, so the run gets one database.
    for (std::string& strPath : plan.m_outputPaths) {
        if (bOutputFolderGiven) {
            strPath = WithEnding(strPath, kSqliteEnding);
        } else if (!bOutputFileGiven) {
            strPath =
                InFolder(plan.m_strFolder, WithEnding(MakeOutputFileName(nNow), kSqliteEnding));
        }
    }
    // SQLite compares table names without case.
    std::map<std::pair<std::string, std::string>, std::string> tables;
    for (std::size_t i = 0; i < logs.size(); ++i) {
        // Needs a path in the plan for each log, in the same order.
        const std::string& strPath = plan.m_outputPaths[i];
        const std::string strTable =
            CSqliteTableSink::MakeTableName(std::filesystem::path(logs[i]).filename().string());
        // Keyed by path and lower-case name: "Cells" and "cells" collide in one database but not
        // in two. The value is the earlier log, for the message.
        auto [it, bNew] = tables.emplace(std::make_pair(strPath, Lower(strTable)), logs[i]);
        if (!bNew) {
            strError = "the logs " + it->second + " and " + logs[i] +
                       " would both write the table \"" + strTable + "\" of " + strPath;
            return false;
        }
        // The first log of a path finds the null entry that operator[] has just made and creates
        // the database; later ones reuse it.
        std::unique_ptr<CSqliteOutputDatabase>& pDatabase = m_databases[strPath];
        if (!pDatabase) {
            pDatabase = std::make_unique<CSqliteOutputDatabase>(strPath);
        }
        Add(std::make_unique<CSqliteTableSink>(*pDatabase, strTable));
    }
    return true;
}

void COutputSinks::Add(std::unique_ptr<IOutputSink> pSink) {
    m_sinks.push_back(std::make_unique<CTrackedSink>(std::move(pSink)));
}

// An index past the end gives false, as for the default CSV, where m_sinks is empty.
bool COutputSinks::HasWritten(std::size_t nLog) const {
    return nLog < m_sinks.size() && m_sinks[nLog]->HasWritten();
}

IOutputSink* COutputSinks::GetSink(std::size_t nLog) const {
    return nLog < m_sinks.size() ? m_sinks[nLog].get() : nullptr;
}
