// Settings files: the exact bytes written, reading them back into the tree and the
// reference page, the matching of entries, and loads that fail at any point.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

#include "platform/Archive.h"
#include "tests/wizard/support/WizardTestSupport.h"
#include "wizard/model/LeafAddress.h"
#include "wizard/model/WizardModel.h"
#include "wizard/settings/SettingsFile.h"
#include "wizard/settings/SettingsFlows.h"

namespace {

// Takes int rather than char so that 0xFF can stand in a braced list, where narrowing it to a
// signed char would not compile. Zero bytes are kept, since no terminator is looked for.
std::string Bytes(std::initializer_list<int> bytes) {
    std::string str;
    for (int b : bytes) {
        str += static_cast<char>(b);
    }
    return str;
}

// The worked example: one checked leaf B under the group A, Message Index, format item 0,
// a start limit of 10, no end limit.
const std::string kWorkedExample =
    Bytes({0x01, 0x00, 0x00, 0x00, 0x03, 0x41, 0x5C, 0x42, 0x00, 0x00, 0x00,
           0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x02, 0x31,
           0x30, 0x00, 0x00, 0x00, 0x00, 0x04, 0x4E, 0x6F, 0x6E, 0x65});

// The checked leaves as "parent text\text", in walk order.
std::vector<std::string> CheckedEntries(const CParamTree& tree) {
    std::vector<std::string> entries;
    for (const CParamTreeItem* p = tree.GetFirstItem(); p; p = tree.GetNextItem(p)) {
        if (tree.IsChecked(p)) {
            // A top-level leaf has an empty parent text and comes out with a leading backslash:
            // top gives \top.
            entries.push_back(p->GetParentText() + "\\" + p->GetText());
        }
    }
    return entries;
}

// The texts are compared first, so nSkip counts down on matching items only: with two leaves P
// under A, 0 returns the first and 1 the second. Null means that too few items match.
CParamTreeItem* FindItem(const CParamTree& tree, const std::string& strParent,
                         const std::string& strText, int nSkip = 0) {
    for (CParamTreeItem* p = tree.GetFirstItem(); p; p = tree.GetNextItem(p)) {
        if (p->GetText() == strText && p->GetParentText() == strParent && nSkip-- == 0) {
            return p;
        }
    }
    return nullptr;
}

// After a reset the limit texts are empty, whereas a load with the limits off shows the None held
// in the file. These checks can therefore tell a reset page from a loaded one.
void ExpectReferenceDefaults(const CReferencePageModel& page) {
    EXPECT_EQ(page.GetReferenceChoice(), 0);
    EXPECT_EQ(page.GetFormatIndex(), 0);
    EXPECT_FALSE(page.IsStartLimitSet());
    EXPECT_FALSE(page.IsEndLimitSet());
    EXPECT_FALSE(page.IsFormatEnabled());
    for (const CLimitField* pField : {&page.GetStartField(), &page.GetEndField()}) {
        EXPECT_FALSE(pField->HasMask());
        EXPECT_FALSE(pField->IsEnabled());
        EXPECT_EQ(pField->GetText(), "");
    }
}

// A wizard whose tree holds the given (display name, parameter name) pairs.
class CTestWizard {
  public:
    explicit CTestWizard(std::initializer_list<std::pair<std::string, std::string>> names)
        : m_params(MakeParams(names)) {
        FillParameterTree(m_wizard.GetTree(), m_params);
        m_wizard.GetReferencePage().OnInitDialog();
    }
    CWizardModel& operator*() { return m_wizard; }
    CWizardModel* operator->() { return &m_wizard; }
    CParamTree& Tree() { return m_wizard.GetTree(); }
    CReferencePageModel& Page() { return m_wizard.GetReferencePage(); }

  private:
    // Declared before m_wizard, so the parameters are destroyed after the wizard whose tree was
    // filled from them.
    CExportParamList m_params;
    CWizardModel m_wizard;
};

class SettingsFile : public ::testing::Test {
  protected:
    std::string Save(CTestWizard& wizard) {
        EXPECT_TRUE(SaveSettings(m_strPath, *wizard));
        return ReadFileBytes(m_strPath);
    }
    bool Load(CTestWizard& wizard, const std::string& strBytes) {
        WriteFileBytes(m_strPath, strBytes);
        return LoadSettings(m_strPath, *wizard);
    }

    // m_strPath is initialised from m_dir, so m_dir has to stay declared above it.
    CTempDir m_dir;
    std::string m_strPath = m_dir.File("settings.rnf");
};

}  // namespace

// The 32 bytes in order: a 32-bit count, low byte first (1), that many strings with their lengths
// in front (3, A\B), the reference choice (0), the format index (0), the start flag (1) and text
// (2, 10), the end flag (0) and text (4, None). The unchecked leaf C is not written, but the text
// of a limit is, even when the limit is off.
TEST_F(SettingsFile, TheWorkedExampleIsWrittenByteForByte) {
    CTestWizard wizard({{"A", "B"}, {"A", "C"}});
    wizard.Tree().CheckItem(FindItem(wizard.Tree(), "A", "B"));
    wizard.Page().OnStartPointClicked(true);
    wizard.Page().SetStartText("10");
    EXPECT_EQ(Save(wizard), kWorkedExample);
}

TEST_F(SettingsFile, TheWorkedExampleIsReadBack) {
    CTestWizard wizard({{"A", "B"}, {"A", "C"}});
    // What was on show before is replaced.
    wizard.Tree().CheckItem(FindItem(wizard.Tree(), "A", "C"));
    // Tree and page both start out different from the file, so a load that merely added to the
    // current state would fail the checks below.
    wizard.Page().OnReferenceClicked(REFERENCE_CHOICE_SFN_DIAG);
    ASSERT_TRUE(Load(wizard, kWorkedExample));

    EXPECT_EQ(CheckedEntries(wizard.Tree()), std::vector<std::string>{"A\\B"});
    const CReferencePageModel& page = wizard.Page();
    EXPECT_EQ(page.GetReferenceName(), "Message Index");
    EXPECT_TRUE(page.IsStartLimitSet());
    EXPECT_EQ(page.GetStartText(), "10");
    EXPECT_TRUE(page.GetStartField().IsEnabled());
    EXPECT_FALSE(page.IsEndLimitSet());
    EXPECT_FALSE(page.GetEndField().IsEnabled());
    EXPECT_EQ(page.GetEndField().GetText(), "None");
}

TEST_F(SettingsFile, ARoundTripRestoresEveryChoice) {
    CTestWizard source({{"", "top"}, {"A", "a1"}, {"A", "a2"}, {"B", "b1"}, {"A", "a3"}});
    source.Tree().CheckItem(FindItem(source.Tree(), "", "top"));
    source.Tree().CheckItem(FindItem(source.Tree(), "A", "a2"));
    source.Tree().CheckItem(FindItem(source.Tree(), "All", "B"));  // a group
    source.Page().OnReferenceClicked(REFERENCE_CHOICE_UE_TIME_STAMP);
    source.Page().OnFormatChanged(FORMAT_ITEM_MARROQ);
    source.Page().OnStartPointClicked(true);
    source.Page().SetStartText("00:01.000.000.5");
    source.Page().OnEndPointClicked(true);
    source.Page().SetEndText("01:02.003.004.5");
    const std::string strBytes = Save(source);

    CTestWizard target({{"", "top"}, {"A", "a1"}, {"A", "a2"}, {"B", "b1"}, {"A", "a3"}});
    ASSERT_TRUE(Load(target, strBytes));
    // Group B was checked as a whole and comes back through its leaf b1. The leaf top was given
    // first but is walked last, after the groups.
    EXPECT_EQ(CheckedEntries(target.Tree()), (std::vector<std::string>{"A\\a2", "B\\b1", "\\top"}));
    EXPECT_EQ(target.Page().GetReferenceName(), "UE Time Stamp (Marroq)");
    EXPECT_TRUE(target.Page().IsFormatEnabled());
    EXPECT_EQ(target.Page().GetStartField().GetMask(), "DD DD DDD DDD D");
    EXPECT_EQ(target.Page().GetStartText(), "00:01.000.000.5");
    EXPECT_EQ(target.Page().GetEndText(), "01:02.003.004.5");
    EXPECT_TRUE(target.Page().GetEndField().IsEnabled());
    EXPECT_EQ(Save(target), strBytes);
}

TEST_F(SettingsFile, ACheckedGroupWritesItsLeavesOnly) {
    CTestWizard wizard({{"A", "a1"}, {"A", "a2"}, {"B", "b1"}});
    wizard.Tree().CheckItem(FindItem(wizard.Tree(), "", "All"));
    const std::string strBytes = Save(wizard);
    EXPECT_EQ(strBytes.substr(0, 4), Bytes({3, 0, 0, 0}));
    // Each entry is a length byte and four characters, so three take 15 bytes. The literal is
    // broken after each \x04 because a hex escape swallows all hex digits that follow, and A and B
    // are hex digits.
    EXPECT_EQ(strBytes.substr(4, 15),
              "\x04"
              "A\\a1\x04"
              "A\\a2\x04"
              "B\\b1");
}

TEST_F(SettingsFile, AnEntryWithoutALeafIsSkipped) {
    CTestWizard source({{"A", "a1"}, {"A", "gone"}, {"B", "b1"}});
    source.Tree().CheckItem(FindItem(source.Tree(), "", "All"));
    // The count in the file is 3. The second entry is still read in full, so passing it over does
    // not shift the entry after it.
    const std::string strBytes = Save(source);

    CTestWizard target({{"A", "a1"}, {"B", "b1"}});
    ASSERT_TRUE(Load(target, strBytes));
    EXPECT_EQ(CheckedEntries(target.Tree()), (std::vector<std::string>{"A\\a1", "B\\b1"}));
}

TEST_F(SettingsFile, EntriesAreSplitAtTheirFirstBackslashAndComparedExactly) {
    // The display name "X\Y" is written unchanged but read back as group "X", leaf "Y\Z".
    CTestWizard wizard({{"X\\Y", "Z"}, {"X", "Y\\Z"}, {"x", "z"}});
    wizard.Tree().CheckItem(FindItem(wizard.Tree(), "X\\Y", "Z"));
    const std::string strBytes = Save(wizard);
    EXPECT_EQ(strBytes.substr(4, 6), "\x05X\\Y\\Z");
    ASSERT_TRUE(Load(wizard, strBytes));
    // Both leaves give the joined text X\Y\Z, so this line cannot tell them apart. The two checks
    // that follow show that the mark moved from Z under X\Y to Y\Z under X.
    EXPECT_EQ(CheckedEntries(wizard.Tree()), std::vector<std::string>{"X\\Y\\Z"});
    EXPECT_TRUE(wizard.Tree().IsChecked(FindItem(wizard.Tree(), "X", "Y\\Z")));
    EXPECT_FALSE(wizard.Tree().IsChecked(FindItem(wizard.Tree(), "X\\Y", "Z")));

    // An entry without a backslash names a top-level leaf; case counts.
    CTestWizard top({{"", "Z"}, {"", "z"}});
    EXPECT_EQ(CheckMatchingLeaves(top.Tree(), "Z"), 1);
    EXPECT_EQ(CheckedEntries(top.Tree()), std::vector<std::string>{"\\Z"});
}

TEST_F(SettingsFile, OneEntryChecksEveryEqualLeaf) {
    CTestWizard wizard({{"A", "P"}, {"B", "Q"}, {"A", "P"}});
    wizard.Tree().CheckItem(FindItem(wizard.Tree(), "A", "P", 0));
    wizard.Tree().CheckItem(FindItem(wizard.Tree(), "A", "P", 1));
    const std::string strBytes = Save(wizard);
    // Two entries, equal: the count always equals the entries.
    EXPECT_EQ(strBytes.substr(0, 10), Bytes({2, 0, 0, 0, 3, 'A', '\\', 'P', 3, 'A'}));

    CTestWizard target({{"A", "P"}, {"B", "Q"}, {"A", "P"}});
    // Offset 12 skips the old count (4 bytes) and both old entries (2 * 4 bytes), so the reference
    // settings behind them are reused after a count of 1 and a single entry.
    WriteFileBytes(m_strPath, Bytes({1, 0, 0, 0, 3, 'A', '\\', 'P'}) + strBytes.substr(12));
    ASSERT_TRUE(LoadSettings(m_strPath, *target));
    EXPECT_EQ(CheckedEntries(target.Tree()), (std::vector<std::string>{"A\\P", "A\\P"}));
}

TEST_F(SettingsFile, LongStringsUseTheLongerLengthForms) {
    // Up to 254 the length is one byte. From 255 to 65533 it is 0xFF and 16 bits, low byte first:
    // 300 is 0x012C, so 2C 01. From 65534 it is 0xFF, 0xFFFF and 32 bits: 70000 is 0x00011170, so
    // 70 11 01 00. The 16-bit form stops below 65534 (0xFFFE) because that value marks a wide
    // string.
    struct {
        std::size_t nLength;
        std::string strPrefix;
    } cases[] = {
        {254, Bytes({0xFE})},
        {255, Bytes({0xFF, 0xFF, 0x00})},
        {300, Bytes({0xFF, 0x2C, 0x01})},
        {65533, Bytes({0xFF, 0xFD, 0xFF})},
        {65534, Bytes({0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0x00, 0x00})},
        {70000, Bytes({0xFF, 0xFF, 0xFF, 0x70, 0x11, 0x01, 0x00})},
    };
    for (const auto& c : cases) {
        // The entry "A\" + name has the length under test.
        const std::string strName(c.nLength - 2, 'n');
        CTestWizard wizard({{"A", strName}});
        wizard.Tree().CheckItem(FindItem(wizard.Tree(), "A", strName));
        const std::string strBytes = Save(wizard);
        EXPECT_EQ(strBytes.substr(4, c.strPrefix.size()), c.strPrefix) << c.nLength;

        // Clears the mark set before the save, so that the count of 1 below has to come from the
        // load.
        wizard.Tree().UncheckAll();
        ASSERT_TRUE(Load(wizard, strBytes)) << c.nLength;
        EXPECT_EQ(wizard.Tree().GetCheckedCount(), 1) << c.nLength;
    }
}

TEST_F(SettingsFile, BytesAfterTheLayoutAreIgnored) {
    CTestWizard wizard({{"A", "B"}});
    EXPECT_TRUE(Load(wizard, kWorkedExample + "trailing bytes"));
    EXPECT_EQ(wizard.Tree().GetCheckedCount(), 1);
}

TEST_F(SettingsFile, AWideStringFailsTheLoad) {
    CTestWizard wizard({{"A", "B"}});
    // 0xFF 0xFE 0xFF marks a string of 16-bit characters, here two: A and B, each with a zero high
    // byte.
    EXPECT_FALSE(Load(wizard, Bytes({1, 0, 0, 0, 0xFF, 0xFE, 0xFF, 2, 'A', 0, 'B', 0})));
}

TEST_F(SettingsFile, AStringLongerThanTheFileFailsTheLoad) {
    CTestWizard wizard({{"A", "B"}});
    // The 32-bit length is 0x7FFFFFFF, or 2147483647, with a single byte behind it.
    EXPECT_FALSE(Load(wizard, Bytes({1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 'A'})));
    // A huge count of entries reads until the file ends, then fails.
    EXPECT_FALSE(Load(wizard, Bytes({0xFF, 0xFF, 0xFF, 0x7F, 3, 'A', '\\', 'B'})));
}

TEST_F(SettingsFile, AFileCutAtAnyByteFailsAndLeavesNothingHalfLoaded) {
    CTestWizard source({{"A", "a1"}, {"B", "b1"}, {"B", "b2"}});
    source.Tree().CheckItem(FindItem(source.Tree(), "A", "a1"));
    source.Tree().CheckItem(FindItem(source.Tree(), "B", "b2"));
    source.Page().OnReferenceClicked(REFERENCE_CHOICE_UE_TIME_STAMP);
    source.Page().OnFormatChanged(FORMAT_ITEM_FAST);
    source.Page().OnStartPointClicked(true);
    source.Page().OnEndPointClicked(true);
    const std::string strBytes = Save(source);

    // Length 0 is an empty file, and the last pass lacks one byte. Each pass builds a new target,
    // so nothing left by one cut can hide the result of the next.
    for (std::size_t nLength = 0; nLength < strBytes.size(); ++nLength) {
        CTestWizard target({{"A", "a1"}, {"B", "b1"}, {"B", "b2"}});
        // The file does not hold this leaf, so leftovers of the old state show up as well as parts
        // of the new one.
        target.Tree().CheckItem(FindItem(target.Tree(), "B", "b1"));
        target.Page().OnReferenceClicked(REFERENCE_CHOICE_SFN_DIAG);
        target.Page().OnStartPointClicked(true);
        WriteFileBytes(m_strPath, strBytes.substr(0, nLength));

        EXPECT_FALSE(LoadSettingsOrReset(m_strPath, *target)) << nLength;
        // This covers cuts behind the two entries too: entries that were read in full must not
        // stay checked.
        EXPECT_EQ(target.Tree().GetCheckedCount(), 0) << nLength;
        ExpectReferenceDefaults(target.Page());
    }
    CTestWizard target({{"A", "a1"}, {"B", "b1"}, {"B", "b2"}});
    WriteFileBytes(m_strPath, strBytes);
    EXPECT_TRUE(LoadSettingsOrReset(m_strPath, *target));
    EXPECT_EQ(target.Tree().GetCheckedCount(), 2);
}

TEST_F(SettingsFile, LoadingMessageIndexWithoutLimitsClearsATimeStampPage) {
    CTestWizard source({{"A", "B"}});
    source.Tree().CheckItem(FindItem(source.Tree(), "A", "B"));
    const std::string strBytes = Save(source);

    CTestWizard target({{"A", "B"}});
    target.Page().OnReferenceClicked(REFERENCE_CHOICE_UE_TIME_STAMP);
    target.Page().OnStartPointClicked(true);
    target.Page().OnEndPointClicked(true);
    ASSERT_TRUE(Load(target, strBytes));

    const CReferencePageModel& page = target.Page();
    EXPECT_EQ(page.GetReferenceChoice(), REFERENCE_CHOICE_MESSAGE_INDEX);
    EXPECT_FALSE(page.IsFormatEnabled());
    EXPECT_FALSE(page.IsStartLimitSet());
    EXPECT_FALSE(page.IsEndLimitSet());
    for (const CLimitField* pField : {&page.GetStartField(), &page.GetEndField()}) {
        EXPECT_FALSE(pField->IsEnabled());
        EXPECT_FALSE(pField->HasMask());
        EXPECT_EQ(pField->GetText(), "None");
    }
}

TEST_F(SettingsFile, ValuesOutsideTheirRangesAreTakenAsRead) {
    CTestWizard wizard({{"A", "B"}});
    // Choice 5, format 9, both limits on with the texts 1 and 2.
    ASSERT_TRUE(Load(wizard, Bytes({0, 0, 0, 0, 5, 0,   0, 0, 9, 0, 0, 0,
                                    1, 0, 0, 0, 1, '1', 1, 0, 0, 0, 1, '2'})));
    // The load checks no ranges, so a choice of 5 succeeds and simply has no name. The format
    // index reads back as -1 although the file says 9.
    EXPECT_EQ(wizard.Page().GetReferenceName(), "");
    EXPECT_TRUE(wizard.Page().IsStartLimitSet());
    EXPECT_EQ(wizard.Page().GetStartText(), "1");
    EXPECT_EQ(wizard.Page().GetFormatIndex(), -1);
}

TEST_F(SettingsFile, SavingFailsWhenTheFileCannotBeCreated) {
    CTestWizard wizard({{"A", "B"}});
    EXPECT_FALSE(SaveSettings(m_dir.File("missing/settings.rnf"), *wizard));
    EXPECT_FALSE(SaveSettings(m_dir.Path(), *wizard));
    // /dev/full can be opened but refuses writes for lack of space, so this covers an error that
    // appears only once bytes go out.
    EXPECT_FALSE(SaveSettings("/dev/full", *wizard));
}

TEST_F(SettingsFile, LoadingFailsForAMissingFileOrAFolder) {
    CTestWizard wizard({{"A", "B"}});
    EXPECT_FALSE(LoadSettings(m_dir.File("missing.rnf"), *wizard));
    // On Linux a folder can be opened for reading and fails at the first read, so a successful
    // open alone proves nothing.
    EXPECT_FALSE(LoadSettings(m_dir.Path(), *wizard));
}

// Opening a named pipe for reading would wait for a writer for ever.
TEST_F(SettingsFile, LoadingRefusesANamedPipeOrADeviceAtOnce) {
    CTestWizard wizard({{"A", "B"}});
    // ASSERT, because without the pipe the next check would pass merely for a missing file.
    ASSERT_EQ(::mkfifo(m_dir.File("pipe.rnf").c_str(), 0600), 0);
    EXPECT_FALSE(LoadSettings(m_dir.File("pipe.rnf"), *wizard));
    // Read as a file, /dev/zero would give a complete layout: count 0, choice 0, format 0, both
    // limits off and two empty texts. It has to be refused for what it is, not for its content.
    EXPECT_FALSE(LoadSettings("/dev/zero", *wizard));
}
