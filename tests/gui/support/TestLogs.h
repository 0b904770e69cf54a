// Logs written for the window tests with the log-file library's writer. Their messages are
// diagnostic messages of the sample dictionary's L1__MEAS__SERVING_CELL_IND (ids 0x0101
// 0x0001), which the sample catalogue's "Serving Cell Measurement" parameters read.
#pragma once

#include <cstdint>
#include <string>

// Serving cell measurements with the message indexes nFirstIndex, nFirstIndex + 1, ...; each
// has SFN = index % 1024 and UE time stamp = 1000 x index. Returns the byte position after
// the last record.
std::uint64_t WriteServingCellLog(const std::string& strPath, std::uint32_t nCount,
                                  std::uint32_t nFirstIndex = 0);

// A log of nCount serving cell measurements followed by nZeroBytes bytes of zeros, a
// sparse run of empty reserved records that takes the reader a long time to pass: a
// conversion of it is still running when the test acts on it. Returns the byte position
// after the last measurement.
std::uint64_t WriteLongLog(const std::string& strPath, std::uint32_t nCount,
                           std::uint64_t nZeroBytes);

// nCount measurements, then a record whose data runs past the end of the file.
void WriteDamagedLog(const std::string& strPath, std::uint32_t nCount);
