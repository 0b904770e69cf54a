// A large generated log gives the same CSV bytes whether it is converted on the loop's thread
// alone (extraction taking the messages where the log's buffer holds them), by the pipeline
// of three threads (messages copied into batches for extraction, placement on a thread of its
// own) or of two (extraction on the loop's thread, plain rows handed to placement whole), or
// in parts by several workers joined in order; with rows kept encoded and formatted in chunks
// at the end as well as written as lines at once.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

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

enum ConvertOn {
    ON_LOOP_THREAD,
    ON_PIPELINE,
    ON_WORKERS,
    ON_PIPELINE_ENCODED,
    ON_TWO_THREADS,
    ON_TWO_THREADS_ENCODED
};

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
    std::optional<COneThreadBudget> oneThread;
    if (nOn != ON_LOOP_THREAD && nOn != ON_WORKERS) {
        CConversionJobTestAccess::UsePipeline(job);
    }
    if (nOn == ON_TWO_THREADS || nOn == ON_TWO_THREADS_ENCODED) {
        oneThread.emplace();
    }
    if (nOn == ON_PIPELINE_ENCODED || nOn == ON_TWO_THREADS_ENCODED) {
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
            for (ConvertOn nOn : {ON_PIPELINE, ON_WORKERS, ON_PIPELINE_ENCODED, ON_TWO_THREADS,
                                  ON_TWO_THREADS_ENCODED}) {
                EXPECT_TRUE(Convert(app, strLog, nKind, nOn, bLimits) == strInline)
                    << "reference kind " << nKind << ", way " << nOn << ", limits " << bLimits;
            }
        }
    }
}

TEST(Pipeline, AWideningLateInTheLogReplacesThePartsWrittenUnderTheOldColumns) {
    // One message far into the log gives three values: the parts converted on workers at the
    // same time under the old column list are placed again by the join, from their messages,
    // and the rows before the widening are rewritten. The loop's thread alone is the measure.
    constexpr std::uint16_t kServing1 = 0x0101, kServing2 = 0x0001;
    const char* const kServing = "L1__MEAS__SERVING_CELL_IND";
    CEngineApp app;
    CLargerBudget budget;
    std::filesystem::copy_file(OSTRELL_TEST_FORMATTERS, app.File("DB/TestFormatters.dll"));
    std::vector<CRecord> records;
    for (std::uint32_t i = 0; i < 60000; ++i) {
        const int nFirst = i == 30000 ? 9 : static_cast<int>(i % 7);
        records.push_back(Message(i, DiagMessage(kServing1, kServing2,
                                                 CBytes{static_cast<std::uint8_t>(nFirst),
                                                        static_cast<std::uint8_t>(i % 251), 0, 0},
                                                 i * 100)));
    }
    const std::string strLog = app.File("widening.qlg");
    WriteLog(strLog, records);

    auto convert = [&](bool bOnWorkers) {
        CConversionJob job(nullptr);
        job.m_selectedParams.push_back(
            Param(kServing, MSG_KIND_DIAG, "Wide", -1, -1, "ThreeOnNine", "TestFormatters"));
        job.m_selectedParams.push_back(Param(kServing, MSG_KIND_DIAG, "Second", 1, 1));
        job.m_nReferenceKind = REF_MESSAGE_INDEX;
        job.SetPlacementThreadFromBytes(bOnWorkers ? 0 : ~std::uint64_t{0});
        const std::string strOut = app.File(bOnWorkers ? "workers.csv" : "loop.csv");
        job.SetOutputPath(strOut);
        CViewer viewer;
        EXPECT_EQ(RunJob(job, viewer, strLog), CONVERT_OK);
        return ReadFileBytes(strOut);
    };
    const std::string strLoop = convert(false);
    const std::vector<std::string> body = CsvBody(strLoop);
    ASSERT_GT(body.size(), 30002u);
    EXPECT_EQ(body[0], R"("Message Index","Wide1","Wide2","Wide3","Second")");
    EXPECT_EQ(body[30002], R"("30000","9","b","c","131")");
    EXPECT_TRUE(convert(true) == strLoop);
}

}  // namespace
