/*
 * Drives conversions for the table output tests and turns their CSV into records that can be
 * compared field by field. GenerateLog makes a log with an external program, DescribeTableJob
 * fills a job with the sample parameters, and ConvertToDefaultCsv runs such a job and passes its
 * lines through ReadCsvRecords. A test that describes its own job the same way can therefore
 * compare its output with the default CSV column by column.
 */
#include "tests/engine/TableOutputSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

CCsvRecords ReadCsvRecords(const std::string& strText) {
    CCsvRecords records;
    std::vector<std::string> record;
    std::string strField;
    bool bQuoted = false;
    bool bFieldStarted = false;
    for (std::size_t i = 0; i < strText.size(); ++i) {
        const char c = strText[i];
        if (bQuoted) {
            // The doubled quote must be tested before the single one, or the first quote of a pair
            // would end the field.
            if (c == '"' && i + 1 < strText.size() && strText[i + 1] == '"') {
                strField += '"';
                ++i;
            } else if (c == '"') {
                bQuoted = false;
            } else if (c == '\r' && i + 1 < strText.size() && strText[i + 1] == '\n') {
                strField += '\n';
                ++i;
            } else {
                strField += c;
            }
        } else if (c == '"' && strField.empty()) {
            bQuoted = true;
            bFieldStarted = true;
        } else if (c == ',') {
            record.push_back(strField);
            strField.clear();
            // A comma promises another field, so "a," without a line end still gives two fields,
            // the second empty.
            bFieldStarted = true;
        } else if (c == '\n' || (c == '\r' && i + 1 < strText.size() && strText[i + 1] == '\n')) {
            if (c == '\r') {
                ++i;
            }
            record.push_back(strField);
            records.push_back(record);
            record.clear();
            strField.clear();
            bFieldStarted = false;
        } else {
            strField += c;
            bFieldStarted = true;
        }
    }
    // Takes a last record that has no line end. After a line end nothing has started, so "a\n"
    // gives one record, not an extra empty one.
    if (bFieldStarted || !strField.empty()) {
        record.push_back(strField);
        records.push_back(record);
    }
    return records;
}

void GenerateLog(const std::string& strPath, unsigned nMessages, unsigned nSeed) {
    // The single quotes keep a path with spaces, such as "drive test.qlg", one shell argument.
    const std::string strCommand =
        std::string("'") + OSTRELL_APP_DIR + "/ostrell-loggen' --dictionary '" + OSTRELL_APP_DIR +
        "/DB/MessageDictionary.txt' --messages " + std::to_string(nMessages) + " --seed " +
        std::to_string(nSeed) + " --output '" + strPath + "'";
    ASSERT_EQ(std::system(strCommand.c_str()), 0);
}

CExportParamList SampleTableParams() {
    CExportParamList params;
    params.push_back(Param("L1__MEAS__SERVING_CELL_IND", MSG_KIND_DIAG, "Physical Cell Id", 0, 2));
    params.push_back(Param("L1__MEAS__NEIGHBOUR_CELL_IND", MSG_KIND_DIAG, "Neighbour PCI", -1, -1,
                           "NeighbourPcis", "SampleFormatters"));
    params.push_back(Param("HAL__IPC__PLP_MSG0x01A3", MSG_KIND_DSP, "AGC Gain", 0, 2));
    params.push_back(Param("L1_POWER_CONTROL_IND", MSG_KIND_GKI, "Tx Power Index", 0, 1));
    return params;
}

void DescribeTableJob(CConversionJob& job, std::int32_t nReferenceKind, std::int32_t nTimeFormat) {
    job.m_selectedParams = SampleTableParams();
    job.m_nReferenceKind = nReferenceKind;
    job.m_nTimeFormat = nTimeFormat;
}

CCsvRecords ConvertToDefaultCsv(CEngineApp& app, std::int32_t nReferenceKind,
                                std::int32_t nTimeFormat, const std::string& strLog) {
    CViewer viewer;
    CConversionJob job(nullptr);
    DescribeTableJob(job, nReferenceKind, nTimeFormat);
    const std::string strCsv = app.File("default.csv");
    // Removes the file of an earlier call, so that a failed run cannot pass off old rows as its
    // own.
    std::filesystem::remove(strCsv);
    job.SetOutputPath(strCsv);
    EXPECT_EQ(RunJob(job, viewer, strLog), CONVERT_OK);
    std::string strBody;
    for (const std::string& strLine : CsvBody(ReadFileBytes(strCsv))) {
        strBody += strLine + "\r\n";
    }
    return ReadCsvRecords(strBody);
}
