// The messages that ostrell-loggen writes: each decodes with the dictionary it came from and
// has a well-formed payload, the clock behaves like a UE's, and the noise holds every kind of
// record that is not converted.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "decoder/MessageDecoder.h"
#include "logfile/LogFile.h"
#include "platform/LittleEndian.h"
#include "tests/support/TempDir.h"
#include "tests/tools/DecodedMessage.h"
#include "tests/tools/LoggenFixture.h"
#include "tests/tools/SamplePayloadCheck.h"

namespace {

// Reads every message of a log written without noise and checks that each decodes to a
// known message with a well-formed payload; returns what was seen, by name.
std::map<std::string, int> ExpectAllMessagesDecode(const std::string& strLog,
                                                   const CMessageDecoder& decoder,
                                                   std::set<std::string>& features) {
    // A message with a fault is reported and left out of the counts and features, so the callers'
    // checks rest on well-formed messages only.
    std::map<std::string, int> seen;
    CLogFile log;
    EXPECT_NE(log.Open(strLog), 0) << log.GetErrorText();
    CLogMessage message;
    log.ReadMessage(message);  // the log information
    int nFaults = 0;
    // Stops after ten faults, so that a log broken throughout does not flood the test output.
    while (log.GetPosition() < log.GetEndPosition() && nFaults < 10) {
        log.ReadMessage(message);
        CDecodedMessage decoded;
        bool bDecoded = DecodeMessage(message, decoder, decoded);
        std::string strFault;
        if (!bDecoded) {
            strFault = "not a message of a known kind";
        } else if (decoded.strName.empty()) {
            // DIAG needs no such check: its payload starts at offset 12, and DecodeMessage has
            // already refused anything shorter.
            strFault = "not in the dictionary";
        } else if (!decoded.pPayload && decoded.nPayloadSize == 0 &&
                   decoded.nKind != DECODED_DIAG) {
            strFault = "payload beyond the data";
        } else if (decoded.nSfn >= 1024 && message.m_nFrameKind == 1) {
            strFault = "SFN above 1023";
        } else {
            strFault = CheckSamplePayload(decoded, message.m_nFrameKind == 2);
        }
        if (!strFault.empty()) {
            ADD_FAILURE() << "message " << message.m_nIndex << ": " << strFault;
            ++nFaults;
            continue;
        }
        std::string strKey = decoded.strName;
        // DSP messages share their carrier's name, so the key adds the id in decimal: 0x1A3 gives
        // "/419" and 0x042 gives "/66". The other ids are gathered under "/other".
        if (decoded.nKind == DECODED_DSP) {
            bool bKnownId = decoded.nDspId == 0x1A3 || decoded.nDspId == 0x042;
            strKey += bKnownId ? "/" + std::to_string(decoded.nDspId) : "/other";
            // Read from the raw data, because nDspId has already been masked to its low nine bits.
            if (LoadLe16(message.m_pData + 12) > 0x1FF) {
                features.insert("DSP id word with upper bits");
            }
        }
        ++seen[strKey];
        if (message.m_nFrameKind == 1) {
            features.insert("sub-kind " + std::to_string(decoded.nSubKind));
            if (decoded.nSubKind == 7) {
                // The padding before the payload depends on this remainder, so the features record
                // which cases the log covers.
                features.insert("L mod 4 = " + std::to_string(LoadLe32(message.m_pData + 16) % 4));
            }
        } else {
            features.insert("signal record");
        }
    }
    return seen;
}

TEST_F(LogGen, EveryMessageDecodesWithTheSampleDictionary) {
    // Noise is off because the helper reports any record that does not decode as a fault.
    std::string strLog = Generate("s.qlg", {"--messages", "20000", "--seed", "5", "--noise", "0"});
    std::set<std::string> features;
    std::map<std::string, int> seen =
        ExpectAllMessagesDecode(strLog, DecoderOf(kSampleDictionary), features);
    for (const char* pName :
         {"L1__MEAS__SERVING_CELL_IND", "L1__MEAS__NEIGHBOUR_CELL_IND", "MAC__UL__BSR_REPORT",
          "MAC__DL__HARQ_STATS", "RLC__DL__STATS_IND", "PDCP__UL__DATA_STATS",
          "HAL__IPC__PLP_MSG/419", "HAL__IPC__IPC_SEND/66", "HAL__IPC__PLP_MSG/other",
          "HAL__IPC__IPC_SEND/other", "RRC_CONNECTION_SETUP", "RRC_CONNECTION_RELEASE",
          "NAS_ATTACH_REQUEST", "L1_POWER_CONTROL_IND"}) {
        EXPECT_GT(seen[pName], 0) << pName << " never generated";
    }
    // These cover each way DecodeMessage finds a payload, and each remainder that the rounding of
    // the sub-kind 7 length can meet.
    for (const char* pFeature : {"sub-kind 0", "sub-kind 4", "sub-kind 5", "sub-kind 6",
                                 "sub-kind 7", "signal record", "L mod 4 = 0", "L mod 4 = 1",
                                 "L mod 4 = 2", "L mod 4 = 3", "DSP id word with upper bits"}) {
        EXPECT_EQ(features.count(pFeature), 1u) << pFeature << " never generated";
    }
}

TEST_F(LogGen, PayloadsFollowTheHeaderSizesOfTheDictionary) {
    std::string strDictionary = m_dir.File("other.txt");
    // Keeps the sample dictionary from its first "diag" on and puts other header settings in
    // front. Sizes fixed in the tool instead of taken from the dictionary would then shift the
    // payloads and fail the check. With a signal header of 10 bytes, for example, the payload of a
    // signal record is expected at offset 11.
    WriteFileBytes(
        strDictionary,
        "signal-header-size 10\nframe-header-size 13\npacking-mode 1\n" +
            ReadFileBytes(kSampleDictionary).substr(ReadFileBytes(kSampleDictionary).find("diag")));
    std::string strLog = Generate("h.qlg", {"--messages", "5000", "--noise", "0"}, strDictionary);
    std::set<std::string> features;
    std::map<std::string, int> seen =
        ExpectAllMessagesDecode(strLog, DecoderOf(strDictionary), features);
    EXPECT_GT(seen["RRC_CONNECTION_SETUP"], 0);
    EXPECT_GT(seen["L1_POWER_CONTROL_IND"], 0);
}

TEST_F(LogGen, KnownDspIdsOnlyLeavesOutTheRandomDspIds) {
    std::string strLog = Generate(
        "k.qlg", {"--messages", "5000", "--seed", "5", "--noise", "0", "--known-dsp-ids-only"});
    std::set<std::string> features;
    std::map<std::string, int> seen =
        ExpectAllMessagesDecode(strLog, DecoderOf(kSampleDictionary), features);
    EXPECT_GT(seen["HAL__IPC__PLP_MSG/419"], 0);
    EXPECT_GT(seen["HAL__IPC__IPC_SEND/66"], 0);
    // count() tests that the key is absent without adding it, as operator[] would.
    EXPECT_EQ(seen.count("HAL__IPC__PLP_MSG/other"), 0u);
    EXPECT_EQ(seen.count("HAL__IPC__IPC_SEND/other"), 0u);
}

// ---- The clock ------------------------------------------------------------------------------

TEST_F(LogGen, TimeStampsGrowByStepsAndWrapSfnCountsFrames) {
    // About 4000 counts per message: this many messages pass 2^32 whatever the start.
    std::string strLog =
        Generate("t.qlg", {"--messages", "1100000", "--seed", "11", "--noise", "0"});
    CMessageDecoder decoder = DecoderOf(kSampleDictionary);
    CLogFile log;
    ASSERT_NE(log.Open(strLog), 0);
    CLogMessage message;
    // Skips the log information, which carries no time stamp to compare.
    log.ReadMessage(message);
    bool bFirst = true;
    std::uint32_t nPrevious = 0;
    std::uint16_t nPreviousSfn = 0;
    bool bSfnSeen = false;
    int nTimeWraps = 0;
    int nSfnWraps = 0;
    std::set<std::uint32_t> steps;
    while (log.GetPosition() < log.GetEndPosition()) {
        log.ReadMessage(message);
        CDecodedMessage decoded;
        // An assertion rather than an expectation, since the steps after a message that failed to
        // decode would be measured from wrong values.
        ASSERT_TRUE(DecodeMessage(message, decoder, decoded));
        if (!bFirst) {
            // Unsigned subtraction gives the true step across a wrap: from 4294967000 to 704 is
            // 1000.
            std::uint32_t nStep = decoded.nTimeStamp - nPrevious;  // modulo 2^32
            // The bound also catches a clock that runs backwards, because a small negative step
            // becomes a number just below 2^32.
            ASSERT_LT(nStep, 100000u) << "at message " << message.m_nIndex;
            // With the step already known to be small, a stamp below the previous one can only
            // mean a wrap.
            nTimeWraps += decoded.nTimeStamp < nPrevious;
            // A sample of 100 different steps is enough for the check at the end and keeps the set
            // small over more than a million messages.
            if (steps.size() < 100) {
                steps.insert(nStep);
            }
        }
        // In a signal record the SFN's low byte holds part of the signal id.
        if (message.m_nFrameKind == 1) {
            if (bSfnSeen) {
                // The mask takes the difference modulo 1024: from 1020 to 3 is 7 frames, not a
                // jump back.
                std::uint16_t nFrames = (decoded.nSfn - nPreviousSfn) & 1023;
                ASSERT_LT(nFrames, 32) << "at message " << message.m_nIndex;
                nSfnWraps += decoded.nSfn < nPreviousSfn;
            }
            // Updated only from records of frame kind 1, so a difference may span several signal
            // records in between.
            nPreviousSfn = decoded.nSfn;
            bSfnSeen = true;
        }
        nPrevious = decoded.nTimeStamp;
        bFirst = false;
    }
    EXPECT_GE(nTimeWraps, 1);
    EXPECT_GE(nSfnWraps, 100);
    // A clock with a fixed step would leave a single entry here.
    EXPECT_GE(steps.size(), 50u) << "the steps are too regular";
}

// ---- Noise ----------------------------------------------------------------------------------

TEST_F(LogGen, NoiseHoldsEveryKindOfRecordThatIsNotConverted) {
    std::string strLog = Generate("noise.qlg", {"--messages", "20000", "--noise", "30"});
    CMessageDecoder decoder = DecoderOf(kSampleDictionary);
    CLogFile log;
    ASSERT_NE(log.Open(strLog), 0);
    CLogMessage message;
    log.ReadMessage(message);
    std::map<std::string, int> seen;
    // The order of the tests matters: each branch relies on the ones before it having ruled out
    // their cases, so that a record is counted once, under the first reason that applies.
    while (log.GetPosition() < log.GetEndPosition()) {
        log.ReadMessage(message);
        CDecodedMessage decoded;
        if (message.m_nRecordType != 1) {
            ++seen["reserved record type"];
        } else if (message.m_nDataLength <= 0) {
            ++seen["no data"];
        } else if (message.m_nFrameKind != 1 && message.m_nFrameKind != 2) {
            ++seen["unknown frame kind"];
        } else if (message.m_nFrameKind == 1 && message.m_nDataLength < 8) {
            ++seen["too short to classify"];
        } else if (!DecodeMessage(message, decoder, decoded)) {
            // At this point a failed decode means too few bytes or a sub-kind that is not handled,
            // and the sub-kind tells which. Signal records have no sub-kind, so for them only the
            // size can be the reason.
            std::uint16_t nSubKind = LoadLe16(message.m_pData);
            bool bKnownSubKind = message.m_nFrameKind == 2 || nSubKind == 0 || nSubKind == 4 ||
                                 (nSubKind >= 5 && nSubKind <= 7);
            ++seen[bKnownSubKind ? "too short for its kind" : "unknown sub-kind"];
        } else if (decoded.strName.empty()) {
            // DecodeMessage succeeds for ids the dictionary does not hold and leaves the name
            // empty, so these need a branch of their own.
            ++seen[decoded.nKind == DECODED_GKI ? "unknown signal id" : "unknown diag ids"];
        } else if (decoded.nKind == DECODED_DSP && !decoded.pPayload) {
            // A DSP message that decodes has its full 16-byte header, so a null payload means that
            // its length field reaches past the data.
            ++seen["DSP length past the data"];
        } else {
            ++seen["converted"];
        }
    }
    for (const char* pKind :
         {"reserved record type", "no data", "unknown frame kind", "too short to classify",
          "too short for its kind", "unknown sub-kind", "unknown signal id", "unknown diag ids",
          "DSP length past the data"}) {
        // A kind that never occurred reads as 0 here, since operator[] adds the missing key, and
        // the failure names it.
        EXPECT_GT(seen[pKind], 0) << pKind << " never generated";
    }
    // About 30 % noise, the rest ordinary messages.
    EXPECT_GT(seen["converted"], 12000);
    // 70 % of 20000 is 14000; the limits leave 2000 on either side for the random choice.
    EXPECT_LT(seen["converted"], 16000);
}

}  // namespace
