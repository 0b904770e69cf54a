// Building blocks of the engine tests: an application folder with a message dictionary,
// messages of every kind built byte by byte, logs written with the log writer, and a job run
// to its end.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/ConversionJob.h"
#include "platform/ThreadBudget.h"
#include "tests/support/TempDir.h"

using CBytes = std::vector<std::uint8_t>;

// The dictionary of the sample catalogue.
extern const char* const kSampleDictionary;

// An application folder in a temporary folder: DB/MessageDictionary.txt,
// "Data Converter Files/", and optionally the sample formatter library. It is the process's
// application folder while it exists.
// More threads in the process's budget while it lives, so that workers on parts of the log
// can be had on a machine of few cores too.
class CLargerBudget {
  public:
    CLargerBudget() { CThreadBudget::ForProcess().Give(kThreads); }
    ~CLargerBudget() { CThreadBudget::ForProcess().Take(kThreads); }
    CLargerBudget(const CLargerBudget&) = delete;
    CLargerBudget& operator=(const CLargerBudget&) = delete;

  private:
    static constexpr unsigned kThreads = 9;
};

// While it lives, the process's budget lends exactly one thread: a large log's conversion
// then runs on two threads, its values placed on the second.
class COneThreadBudget {
  public:
    COneThreadBudget() : m_nTaken(CThreadBudget::ForProcess().Take(~0u)) {
        CThreadBudget::ForProcess().Give(1);
    }
    ~COneThreadBudget() {
        CThreadBudget::ForProcess().Take(1);
        CThreadBudget::ForProcess().Give(m_nTaken);
    }
    COneThreadBudget(const COneThreadBudget&) = delete;
    COneThreadBudget& operator=(const COneThreadBudget&) = delete;

  private:
    unsigned m_nTaken;
};

class CEngineApp {
  public:
    explicit CEngineApp(const std::string& strDictionary = kSampleDictionary,
                        bool bWithFormatters = true);
    ~CEngineApp();
    const std::string& Path() const { return m_dir.Path(); }
    std::string OutputFolder() const { return m_dir.Path() + "/Data Converter Files"; }
    std::string File(const std::string& strName) const { return m_dir.File(strName); }

  private:
    CTempDir m_dir;
};

// One record of a log.
struct CRecord {
    std::int32_t nType = 1;
    std::uint32_t nIndex = 0;
    std::int32_t nFrameKind = 1;
    CBytes data;
    bool bNoData = false;  // written with a negative length
};

// Message data. nTime is the UE time stamp, nSfn the SFN counter.
CBytes DiagMessage(std::uint16_t nId1, std::uint16_t nId2, const CBytes& payload,
                   std::uint32_t nTime = 0, std::uint16_t nSfn = 0, std::uint16_t nSubKind = 0);
CBytes DspMessage(std::uint16_t nId1, std::uint16_t nId2, std::uint16_t nDspId,
                  const CBytes& payload, std::uint32_t nTime = 0, std::uint16_t nSfn = 0);
// A GKI frame of sub-kind 5 or 6 (payload at 16 with the default header sizes) or 7 (payload
// at 28 + L rounded up to the packing mode).
CBytes GkiFrame(std::uint16_t nSubKind, std::uint32_t nSignalId, const CBytes& payload,
                std::uint32_t nTime = 0, std::uint32_t nLong = 0, int nPackingMode = 2);
// A GKI signal record (frame kind 2): payload at 9 with the default header size.
CBytes GkiRecord(std::uint32_t nSignalId, const CBytes& payload, std::uint32_t nTime = 0);

CBytes LittleEndian16(std::uint16_t nValue);
CBytes LittleEndian32(std::uint32_t nValue);
CBytes Concat(std::initializer_list<CBytes> parts);

// Writes a log with a log-information record first.
void WriteLog(const std::string& strPath, const std::vector<CRecord>& records,
              const std::string& strHeader = "Test log",
              const std::string& strUeVersion = "UE 1.0");

// A message record of frame kind 1 (or 2 for GKI records) with its index.
CRecord Message(std::uint32_t nIndex, CBytes data, std::int32_t nFrameKind = 1);

std::unique_ptr<CExportParam> Param(const std::string& strGroup, std::int32_t nKind,
                                    const std::string& strName, std::int32_t nOffset,
                                    std::int32_t nSize, const std::string& strFunc = "",
                                    const std::string& strDll = "",
                                    const std::string& strDisplay = "Display");

// Starts the job on the log (the job's viewer shows it) and waits for its outcome.
ConversionResult RunJob(CConversionJob& job, CViewer& viewer, const std::string& strLogPath);

// The lines of a CSV file split at CR LF (the last, empty piece dropped), and the lines after
// the four header lines and their two empty lines.
std::vector<std::string> CsvLines(const std::string& strBytes);
std::vector<std::string> CsvBody(const std::string& strBytes);
