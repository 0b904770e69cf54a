// Writes a job's table into a SQLite database as one typed table, with its rows in the
// metadata tables (see CSqliteOutputDatabase). The table holds the tidy columns (see
// CTidyColumns): the reference as INTEGER (a count, the message index or the SFN) and REAL
// (seconds), and each parameter column as INTEGER when every value in it is a decimal integer
// that fits 64 bits (no leading zeros, no "+"), else TEXT; an empty field is NULL.
//
// The table, its metadata and the outcome are written in one transaction at the end of the
// job. A table of that name that an earlier run wrote (listed in ostrell_logs) is replaced;
// one that this tool did not write is left alone and the job fails with the reason.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/OutputSink.h"
#include "engine/sinks/SqliteOutputDatabase.h"
#include "engine/sinks/TidyColumns.h"

class CSqliteTableSink : public IOutputSink {
  public:
    CSqliteTableSink(CSqliteOutputDatabase& database, std::string strTableName);
    ~CSqliteTableSink() override;

    bool Begin(const COutputJobInfo& job, std::string& strError) override;
    bool WriteTable(CTableReader& table, std::string& strError) override;
    bool End(ConversionResult nResult, std::string& strError) override;

    // The table name for a log: its file name without ".qlg"; a name that SQLite keeps for
    // itself ("sqlite_...") or a metadata table's gets "log_" before it.
    static std::string MakeTableName(const std::string& strLogFileName);

  private:
    bool CreateTable(std::string& strError);
    bool InsertRows(CTableReader& table, std::string& strError);
    bool WriteMetadata(ConversionResult nResult, std::string& strError);
    void Rollback();

    CSqliteOutputDatabase& m_database;
    std::string m_strTableName;
    COutputJobInfo m_job;
    std::unique_ptr<CTidyColumns> m_pColumns;
    std::vector<std::string> m_sqlNames;
    std::vector<const char*> m_types;
    std::uint64_t m_nRows = 0;
    std::unique_lock<std::mutex> m_lock;
    bool m_bInTransaction = false;
};
