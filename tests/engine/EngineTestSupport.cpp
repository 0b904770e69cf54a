/*
 * Prepares everything a conversion needs, runs it and takes its output apart. The message builders
 * join little-endian fields into bytes, Message wraps these in a record, WriteLog stores the
 * records, RunJob converts the log, and CsvBody cuts the result down to the lines worth comparing.
 * The application folder is state of the whole process: CEngineApp sets it and clears it again, so
 * it must outlive the job, and two of them must not overlap. Failures while preparing are thrown,
 * so a test does not go on with a broken log.
 */
#include "tests/engine/EngineTestSupport.h"

#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <stdexcept>

#include "components/AppFolder.h"
#include "logfile/LogWriter.h"
#include "tests/support/TestLog.h"
#include "tests/support/WaitingObserver.h"

// Tests build their messages from these ids and also replace the packing-mode line by its exact
// text, so changes here must be carried over to them.
const char* const kSampleDictionary =
    "signal-header-size 8\n"
    "frame-header-size 8\n"
    "packing-mode 2\n"
    "diag 0x0101 0x0001 L1__MEAS__SERVING_CELL_IND\n"
    "diag 0x0101 0x0002 L1__MEAS__NEIGHBOUR_CELL_IND\n"
    "diag 0x0202 0x0010 MAC__UL__BSR_REPORT\n"
    "diag 0x0202 0x0011 MAC__DL__HARQ_STATS\n"
    "diag 0x0404 0x0001 HAL__IPC__IPC_SEND\n"
    "diag 0x0404 0x0002 HAL__IPC__PLP_MSG\n"
    "gki 0x00010001 RRC_CONNECTION_SETUP\n"
    "gki 0x00010002 RRC_CONNECTION_RELEASE\n"
    "gki 0x00030101 L1_POWER_CONTROL_IND\n";

// The application folder is set last, once its files are in place. If an earlier step throws, the
// destructor does not run, and there is then no setting to undo.
CEngineApp::CEngineApp(const std::string& strDictionary, bool bWithFormatters) {
    std::filesystem::create_directories(m_dir.Path() + "/DB");
    std::filesystem::create_directories(OutputFolder());
    WriteFileBytes(m_dir.File("DB/MessageDictionary.txt"), strDictionary);
    if (bWithFormatters) {
        std::filesystem::copy_file(std::string(OSTRELL_APP_DIR) + "/DB/SampleFormatters.dll",
                                   m_dir.File("DB/SampleFormatters.dll"));
    }
    SetAppFolder(m_dir.Path());
}

// Runs before m_dir is destroyed, so the process stops pointing at the folder first.
CEngineApp::~CEngineApp() {
    SetAppFolder("");
}

// Shifts rather than copies memory, so the bytes do not depend on the machine's byte order: 0x01A3
// gives A3 01.
CBytes LittleEndian16(std::uint16_t nValue) {
    return {static_cast<std::uint8_t>(nValue), static_cast<std::uint8_t>(nValue >> 8)};
}

CBytes LittleEndian32(std::uint32_t nValue) {
    return {static_cast<std::uint8_t>(nValue), static_cast<std::uint8_t>(nValue >> 8),
            static_cast<std::uint8_t>(nValue >> 16), static_cast<std::uint8_t>(nValue >> 24)};
}

CBytes Concat(std::initializer_list<CBytes> parts) {
    CBytes bytes;
    for (const CBytes& part : parts) {
        bytes.insert(bytes.end(), part.begin(), part.end());
    }
    return bytes;
}

// The header takes 12 bytes: sub-kind at 0, SFN at 2, the ids at 4 and 6, the time at 8. The
// payload starts at 12.
CBytes DiagMessage(std::uint16_t nId1, std::uint16_t nId2, const CBytes& payload,
                   std::uint32_t nTime, std::uint16_t nSfn, std::uint16_t nSubKind) {
    return Concat({LittleEndian16(nSubKind), LittleEndian16(nSfn), LittleEndian16(nId1),
                   LittleEndian16(nId2), LittleEndian32(nTime), payload});
}

// A DIAG header of sub-kind 0, followed by the DSP id at 12 and the payload's length at 14, which
// puts the payload at 16. The length field holds 16 bits, so payloads must stay below 65536 bytes.
CBytes DspMessage(std::uint16_t nId1, std::uint16_t nId2, std::uint16_t nDspId,
                  const CBytes& payload, std::uint32_t nTime, std::uint16_t nSfn) {
    return Concat({LittleEndian16(0), LittleEndian16(nSfn), LittleEndian16(nId1),
                   LittleEndian16(nId2), LittleEndian32(nTime), LittleEndian16(nDspId),
                   LittleEndian16(static_cast<std::uint16_t>(payload.size())), payload});
}

CBytes GkiFrame(std::uint16_t nSubKind, std::uint32_t nSignalId, const CBytes& payload,
                std::uint32_t nTime, std::uint32_t nLong, int nPackingMode) {
    CBytes head = Concat({LittleEndian16(nSubKind), LittleEndian16(0), LittleEndian32(nTime),
                          LittleEndian32(nSignalId)});
    if (nSubKind != 7) {
        // Fills bytes 12 to 15 with a value that stands out: a payload read too early shows 238
        // instead of a harmless zero.
        head.resize(16, 0xEE);
        return Concat({head, payload});
    }
    head.resize(16, 0xEE);
    std::uint32_t nAlign = nPackingMode == 2 ? 4 : 2;
    // Rounds up to a multiple of nAlign. With nLong 5, 4-byte packing gives (5 + 3) / 4 * 4 = 8
    // and 2-byte packing gives 6; 8 stays 8.
    std::uint32_t nRounded = (nLong + nAlign - 1) / nAlign * nAlign;
    CBytes gap(8 + nRounded, 0xDD);
    return Concat({head, LittleEndian32(nLong), gap, payload});
}

CBytes GkiRecord(std::uint32_t nSignalId, const CBytes& payload, std::uint32_t nTime) {
    // The id is stored in three bytes, so bits above the lowest 24 are lost: 0x00030101 becomes 01
    // 01 03 00.
    CBytes head = {static_cast<std::uint8_t>(nSignalId & 0xFF),
                   static_cast<std::uint8_t>(nSignalId >> 8),
                   static_cast<std::uint8_t>(nSignalId >> 16), 0};
    return Concat({head, LittleEndian32(nTime), CBytes(1, 0xCC), payload});
}

CRecord Message(std::uint32_t nIndex, CBytes data, std::int32_t nFrameKind) {
    CRecord record;
    record.nIndex = nIndex;
    record.nFrameKind = nFrameKind;
    record.data = std::move(data);
    return record;
}

void WriteLog(const std::string& strPath, const std::vector<CRecord>& records,
              const std::string& strHeader, const std::string& strUeVersion) {
    CLogWriter writer;
    if (!OpenTestLog(writer, strPath,
                     {strHeader, strUeVersion, TestLogTime(2026, 3, 7, 9, 5, 2)})) {
        throw std::runtime_error("cannot write " + strPath);
    }
    for (const CRecord& record : records) {
        // A length of -1 marks a record without data, which differs from a record whose data is
        // empty.
        writer.WriteRecord(record.nType, record.nIndex, record.nFrameKind, record.data.data(),
                           record.bNoData ? -1 : static_cast<std::int32_t>(record.data.size()));
    }
    if (!writer.Close()) {
        throw std::runtime_error("cannot write " + strPath);
    }
}

std::unique_ptr<CExportParam> Param(const std::string& strGroup, std::int32_t nKind,
                                    const std::string& strName, std::int32_t nOffset,
                                    std::int32_t nSize, const std::string& strFunc,
                                    const std::string& strDll, const std::string& strDisplay) {
    // A function counts only when both its name and its library are given; otherwise the offset
    // and size apply.
    bool bUseFunction = !strFunc.empty() && !strDll.empty();
    return std::make_unique<CExportParam>(strGroup, nKind, strName, strFunc, strDll, nOffset, nSize,
                                          bUseFunction, strDisplay);
}

ConversionResult RunJob(CConversionJob& job, CViewer& viewer, const std::string& strLogPath) {
    CWaitingObserver observer;
    viewer.GetCurrentLog().SetPath(strLogPath);
    job.m_pViewer = &viewer;
    job.SetObserver(&observer);
    // Clears a stop left from before, which could otherwise end this run early.
    job.m_stopEvent.ResetEvent();
    job.StartConversion();
    ConversionResult nResult = observer.Wait();
    // The worker must be done before the observer on this stack goes away, and before the reports
    // are counted, so that a late second one is seen.
    job.JoinWorker();
    job.SetObserver(nullptr);
    if (observer.Count() != 1) {
        throw std::runtime_error("the outcome was reported more than once");
    }
    return nResult;
}

std::vector<std::string> CsvLines(const std::string& strBytes) {
    std::vector<std::string> lines;
    std::size_t nStart = 0;
    for (;;) {
        std::size_t nEnd = strBytes.find("\r\n", nStart);
        if (nEnd == std::string::npos) {
            if (nStart < strBytes.size()) {
                // Marks a last line without a line end, so comparing it with the expected text
                // fails.
                lines.push_back(strBytes.substr(nStart) + "<no CR LF>");
            }
            return lines;
        }
        lines.push_back(strBytes.substr(nStart, nEnd - nStart));
        nStart = nEnd + 2;
    }
}

std::vector<std::string> CsvBody(const std::string& strBytes) {
    std::vector<std::string> lines = CsvLines(strBytes);
    // With fewer than six lines the range below would start past the end.
    if (lines.size() < 6) {
        return {};
    }
    return std::vector<std::string>(lines.begin() + 6, lines.end());
}
