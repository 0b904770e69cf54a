// Writes a log file: the signature, then records, through a large buffer.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "logfile/LogCreationTime.h"

class CLogWriter {
  public:
    CLogWriter() = default;
    ~CLogWriter();
    CLogWriter(const CLogWriter&) = delete;
    CLogWriter& operator=(const CLogWriter&) = delete;

    // Creates (or empties) the file and writes the signature. False on failure, with the
    // reason in GetErrorText.
    bool Open(const std::string& strPath);
    // Writes the log-information record (record type 2): header text, UE version and
    // creation time. Written first, it is what CLogFile::Open reads back.
    void WriteLogInformation(const std::string& strHeaderText, const std::string& strUeVersion,
                             const CLogSystemTime& creationTime);
    // Writes one record; a negative length writes a record without data.
    void WriteRecord(std::int32_t nRecordType, std::uint32_t nIndex, std::int32_t nFrameKind,
                     const void* pData, std::int32_t nDataLength);
    // Writes raw bytes (for building damaged logs in tests).
    void WriteRaw(const void* pBytes, std::size_t nSize);
    // Flushes and closes. False when any write failed.
    bool Close();
    const std::string& GetErrorText() const { return m_strError; }

  private:
    void Append(const void* p, std::size_t n);
    void Flush();

    int m_nFd = -1;
    bool m_bFailed = false;
    std::string m_strError;
    std::string m_strPath;
    std::vector<std::uint8_t> m_buffer;
};
