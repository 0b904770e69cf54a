// The fixture of the ostrell-loggen tests: runs the built tool into a temporary folder.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "decoder/MessageDecoder.h"
#include "tests/support/TempDir.h"
#include "tests/tools/RunProgram.h"

inline const std::string kLoggen = OSTRELL_LOGGEN_PATH;
inline const std::string kSampleDictionary = OSTRELL_SAMPLE_DICTIONARY;

class LogGen : public testing::Test {
  protected:
    // Runs the tool with --dictionary (the sample one unless given) and --output, and the
    // further arguments; returns the output's path.
    std::string Generate(const std::string& strName, std::vector<std::string> args,
                         const std::string& strDictionary = kSampleDictionary) {
        std::string strOutput = m_dir.File(strName);
        args.insert(args.end(), {"--dictionary", strDictionary, "--output", strOutput});
        CProgramResult result = RunProgram(kLoggen, args);
        EXPECT_EQ(result.nExitCode, 0) << result.strStderr;
        return strOutput;
    }

    static CMessageDecoder DecoderOf(const std::string& strDictionary) {
        CMessageDecoder decoder;
        decoder.SetDictionary(
            std::make_shared<const CMessageDictionary>(CMessageDictionary::Load(strDictionary)));
        return decoder;
    }

    CTempDir m_dir;
};
