// The reader of the host's current log: its name and folder as the host gives them, and the
// open log file.
#pragma once

#include <cstdint>
#include <string>

#include "logfile/LogFile.h"

class CConversionJob;

class CLogReader {
  public:
    CLogReader() = default;
    virtual ~CLogReader() = default;

    void SetFileName(const std::string& strFileName) { m_strFileName = strFileName; }
    void SetFolder(const std::string& strFolder) { m_strFolder = strFolder; }
    // Closes an open log first, then opens m_strFolder + m_strFileName. On failure shows
    // "Can't open log file." (caption "Convert Data", warning icon) and returns false.
    bool OpenLog();
    // Why the last OpenLog failed: "Can't open log file: <path>: <the system's reason>".
    const std::string& GetErrorText() const { return m_strError; }
    // The log file's handle; -1 while no log is open.
    int GetHandle() const { return m_logFile.GetHandle(); }
    std::uint64_t Seek(std::int64_t nOffset, LogSeekOrigin nOrigin) {
        return m_logFile.Seek(nOffset, nOrigin);
    }
    std::uint64_t GetPosition() const { return m_logFile.GetPosition(); }

    std::string m_strFileName;
    std::string m_strFolder;
    CLogFile m_logFile;
    CConversionJob* m_pOwner = nullptr;

  private:
    std::string m_strError;
};
