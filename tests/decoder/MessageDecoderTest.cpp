// The decoder's look-ups and signal ids, loading a dictionary file, and the shared instance.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>
#include <memory>
#include <sstream>
#include <string>

#include "decoder/MessageDecoder.h"
#include "tests/support/TempDir.h"

namespace {

// Parses the text directly, without a file on disk; the name passed to Parse is just a label here.
std::shared_ptr<const CMessageDictionary> Dictionary(const std::string& strText) {
    std::istringstream input(strText);
    return std::make_shared<const CMessageDictionary>(
        CMessageDictionary::Parse(input, "MessageDictionary.txt"));
}

class MessageDecoderLookUps : public testing::Test {
  protected:
    void SetUp() override {
        // Both diag entries share the first id, 0x0404, so a look-up has to use the second id to
        // tell them apart. The sizes and the packing mode differ from the decoder's defaults of 8,
        // 8 and 2.
        m_decoder.SetDictionary(
            Dictionary("signal-header-size 6\nframe-header-size 10\npacking-mode 1\n"
                       "diag 0x0404 0x0001 HAL__IPC__IPC_SEND\n"
                       "diag 0x0404 0x0002 HAL__IPC__PLP_MSG\n"
                       "gki 0x00030101 L1_POWER_CONTROL_IND\n"));
    }
    CMessageDecoder m_decoder;
};

TEST_F(MessageDecoderLookUps, DiagIdsOfAName) {
    std::uint16_t nId1 = 0;
    std::uint16_t nId2 = 0;
    EXPECT_NE(m_decoder.GetDiagIds("HAL__IPC__PLP_MSG", nId1, nId2, 1), 0);
    EXPECT_EQ(nId1, 0x0404);
    EXPECT_EQ(nId2, 0x0002);
}

TEST_F(MessageDecoderLookUps, AnUnknownNameLeavesTheIdsAlone) {
    // Start values that no entry of the dictionary has, so that any write to them would show.
    std::uint16_t nId1 = 0x1111;
    std::uint16_t nId2 = 0x2222;
    EXPECT_EQ(m_decoder.GetDiagIds("HAL__IPC__UNKNOWN", nId1, nId2, 1), 0);
    EXPECT_EQ(nId1, 0x1111);
    EXPECT_EQ(nId2, 0x2222);
}

// The failing look-up uses the ids of a known entry in swapped order, so it also shows that the
// order of the two ids counts.
TEST_F(MessageDecoderLookUps, DiagNameOfIds) {
    std::string strName;
    EXPECT_NE(m_decoder.GetDiagName(0x0404, 0x0001, strName, 0), 0);
    EXPECT_EQ(strName, "HAL__IPC__IPC_SEND");
    // Unknown ids give the empty name, whatever the name held before.
    EXPECT_EQ(m_decoder.GetDiagName(0x0001, 0x0404, strName, 0), 0);
    EXPECT_EQ(strName, "");
}

TEST_F(MessageDecoderLookUps, GkiNameOfASignalId) {
    std::string strName;
    EXPECT_NE(m_decoder.GetGkiName(0x00030101, strName), 0);
    EXPECT_EQ(strName, "L1_POWER_CONTROL_IND");
    // One above the known id: the whole id has to match, not just its upper half.
    EXPECT_EQ(m_decoder.GetGkiName(0x00030102, strName), 0);
}

TEST_F(MessageDecoderLookUps, HeaderSizesAndPackingModeComeFromTheDictionary) {
    EXPECT_EQ(m_decoder.GetSignalHeaderSize(0), 6);
    EXPECT_EQ(m_decoder.GetFrameHeaderSize(0), 10);
    EXPECT_EQ(m_decoder.GetPackingMode(0), 1);
}

TEST(MessageDecoder, WithoutADictionaryKnowsNothingAndHasTheDefaults) {
    CMessageDecoder decoder;
    std::string strName = "stale";
    EXPECT_EQ(decoder.GetDiagName(0x0101, 0x0001, strName, 0), 0);
    EXPECT_EQ(strName, "");
    EXPECT_EQ(decoder.GetGkiName(0x00010001, strName), 0);
    EXPECT_EQ(decoder.GetSignalHeaderSize(0), 8);
    EXPECT_EQ(decoder.GetFrameHeaderSize(0), 8);
    EXPECT_EQ(decoder.GetPackingMode(0), 2);
    // A null dictionary is accepted, and GetDictionary still returns a usable, empty one rather
    // than leaving callers a null to check.
    decoder.SetDictionary(nullptr);
    EXPECT_EQ(decoder.GetDictionary().GetDiagCount(), 0u);
}

TEST(MessageDecoder, SignalIdsAreLittleEndianAtAnyAddress) {
    CMessageDecoder decoder;
    // Odd offsets into the buffer: the reads must not need alignment.
    const std::uint8_t bytes[] = {0xEE, 0x01, 0x01, 0x03, 0x00, 0x7F};
    // The four bytes 01 01 03 00, lowest first, give 0x00030101; one byte further on, 01 03 00 7F
    // give 0x7F000301.
    EXPECT_EQ(decoder.GetGkiFrameId(5, bytes + 1), 0x00030101u);
    EXPECT_EQ(decoder.GetGkiFrameId(7, bytes + 2), 0x7F000301u);
    // A signal record: the first byte plus 256 times the 16-bit word after it.
    EXPECT_EQ(decoder.GetGkiRecordId(0x01, bytes + 2), 0x01u + 256u * 0x0301u);
    // The word 00 7F reads as 0x7F00, so the id is 0x7F00FF: the first byte stays lowest and the
    // word sits above it.
    EXPECT_EQ(decoder.GetGkiRecordId(0xFF, bytes + 4), 0xFFu + 256u * 0x7F00u);
    const std::uint8_t top[] = {0xFF, 0xFF};
    // The largest id a record can have: 8 bits plus 16 bits fill 24 bits and no more.
    EXPECT_EQ(decoder.GetGkiRecordId(0xFF, top), 0xFFFFFFu);
}

// ---- Files --------------------------------------------------------------------------------

void WriteDictionary(const std::string& strAppFolder, const std::string& strText) {
    ::mkdir((strAppFolder + "/DB").c_str(), 0755);
    // A second call for the same folder finds DB already there and just replaces the file, which
    // the tests of reloading rely on.
    WriteFileBytes(strAppFolder + "/DB/MessageDictionary.txt", strText);
}

TEST(MessageDictionaryLoad, ReadsTheFile) {
    CTempDir dir;
    WriteFileBytes(dir.File("d.txt"), "diag 1 2 A\ngki 3 B\n");
    CMessageDictionary dictionary = CMessageDictionary::Load(dir.File("d.txt"));
    EXPECT_EQ(dictionary.GetDiagCount(), 1u);
    EXPECT_EQ(dictionary.GetGkiCount(), 1u);
}

TEST(MessageDictionaryLoad, ErrorsNameThePathOfTheFile) {
    CTempDir dir;
    // The second line repeats the ids of the first, which is an error, so the message has to begin
    // with the path and ":2: ".
    WriteFileBytes(dir.File("d.txt"), "diag 1 2 A\ndiag 1 2 A\n");
    try {
        CMessageDictionary::Load(dir.File("d.txt"));
        FAIL() << "accepted";
    } catch (const CDictionaryError& error) {
        EXPECT_EQ(std::string(error.what()).rfind(dir.File("d.txt") + ":2: ", 0), 0u)
            << error.what();
    }
}

TEST(MessageDictionaryLoad, AFileThatCannotBeReadIsLineZero) {
    CTempDir dir;
    // The second path is a folder: it exists but cannot be read as a dictionary, and is reported
    // like the missing file.
    for (const std::string& strPath : {dir.File("missing.txt"), dir.Path()}) {
        try {
            CMessageDictionary::Load(strPath);
            FAIL() << "accepted " << strPath;
        } catch (const CDictionaryError& error) {
            EXPECT_EQ(error.GetLine(), 0);
            EXPECT_EQ(std::string(error.what()).rfind(strPath + ": cannot open", 0), 0u)
                << error.what();
        }
    }
}

// A named pipe would block the load until a writer came, /dev/zero would be read until
// memory ran out, and a file past the bound is not a dictionary anyone wrote by hand.
TEST(MessageDictionaryLoad, WhatIsNotARegularFileOrTooLargeIsRefusedAtOnce) {
    CTempDir dir;
    ASSERT_EQ(::mkfifo(dir.File("pipe.txt").c_str(), 0600), 0);
    WriteFileBytes(dir.File("large.txt"), "diag 1 2 A\n");
    // Extends the file to one byte past the bound without writing the data. Its first line is a
    // valid entry, so the size alone is the reason for the refusal. The bound in the message,
    // 67108864, is 64 * 1024 * 1024.
    ASSERT_EQ(::truncate(dir.File("large.txt").c_str(),
                         static_cast<off_t>(CMessageDictionary::kMaxFileBytes + 1)),
              0);
    const struct {
        std::string strPath;
        const char* pReason;
    } cases[] = {{dir.File("pipe.txt"), "it is not a regular file"},
                 {"/dev/zero", "it is not a regular file"},
                 {dir.File("large.txt"), "it is larger than 67108864 bytes"}};
    for (const auto& refused : cases) {
        try {
            CMessageDictionary::Load(refused.strPath);
            // ADD_FAILURE lets the loop go on to the remaining cases, where FAIL would leave the
            // test.
            ADD_FAILURE() << "accepted " << refused.strPath;
        } catch (const CDictionaryError& error) {
            EXPECT_EQ(error.GetLine(), 0);
            EXPECT_EQ(std::string(error.what()),
                      refused.strPath + ": cannot open the message dictionary: " + refused.pReason);
        }
    }
}

// The decoder behind GetDecoder is shared by the whole process and keeps its dictionary from one
// test to the next, so each of these tests first loads a file of its own.
TEST(SharedDictionary, LoadsIntoTheSharedInstanceAndKeepsItOnFailure) {
    CTempDir good;
    CTempDir bad;
    WriteDictionary(good.Path(), "diag 0x0101 0x0001 SERVING\npacking-mode 1\n");
    // The first line is valid and the second is not, so a loader that filled the shared dictionary
    // line by line would be caught with half of this file in it.
    WriteDictionary(bad.Path(), "diag 1 2 A\nnonsense\n");

    std::string strError;
    ASSERT_TRUE(LoadSharedDictionary(good.Path(), strError)) << strError;
    std::string strName;
    GetDecoder().GetDiagName(0x0101, 0x0001, strName, 0);
    EXPECT_EQ(strName, "SERVING");
    EXPECT_EQ(GetDecoder().GetPackingMode(0), 1);

    EXPECT_FALSE(LoadSharedDictionary(bad.Path(), strError));
    EXPECT_EQ(strError.rfind(bad.Path() + "/DB/MessageDictionary.txt:2: ", 0), 0u) << strError;
    // An unknown pair would empty strName, so finding "SERVING" again shows that the earlier
    // dictionary is still in place and not merely that the string was left alone.
    GetDecoder().GetDiagName(0x0101, 0x0001, strName, 0);
    EXPECT_EQ(strName, "SERVING");

    CTempDir missing;
    EXPECT_FALSE(LoadSharedDictionary(missing.Path(), strError));
    EXPECT_NE(strError.find(missing.Path() + "/DB/MessageDictionary.txt"), std::string::npos)
        << strError;
    // The one diag entry of the good file: neither failed load added to it or cleared it.
    EXPECT_EQ(GetDecoder().GetDictionary().GetDiagCount(), 1u);
}

TEST(SharedDictionary, TheSameFileIsLoadedOnceAnotherReplacesIt) {
    CTempDir first;
    CTempDir second;
    WriteDictionary(first.Path(), "gki 1 FIRST\n");
    WriteDictionary(second.Path(), "gki 1 SECOND\n");
    std::string strError;
    ASSERT_TRUE(LoadSharedDictionary(first.Path(), strError)) << strError;
    // Changed on disk, but the same path: kept as loaded.
    WriteDictionary(first.Path(), "gki 1 CHANGED\n");
    // Succeeds without reading the file again, so an edit on disk is not picked up while the same
    // path stays loaded.
    ASSERT_TRUE(LoadSharedDictionary(first.Path(), strError)) << strError;
    std::string strName;
    GetDecoder().GetGkiName(1, strName);
    EXPECT_EQ(strName, "FIRST");

    ASSERT_TRUE(LoadSharedDictionary(second.Path(), strError)) << strError;
    GetDecoder().GetGkiName(1, strName);
    EXPECT_EQ(strName, "SECOND");
}

TEST(SharedDictionary, IsLoadedAgainWhenTheInstanceWasGivenAnotherDictionary) {
    CTempDir app;
    WriteDictionary(app.Path(), "gki 1 FROM_FILE\n");
    std::string strError;
    ASSERT_TRUE(LoadSharedDictionary(app.Path(), strError)) << strError;
    // Replaces the dictionary behind the loader's back. The path asked for next is the one loaded
    // last, so comparing paths alone would skip the load and leave SET_DIRECTLY in place; the
    // loader also has to notice that the instance no longer holds what it loaded.
    GetDecoder().SetDictionary(Dictionary("gki 1 SET_DIRECTLY\n"));
    ASSERT_TRUE(LoadSharedDictionary(app.Path(), strError)) << strError;
    std::string strName;
    GetDecoder().GetGkiName(1, strName);
    EXPECT_EQ(strName, "FROM_FILE");
}

}  // namespace
