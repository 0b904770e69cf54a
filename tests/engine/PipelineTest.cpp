// A large generated log gives the same CSV bytes whether placement runs beside extraction on
// a thread of its own or on the loop's thread, with rows going through the temporary file
// and the body formatted in chunks; and whether extraction takes the messages where the log's
// buffer holds them or copies them into batches for a thread of its own.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "tests/engine/EngineTestSupport.h"

namespace {

CExportParamList SampleParams() {
    CExportParamList params;
    params.push_back(Param("L1__MEAS__SERVING_CELL_IND", MSG_KIND_DIAG, "Physical Cell Id", 0, 2));
    params.push_back(Param("L1__MEAS__SERVING_CELL_IND", MSG_KIND_DIAG, "EARFCN", 2, 4));
    params.push_back(Param("L1__MEAS__NEIGHBOUR_CELL_IND", MSG_KIND_DIAG, "Neighbour PCI", -1, -1,
                           "NeighbourPcis", "SampleFormatters"));
    params.push_back(Param("MAC__DL__HARQ_STATS", MSG_KIND_DIAG, "BLER Percent", -1, -1,
                           "BlerPercent", "SampleFormatters"));
    params.push_back(Param("HAL__IPC__PLP_MSG0x01A3", MSG_KIND_DSP, "AGC Gain", 0, 2));
    params.push_back(Param("RRC_CONNECTION_SETUP", MSG_KIND_GKI, "Transaction Id", 0, 1));
    params.push_back(Param("L1_POWER_CONTROL_IND", MSG_KIND_GKI, "Tx Power Index", 0, 1));
    return params;
}

std::string Convert(CEngineApp& app, const std::string& strLog, std::int32_t nReferenceKind,
                    bool bThreaded, bool bLimits = false) {
    CConversionJob job(nullptr);
    job.m_selectedParams = SampleParams();
    job.m_nReferenceKind = nReferenceKind;
    if (bLimits) {
        job.m_bStartLimit = 1;
        job.m_nStartLimit = 1000;
        job.m_bEndLimit = 1;
        job.m_nEndLimit = 250000;
    }
    job.m_nTimeFormat = TS_TESSALY_FAST;
    job.SetPlacementThreadFromBytes(bThreaded ? 0 : ~std::uint64_t{0});
    std::string strOut = app.File(bThreaded ? "threaded.csv" : "inline.csv");
    std::remove(strOut.c_str());
    job.SetOutputPath(strOut);
    CViewer viewer;
    EXPECT_EQ(RunJob(job, viewer, strLog), CONVERT_OK);
    return ReadFileBytes(strOut);
}

TEST(Pipeline, ThreadedPlacementGivesTheSameBytes) {
    CEngineApp app;
    std::string strLog = app.File("big.qlg");
    std::string strCommand =
        std::string("'") + OSTRELL_APP_DIR + "/ostrell-loggen' --dictionary '" + OSTRELL_APP_DIR +
        "/DB/MessageDictionary.txt' --messages 300000 " + "--seed 11 --output '" + strLog + "'";
    ASSERT_EQ(std::system(strCommand.c_str()), 0);
    for (std::int32_t nKind : {REF_MESSAGE_INDEX, REF_UE_TIME_STAMP, REF_SFN_DIAG}) {
        std::string strInline = Convert(app, strLog, nKind, false);
        std::string strThreaded = Convert(app, strLog, nKind, true);
        ASSERT_GT(strInline.size(), 4u << 20);
        EXPECT_TRUE(strInline == strThreaded) << "reference kind " << nKind;
    }
    // Messages outside the limits are left out before they are looked up, on both paths.
    std::string strInline = Convert(app, strLog, REF_MESSAGE_INDEX, false, true);
    std::string strThreaded = Convert(app, strLog, REF_MESSAGE_INDEX, true, true);
    ASSERT_GT(strInline.size(), 4u << 20);
    EXPECT_TRUE(strInline == strThreaded) << "within limits";
}

}  // namespace
