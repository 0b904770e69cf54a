// What the tests of the tidy and SQLite outputs share: a generated log, the parameters they
// convert, the default CSV of a job, and a CSV reader.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tests/engine/EngineTestSupport.h"

using CCsvRecords = std::vector<std::vector<std::string>>;

// Reads CSV text as RFC 4180 does: fields optionally in double quotes (a doubled quote is one
// quote), records ending in LF or CR LF. Inside quotes a CR LF is read as LF.
CCsvRecords ReadCsvRecords(const std::string& strText);

// A log of ostrell-loggen with the sample dictionary.
void GenerateLog(const std::string& strPath, unsigned nMessages, unsigned nSeed);

// DIAG, DSP and GKI parameters of the sample dictionary, one with several values a message.
CExportParamList SampleTableParams();
// Describes the job: the sample parameters, the reference and the clock.
void DescribeTableJob(CConversionJob& job, std::int32_t nReferenceKind, std::int32_t nTimeFormat);

// The default CSV of the described job on the log: its column line and rows.
CCsvRecords ConvertToDefaultCsv(CEngineApp& app, std::int32_t nReferenceKind,
                                std::int32_t nTimeFormat, const std::string& strLog);
