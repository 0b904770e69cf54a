// Logs that tests write with the log-file library's writer: the log information has a fixed
// creation time, so that what a conversion writes of it is the same on every run. Each test
// keeps its own texts and time; the defaults are the wizard tests'.
#pragma once

#include <cstdint>
#include <string>

#include "logfile/LogCreationTime.h"

class CLogWriter;

// A creation time from its fields; the day of the week and the milliseconds are 0.
CLogSystemTime TestLogTime(std::uint16_t nYear, std::uint16_t nMonth, std::uint16_t nDay,
                           std::uint16_t nHour = 0, std::uint16_t nMinute = 0,
                           std::uint16_t nSecond = 0);

struct CTestLogInformation {
    std::string strHeader = "test log";
    std::string strUeVersion = "UE 1.0";
    CLogSystemTime creation = TestLogTime(2024, 3, 5, 10);
};

// Opens the log for writing and writes its log information; false when it cannot be
// opened (the writer's GetErrorText says why). The records and the close are the caller's.
bool OpenTestLog(CLogWriter& writer, const std::string& strPath,
                 const CTestLogInformation& information = {});
