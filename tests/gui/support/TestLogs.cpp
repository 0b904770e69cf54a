/*
 * Writes logs whose message contents follow from the message index alone, so a test can compute
 * what a row must show. Each log is opened, filled and closed through CLogWriter, and a failed
 * open or close throws instead of leaving a test with a bad file. The long and damaged logs begin
 * with the same messages and differ in what comes after them.
 */
#include "tests/gui/support/TestLogs.h"

#include <filesystem>
#include <stdexcept>
#include <vector>

#include "logfile/LogWriter.h"
#include "tests/support/TestLog.h"

namespace {

// Stores the low byte first, as PutLong does. The caller makes sure that the bytes from nAt on
// exist.
void PutWord(std::vector<std::uint8_t>& data, std::size_t nAt, std::uint16_t nValue) {
    data[nAt] = static_cast<std::uint8_t>(nValue);
    data[nAt + 1] = static_cast<std::uint8_t>(nValue >> 8);
}

void PutLong(std::vector<std::uint8_t>& data, std::size_t nAt, std::uint32_t nValue) {
    for (int i = 0; i < 4; ++i) {
        data[nAt + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(nValue >> (8 * i));
    }
}

// Sub-kind 0, SFN, ids, time stamp, then the payload: physical cell id (2 bytes), EARFCN (4),
// RSRP index (1), RSRQ index (1).
std::vector<std::uint8_t> ServingCellMessage(std::uint32_t nIndex) {
    std::vector<std::uint8_t> data(20, 0);
    PutWord(data, 0, 0);
    // Wraps after 1023: message 1500 gets 476.
    PutWord(data, 2, static_cast<std::uint16_t>(nIndex % 1024));
    PutWord(data, 4, 0x0101);
    PutWord(data, 6, 0x0001);
    // The 32-bit product wraps for indexes above 4294967.
    PutLong(data, 8, nIndex * 1000);
    // Keeps the cell id within 0 to 503.
    PutWord(data, 12, static_cast<std::uint16_t>(nIndex % 504));
    PutLong(data, 14, 6300);
    data[18] = 40;
    data[19] = 20;
    return data;
}

// The index goes into the record and into its contents, so both agree: a count of 3 from index 10
// gives messages 10, 11 and 12.
void WriteMessages(CLogWriter& writer, std::uint32_t nCount, std::uint32_t nFirstIndex) {
    for (std::uint32_t i = 0; i < nCount; ++i) {
        const std::vector<std::uint8_t> data = ServingCellMessage(nFirstIndex + i);
        writer.WriteRecord(1, nFirstIndex + i, 1, data.data(),
                           static_cast<std::int32_t>(data.size()));
    }
}

void OpenOrThrow(CLogWriter& writer, const std::string& strPath) {
    if (!OpenTestLog(writer, strPath,
                     {"Window test log", "UE 1.0", TestLogTime(2024, 3, 14, 9, 26, 53)})) {
        throw std::runtime_error("cannot write " + strPath + ": " + writer.GetErrorText());
    }
}

void CloseOrThrow(CLogWriter& writer, const std::string& strPath) {
    if (!writer.Close()) {
        throw std::runtime_error("cannot write " + strPath + ": " + writer.GetErrorText());
    }
}

}  // namespace

std::uint64_t WriteServingCellLog(const std::string& strPath, std::uint32_t nCount,
                                  std::uint32_t nFirstIndex) {
    CLogWriter writer;
    OpenOrThrow(writer, strPath);
    WriteMessages(writer, nCount, nFirstIndex);
    CloseOrThrow(writer, strPath);
    // The size is taken after the close, when the writer has finished with the file.
    return std::filesystem::file_size(strPath);
}

std::uint64_t WriteLongLog(const std::string& strPath, std::uint32_t nCount,
                           std::uint64_t nZeroBytes) {
    const std::uint64_t nMessagesEnd = WriteServingCellLog(strPath, nCount);
    // Growing the file fills the new part with zero bytes. The returned size tells the caller
    // where the messages end and the zeros begin.
    std::filesystem::resize_file(strPath, nMessagesEnd + nZeroBytes);
    return nMessagesEnd;
}

void WriteDamagedLog(const std::string& strPath, std::uint32_t nCount) {
    CLogWriter writer;
    OpenOrThrow(writer, strPath);
    WriteMessages(writer, nCount, 0);
    // A record that claims 100 bytes of data and has 3.
    const std::uint8_t header[16] = {1, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 100, 0, 0, 0};
    const std::uint8_t data[3] = {0, 0, 0};
    // Written raw because WriteRecord is given the data's real size, while this header must claim
    // 100 bytes with only 3 left before the end of the file.
    writer.WriteRaw(header, sizeof header);
    writer.WriteRaw(data, sizeof data);
    CloseOrThrow(writer, strPath);
}
