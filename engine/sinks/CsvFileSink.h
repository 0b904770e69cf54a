// The CSV file, the job's default output: four header lines when the job starts, the column
// line and every row when it ends. Every field is enclosed in double quotes, a double quote
// inside it is doubled, and a text ends at its first zero byte.
//
// The file itself is the job's (CConversionJob::m_outputFile): job control names it, opens it
// and refuses one that is the log before Begin, and this sink writes into it and closes it.
// Unlike the other sinks it does not read the table row by row: it formats the spooled rows
// in chunks on several threads (engine/BodyWriter.h), giving the spool's memory and disk
// space back as it goes, so the table cannot be read again after WriteTable.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "engine/OutputSink.h"
#include "platform/TextOutputFile.h"

class CCsvFileSink : public IOutputSink {
  public:
    explicit CCsvFileSink(CTextOutputFile& file) : m_file(file) {}

    // The file's full path, for the reason of a failed write.
    void SetPath(const std::string& strPath) { m_strPath = strPath; }
    // Back to "not writing, nothing written" for the next job.
    void ResetProgress();
    // True from the start of the body's writing; then how far it is: the bytes of converted
    // rows written and their total (both 0 before).
    bool IsWriting() const { return m_bWriting.load(std::memory_order_relaxed); }
    void GetWriteProgress(std::uint64_t& nWritten, std::uint64_t& nTotal) const;

    // Writes the header lines; a failed write is left in the file's state (told by End).
    bool Begin(const COutputJobInfo& job, std::string& strError) override;
    // Writes the column line and the rows; throws what reading the spool throws.
    bool WriteTable(CTableReader& table, std::string& strError) override;
    // Closes the file: false ("Can't write the output file: <path>: <reason>") when a line
    // did not reach the disk.
    bool End(ConversionResult nResult, std::string& strError) override;

  private:
    CTextOutputFile& m_file;
    std::string m_strPath;
    std::string m_strLine;  // the CSV line being built
    std::atomic<bool> m_bWriting{false};
    std::atomic<std::uint64_t> m_nWritten{0};
    std::atomic<std::uint64_t> m_nTotal{0};
};
