// Writes a job's table as a tidy CSV file with its JSON description beside it
// ("<file>.json"). Both are written whole under temporary names in the same folder and put
// in place at the end, replacing files of the same names: a job that fails before it has
// its table leaves any earlier files as they were. A stopped job, or one an error ended,
// keeps the rows read so far, as the default CSV does.
#pragma once

#include <memory>
#include <string>

#include "engine/OutputSink.h"
#include "engine/sinks/TidyColumns.h"
#include "platform/TextOutputFile.h"

class CTidyCsvSink : public IOutputSink {
  public:
    explicit CTidyCsvSink(std::string strPath);
    ~CTidyCsvSink() override;

    bool Begin(const COutputJobInfo& job, std::string& strError) override;
    bool WriteTable(CTableReader& table, std::string& strError) override;
    bool End(ConversionResult nResult, std::string& strError) override;

    const std::string& GetPath() const { return m_strPath; }
    static std::string GetDescriptionPath(const std::string& strPath) { return strPath + ".json"; }

  private:
    void RemoveTemporaryFiles();

    std::string m_strPath;
    std::string m_strTemporaryPath;
    COutputJobInfo m_job;
    CTextOutputFile m_file;
    std::unique_ptr<CTidyColumns> m_pColumns;
    std::uint64_t m_nRows = 0;
    bool m_bTableWritten = false;
};
