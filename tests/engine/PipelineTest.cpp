// A large generated log gives the same CSV bytes whether it is converted on the loop's thread
// alone (extraction taking the messages where the log's buffer holds them), by the pipeline
// of three threads (messages copied into batches for extraction, placement on a thread of its
// own), or in parts by several workers joined in order; with rows kept encoded and formatted
// in chunks at the end as well as written as lines at once.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "tests/engine/EngineTestSupport.h"
#include "tests/support/ConversionJobTestAccess.h"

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

enum ConvertOn { ON_LOOP_THREAD, ON_PIPELINE, ON_WORKERS, ON_PIPELINE_ENCODED };

std::string Convert(CEngineApp& app, const std::string& strLog, std::int32_t nReferenceKind,
                    ConvertOn nOn, bool bLimits = false) {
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
    job.SetPlacementThreadFromBytes(nOn == ON_LOOP_THREAD ? ~std::uint64_t{0} : 0);
    if (nOn == ON_PIPELINE || nOn == ON_PIPELINE_ENCODED) {
        CConversionJobTestAccess::UsePipeline(job);
    }
    if (nOn == ON_PIPELINE_ENCODED) {
        CConversionJobTestAccess::KeepRowsEncoded(job);
    }
    std::string strOut = app.File("out" + std::to_string(nOn) + ".csv");
    std::remove(strOut.c_str());
    job.SetOutputPath(strOut);
    CViewer viewer;
    EXPECT_EQ(RunJob(job, viewer, strLog), CONVERT_OK);
    return ReadFileBytes(strOut);
}

TEST(Pipeline, EveryWayOfConvertingGivesTheSameBytes) {
    CEngineApp app;
    CLargerBudget budget;
    std::string strLog = app.File("big.qlg");
    std::string strCommand =
        std::string("'") + OSTRELL_APP_DIR + "/ostrell-loggen' --dictionary '" + OSTRELL_APP_DIR +
        "/DB/MessageDictionary.txt' --messages 300000 " + "--seed 11 --output '" + strLog + "'";
    ASSERT_EQ(std::system(strCommand.c_str()), 0);
    for (bool bLimits : {false, true}) {
        for (std::int32_t nKind : {REF_MESSAGE_INDEX, REF_UE_TIME_STAMP, REF_SFN_DIAG}) {
            if (bLimits && nKind != REF_MESSAGE_INDEX) {
                continue;
            }
            // Messages outside the limits are left out before they are looked up, on every way.
            const std::string strInline = Convert(app, strLog, nKind, ON_LOOP_THREAD, bLimits);
            ASSERT_GT(strInline.size(), 4u << 20);
            for (ConvertOn nOn : {ON_PIPELINE, ON_WORKERS, ON_PIPELINE_ENCODED}) {
                EXPECT_TRUE(Convert(app, strLog, nKind, nOn, bLimits) == strInline)
                    << "reference kind " << nKind << ", way " << nOn << ", limits " << bLimits;
            }
        }
    }
}

}  // namespace
