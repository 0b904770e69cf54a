// A conversion writes the same CSV bytes whether its finished rows are kept encoded until the
// end or written as lines at once: straight into the file when no formatting function can
// widen the column list, rewritten in place when one does early, moved to the spool when it
// does after more than is worth rewriting; also when the CSV is appended to a file that
// already holds text, which a rewrite must leave as it was.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "tests/engine/EngineTestSupport.h"
#include "tests/support/ConversionJobTestAccess.h"

namespace {

CExportParamList FieldParams() {
    CExportParamList params;
    params.push_back(Param("L1__MEAS__SERVING_CELL_IND", MSG_KIND_DIAG, "Physical Cell Id", 0, 2));
    params.push_back(Param("L1__MEAS__SERVING_CELL_IND", MSG_KIND_DIAG, "EARFCN", 2, 4));
    params.push_back(Param("HAL__IPC__PLP_MSG0x01A3", MSG_KIND_DSP, "AGC Gain", 0, 2));
    params.push_back(Param("RRC_CONNECTION_SETUP", MSG_KIND_GKI, "Transaction Id", 0, 1));
    return params;
}

// Neighbour PCI gives several values per message: its column becomes numbered columns.
CExportParamList WideningParams() {
    CExportParamList params = FieldParams();
    params.insert(params.begin() + 1,
                  Param("L1__MEAS__NEIGHBOUR_CELL_IND", MSG_KIND_DIAG, "Neighbour PCI", -1, -1,
                        "NeighbourPcis", "SampleFormatters"));
    params.push_back(Param("MAC__DL__HARQ_STATS", MSG_KIND_DIAG, "BLER Percent", -1, -1,
                           "BlerPercent", "SampleFormatters"));
    return params;
}

struct CCase {
    const char* pName;
    CExportParamList (*pParams)();
    std::uint64_t nRewriteBytes;
    const char* pEarlierText;  // what the CSV file holds before the conversion
};

std::string Convert(CEngineApp& app, const std::string& strLog, const CCase& test, bool bTextRows) {
    CConversionJob job(nullptr);
    job.m_selectedParams = test.pParams();
    job.m_nReferenceKind = REF_UE_TIME_STAMP;
    job.m_nTimeFormat = TS_TESSALY_FAST;
    if (bTextRows) {
        CConversionJobTestAccess::SetRewriteBytes(job, test.nRewriteBytes);
    } else {
        CConversionJobTestAccess::KeepRowsEncoded(job);
    }
    const std::string strOut = app.File(bTextRows ? "lines.csv" : "encoded.csv");
    std::ofstream(strOut, std::ios::binary | std::ios::trunc) << test.pEarlierText;
    job.SetOutputPath(strOut);
    CViewer viewer;
    EXPECT_EQ(RunJob(job, viewer, strLog), CONVERT_OK) << test.pName;
    return ReadFileBytes(strOut);
}

TEST(TextRows, LinesWrittenAtOnceMatchRowsWrittenAtTheEnd) {
    CEngineApp app;
    const std::string strLog = app.File("log.qlg");
    const std::string strCommand = std::string("'") + OSTRELL_APP_DIR +
                                   "/ostrell-loggen' --dictionary '" + OSTRELL_APP_DIR +
                                   "/DB/MessageDictionary.txt' --messages 200000 --seed 5 "
                                   "--output '" +
                                   strLog + "'";
    ASSERT_EQ(std::system(strCommand.c_str()), 0);

    const CCase cases[] = {
        {"no formatting function", FieldParams, CTextRows::kDefaultRewriteBytes, ""},
        {"widening rewritten in place", WideningParams, CTextRows::kDefaultRewriteBytes, ""},
        {"widening moves the lines to the spool", WideningParams, 0, ""},
        {"rewritten in place after earlier text", WideningParams, CTextRows::kDefaultRewriteBytes,
         "earlier text\r\n"},
        {"moved to the spool after earlier text", WideningParams, 0, "earlier text\r\n"},
    };
    for (const CCase& test : cases) {
        const std::string strEncoded = Convert(app, strLog, test, false);
        const std::string strLines = Convert(app, strLog, test, true);
        ASSERT_GT(strEncoded.size(), 1u << 20) << test.pName;
        EXPECT_EQ(strEncoded.rfind(test.pEarlierText, 0), 0u) << test.pName;
        if (test.pParams == WideningParams) {
            EXPECT_NE(strEncoded.find("\"Neighbour PCI2\""), std::string::npos) << test.pName;
        }
        EXPECT_TRUE(strLines == strEncoded) << test.pName;
    }
}

}  // namespace
