// ostrell-loggen, run as a program: determinism, what it writes first and how many records,
// the default dictionary, and its errors.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <ostream>
#include <string>
#include <vector>

#include "logfile/LogFile.h"
#include "tests/support/TempDir.h"
#include "tests/tools/LoggenFixture.h"
#include "tests/tools/RunProgram.h"

namespace {

// The files are compared whole, so a single byte that depends on anything but the arguments, such
// as the current time, would fail the first comparison.
TEST_F(LogGen, TheSameSeedGivesTheSameBytesAnotherSeedOthers) {
    std::string strFirst = ReadFileBytes(Generate("a.qlg", {"--messages", "5000", "--seed", "7"}));
    std::string strAgain = ReadFileBytes(Generate("b.qlg", {"--messages", "5000", "--seed", "7"}));
    std::string strOther = ReadFileBytes(Generate("c.qlg", {"--messages", "5000", "--seed", "8"}));
    // At least 16 bytes a message are required, 80000 in all. Two empty or cut-off files would
    // also be equal, so the comparison below means nothing without this.
    ASSERT_GT(strFirst.size(), 5000u * 16);
    // Equality is tested inside EXPECT_TRUE because EXPECT_EQ would print both binary strings on
    // failure.
    EXPECT_TRUE(strFirst == strAgain) << "seed 7 gave two different logs";
    EXPECT_FALSE(strFirst == strOther) << "seeds 7 and 8 gave the same log";
}

// The run started here gets --app-dir but no --dictionary, so the program has to find the copied
// file by its fixed place below that folder. It also gets no --seed, so equal bytes need a default
// seed that is the same on each run.
TEST_F(LogGen, TheDefaultDictionaryIsInTheApplicationFolder) {
    CTempDir app;
    ::mkdir(app.File("DB").c_str(), 0755);
    WriteFileBytes(app.File("DB/MessageDictionary.txt"), ReadFileBytes(kSampleDictionary));
    std::string strOutput = m_dir.File("app.qlg");
    CProgramResult result =
        RunProgram(kLoggen, {"--app-dir", app.Path(), "--messages", "300", "--output", strOutput});
    // Checked before the output is read, so that a failed run shows its own error text and not a
    // difference between two files.
    ASSERT_EQ(result.nExitCode, 0) << result.strStderr;
    EXPECT_EQ(ReadFileBytes(strOutput),
              ReadFileBytes(Generate("given.qlg", {"--messages", "300"})));
}

TEST_F(LogGen, TheLogInformationComesFirstThenTheMessagesInIndexOrder) {
    const std::uint32_t nMessages = 3000;
    std::string strPath = Generate(
        "n.qlg", {"--messages", std::to_string(nMessages), "--seed", "42", "--noise", "5"});
    CLogFile log;
    ASSERT_NE(log.Open(strPath), 0) << log.GetErrorText();
    EXPECT_EQ(log.GetHeaderText(), "Synthetic UE log, seed 42");
    EXPECT_FALSE(log.GetUeVersion().empty());
    // These are calendar ranges, not a fixed date, so the test does not depend on which creation
    // time the generator picks.
    const CLogSystemTime& time = log.GetCreationTime().time;
    EXPECT_GE(time.wYear, 2000);
    EXPECT_GE(time.wMonth, 1);
    EXPECT_LE(time.wMonth, 12);
    EXPECT_GE(time.wDay, 1);
    EXPECT_LE(time.wDay, 31);
    EXPECT_LE(time.wDayOfWeek, 6);
    EXPECT_LE(time.wHour, 23);
    EXPECT_LE(time.wMinute, 59);
    EXPECT_LE(time.wSecond, 59);
    EXPECT_LE(time.wMilliseconds, 999);

    CLogMessage message;
    // The log information is read apart from the loop because it has index 0, as the first message
    // does. Counted with the messages it would put each later index off by one.
    log.ReadMessage(message);
    EXPECT_EQ(message.m_nRecordType, 2);
    EXPECT_EQ(message.m_nIndex, 0u);
    std::uint32_t nRecords = 0;
    while (log.GetPosition() < log.GetEndPosition()) {
        log.ReadMessage(message);
        // Before the increment nRecords is the index expected next, 0 for the first message and
        // 2999 for the last. The assertion stops at the first gap, since all later indices would
        // be off too.
        ASSERT_EQ(message.m_nIndex, nRecords);
        ++nRecords;
    }
    EXPECT_EQ(nRecords, nMessages);
}

TEST_F(LogGen, ZeroMessagesIsTheLogInformationAlone) {
    CLogFile log;
    ASSERT_NE(log.Open(Generate("zero.qlg", {"--messages", "0", "--seed", "3"})), 0);
    EXPECT_EQ(log.GetHeaderText(), "Synthetic UE log, seed 3");
    CLogMessage message;
    log.ReadMessage(message);
    EXPECT_EQ(message.m_nRecordType, 2);
    // One read must bring the position to the end, which proves that no message follows.
    EXPECT_EQ(log.GetPosition(), log.GetEndPosition());
}

// ---- Errors ---------------------------------------------------------------------------------

struct CLoggenError {
    // Becomes the last part of the test's name, so it must be unique in the table and hold
    // letters, digits or underscores.
    const char* pName;
    const char* pDictionary;  // written to the dictionary file; null: no file
    // An argument equal to "@OUT" is replaced by a path in the test's folder.
    std::vector<std::string> args;
    // A part of the expected standard error text; "@DICT" in it stands for the dictionary's path.
    const char* pMessage;
};

// googletest finds this by argument-dependent lookup, so it must stay in the namespace of
// CLoggenError. Without it a failure would print the bytes of the struct.
void PrintTo(const CLoggenError& value, std::ostream* pOut) {
    *pOut << value.pName;
}

// LogGen already is a test fixture, so the parameter comes from WithParamInterface. TestWithParam
// would bring in a second testing::Test base.
class LogGenErrors : public LogGen, public testing::WithParamInterface<CLoggenError> {};

TEST_P(LogGenErrors, FailWithAMessage) {
    const CLoggenError& error = GetParam();
    std::string strDictionary = m_dir.File("dictionary.txt");
    // With a null dictionary the path is still passed to the program, but no file exists there.
    if (error.pDictionary) {
        WriteFileBytes(strDictionary, error.pDictionary);
    }
    std::vector<std::string> args = {"--dictionary", strDictionary};
    for (const std::string& strArg : error.args) {
        args.push_back(strArg == "@OUT" ? m_dir.File("out.qlg") : strArg);
    }
    CProgramResult result = RunProgram(kLoggen, args);
    // A program that cannot be started also gives a nonzero code (127 or -1), but leaves standard
    // error empty, so the message check below tells the two apart.
    EXPECT_NE(result.nExitCode, 0);
    std::string strMessage = error.pMessage;
    std::size_t nAt = strMessage.find("@DICT");
    if (nAt != std::string::npos) {
        // 5 is the length of "@DICT". "@DICT:2: the signal id" becomes the path followed by ":2:
        // the signal id".
        strMessage.replace(nAt, 5, strDictionary);
    }
    EXPECT_NE(result.strStderr.find(strMessage), std::string::npos) << result.strStderr;
}

const CLoggenError kLoggenErrors[] = {
    {"MissingDictionary",
     nullptr,
     {"--messages", "5", "--output", "@OUT"},
     "@DICT: cannot open the message dictionary"},
    {"MalformedDictionary",
     "diag 1 2 A\ngki 0x1FFFFFFFF B\n",
     {"--messages", "5", "--output", "@OUT"},
     "@DICT:2: the signal id"},
    {"DictionaryWithoutMessages",
     "packing-mode 2\n",
     {"--messages", "5", "--output", "@OUT"},
     "@DICT defines no diag or gki message"},
    {"OutputInAMissingFolder",
     "diag 1 2 A\n",
     {"--messages", "5", "--output", "/nonexistent-folder/out.qlg"},
     "cannot create the log file /nonexistent-folder/out.qlg"},
    {"WithoutMessageCount", "diag 1 2 A\n", {"--output", "@OUT"}, "--messages is required"},
    {"NegativeNoise",
     "diag 1 2 A\n",
     {"--messages", "5", "--noise", "-1", "--output", "@OUT"},
     "--noise"},
    {"MessageCountNotANumber",
     "diag 1 2 A\n",
     {"--messages", "many", "--output", "@OUT"},
     "--messages"},
};

INSTANTIATE_TEST_SUITE_P(CommandLines, LogGenErrors, testing::ValuesIn(kLoggenErrors),
                         [](const testing::TestParamInfo<CLoggenError>& testInfo) {
                             return std::string(testInfo.param.pName);
                         });

}  // namespace
