// The job assembly: reference names to kinds and formats, limit texts to raw reference
// values, and the job description written from the tree and the reference page.
#include <gtest/gtest.h>

#include "engine/ConversionJob.h"
#include "tests/wizard/support/WizardTestSupport.h"
#include "wizard/model/JobAssembly.h"
#include "wizard/model/ParamTree.h"
#include "wizard/model/ReferencePageModel.h"

// An unknown name is no error: it gives the time stamp kind with the Marroq format. "message
// index" ends there because case counts, while "(Slow)" on its own is enough to select the slow
// format.
TEST(JobAssemblyNames, ReferenceNameGivesKindAndFormat) {
    struct {
        const char* pszName;
        std::int32_t nKind;
        std::int32_t nFormat;  // meaningful for the time stamp only
    } cases[] = {
        {"Message Index", REF_MESSAGE_INDEX, -1},
        {"SFN (Diag Counter)", REF_SFN_DIAG, -1},
        {"UE Time Stamp (Slow)", REF_UE_TIME_STAMP, TS_TESSALY_SLOW},
        {"UE Time Stamp (Fast)", REF_UE_TIME_STAMP, TS_TESSALY_FAST},
        {"UE Time Stamp (Marroq)", REF_UE_TIME_STAMP, TS_MARROQ},
        {"UE Time Stamp (Ticks)", REF_UE_TIME_STAMP, TS_TICKS},
        {"UE Time Stamp ", REF_UE_TIME_STAMP, TS_MARROQ},
        {"", REF_UE_TIME_STAMP, TS_MARROQ},
        {"message index", REF_UE_TIME_STAMP, TS_MARROQ},
        {"(Slow)", REF_UE_TIME_STAMP, TS_TESSALY_SLOW},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GetReferenceKindFromName(c.pszName), c.nKind) << c.pszName;
        // The format is not asked for the other kinds; their -1 is a filler.
        if (c.nKind == REF_UE_TIME_STAMP) {
            EXPECT_EQ(GetTimeFormatFromName(c.pszName), c.nFormat) << c.pszName;
        }
    }
}

// Message indices wrap modulo 2^32, so 4294967297 gives 1. Times are scaled to clock counts and
// cut to whole ones: the slow clock has 32768 a second, so 1.25 s gives 40960 and 1 microsecond
// gives 0. The fast clock has 3250000 a second, so 1 microsecond is 3.25 and gives 3. Its largest
// text comes to 19629999999, which leaves 2450130815 after four times 2^32 is taken off.
TEST(JobAssemblyLimits, ConvertLimitGivesRawReferenceUnits) {
    struct {
        const char* pszText;
        std::int32_t nKind;
        std::int32_t nFormat;
        // Text that cannot be read gives 0 or the value of its leading digits, and an unknown kind
        // or format gives 0. ConvertLimit reports no error, so refusing bad text is left to the
        // page's checks.
        std::uint32_t nExpected;
    } cases[] = {
        {"10", REF_MESSAGE_INDEX, TS_TESSALY_SLOW, 10},
        {"4294967295", REF_MESSAGE_INDEX, TS_TESSALY_SLOW, 4294967295u},
        {"4294967296", REF_MESSAGE_INDEX, TS_TESSALY_SLOW, 0},
        {"4294967297", REF_MESSAGE_INDEX, TS_MARROQ, 1},
        {"12abc", REF_MESSAGE_INDEX, TS_TESSALY_SLOW, 12},
        {"", REF_MESSAGE_INDEX, TS_TESSALY_SLOW, 0},
        {"00:01.000.000", REF_UE_TIME_STAMP, TS_TESSALY_SLOW, 32768},
        {"00:01.250.000", REF_UE_TIME_STAMP, TS_TESSALY_SLOW, 40960},
        {"00:00.000.001", REF_UE_TIME_STAMP, TS_TESSALY_SLOW, 0},
        {"99:99.999.999", REF_UE_TIME_STAMP, TS_TESSALY_SLOW, 197918719},
        {"00:01.000.000.0", REF_UE_TIME_STAMP, TS_TESSALY_FAST, 3250000},
        {"05:00.000.000.0", REF_UE_TIME_STAMP, TS_TESSALY_FAST, 975000000},
        {"00:00.000.001.0", REF_UE_TIME_STAMP, TS_TESSALY_FAST, 3},
        // Beyond 32 bits on the way: the low 32 bits of the exact 64-bit result.
        {"99:99.999.999.9", REF_UE_TIME_STAMP, TS_TESSALY_FAST, 2450130815u},
        {"00:01.000.000.0", REF_UE_TIME_STAMP, TS_MARROQ, 3685999},
        {"00:00.000.000.0", REF_UE_TIME_STAMP, TS_MARROQ, 0},
        {"00:00.000.003.0", REF_UE_TIME_STAMP, TS_MARROQ, 10},
        {"00:00.000.000.1", REF_UE_TIME_STAMP, TS_MARROQ, 0},
        {"99:99.999.999.9", REF_UE_TIME_STAMP, TS_MARROQ, 788603519u},
        {"123456", REF_UE_TIME_STAMP, TS_TICKS, 123456},
        {"00:01.000.000", REF_UE_TIME_STAMP, 7, 0},
        // Fields by fixed position: a field that starts with no digit counts 0, missing
        // fields count 0, and the digits at a field's start count whatever follows.
        {"0a:01.000.000", REF_UE_TIME_STAMP, TS_TESSALY_SLOW, 32768},
        {"01", REF_UE_TIME_STAMP, TS_TESSALY_SLOW, 1966080},
        {"00:0x.5", REF_UE_TIME_STAMP, TS_TESSALY_SLOW, 163},  // 5 ms at position 6
        {"0x00ff", REF_SFN_DIAG, TS_TESSALY_SLOW, 255},
        {"0x0000", REF_SFN_DIAG, TS_TESSALY_SLOW, 0},
        {"0xFFFF", REF_SFN_DIAG, TS_TESSALY_SLOW, 65535},
        {"0x0x1F", REF_SFN_DIAG, TS_TESSALY_SLOW, 31},
        {"0xzz", REF_SFN_DIAG, TS_TESSALY_SLOW, 0},
        {"0x", REF_SFN_DIAG, TS_TESSALY_SLOW, 0},
        {"10", 2, TS_TESSALY_SLOW, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ConvertLimit(c.pszText, c.nKind, c.nFormat), c.nExpected)
            << c.pszText << " kind " << c.nKind << " format " << c.nFormat;
    }
}

// Joins a filled tree, a page in its initial state and a job. The leaves point at the records of
// m_params, so that list is declared before the tree and outlives it; m_viewer likewise stands
// before the job that is given its address.
class JobAssemblyFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        FillParameterTree(m_tree, m_params);
        m_page.OnInitDialog();
    }
    // Tests IsLeaf as well as the text, so a group of the same name is passed over. Gives null
    // when no leaf matches.
    CParamTreeItem* Leaf(const std::string& strText) {
        for (CParamTreeItem* p = m_tree.GetFirstItem(); p; p = m_tree.GetNextItem(p)) {
            if (p->IsLeaf() && p->GetText() == strText) {
                return p;
            }
        }
        return nullptr;
    }

    // "A" comes back after "B", so the tree has three groups, and walk order equals the order of
    // this list.
    CExportParamList m_params = MakeParams({{"A", "a1"}, {"B", "b1"}, {"A", "a2"}});
    CParamTree m_tree;
    CReferencePageModel m_page;
    CViewer m_viewer;
    CConversionJob m_job{&m_viewer};
};

// The job's order comes from the walk and not from the order of the clicks: a2, a1, b1 are
// checked, and a1, b1, a2 are expected.
TEST_F(JobAssemblyFixture, CopiesTheCheckedParametersInWalkOrder) {
    // Checked in another order than the tree's.
    m_tree.CheckItem(Leaf("a2"));
    m_tree.CheckItem(Leaf("a1"));
    m_tree.CheckItem(Leaf("b1"));
    AssembleJob(m_job, m_tree, m_page);

    ASSERT_EQ(m_job.m_selectedParams.size(), 3u);
    const char* const order[] = {"a1", "b1", "a2"};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(m_job.m_selectedParams[i]->m_strParameterName, order[i]);
        // The job must hold records of its own, so that work on them cannot change the catalogue
        // that the tree points at.
        EXPECT_NE(m_job.m_selectedParams[i].get(), m_params[i].get());  // a copy
    }
    EXPECT_EQ(m_job.m_selectedParams[1]->m_strDisplayName, "B");

    // The next assembly replaces the copies and leaves the catalogue's records alone.
    m_tree.UncheckAll();
    m_tree.CheckItem(Leaf("b1"));
    AssembleJob(m_job, m_tree, m_page);
    // If the second assembly added to the first, the size would be 4.
    ASSERT_EQ(m_job.m_selectedParams.size(), 1u);
    EXPECT_EQ(m_params[0]->m_strParameterName, "a1");
}

// The reference is not clicked, because the page starts with the message index after OnInitDialog.
TEST_F(JobAssemblyFixture, MessageIndexLimits) {
    m_page.OnStartPointClicked(true);
    m_page.SetStartText("10");
    m_page.OnEndPointClicked(true);
    m_page.SetEndText("20");
    AssembleJob(m_job, m_tree, m_page);
    EXPECT_EQ(m_job.m_nReferenceKind, REF_MESSAGE_INDEX);
    EXPECT_EQ(m_job.m_bStartLimit, 1);
    EXPECT_EQ(m_job.m_nStartLimit, 10u);
    EXPECT_EQ(m_job.m_bEndLimit, 1);
    EXPECT_EQ(m_job.m_nEndLimit, 20u);
}

// AssembleJob writes a limit value when its flag is on, and the time format when the reference is
// a time stamp. Otherwise the job keeps what an earlier assembly left, so a reader must look at
// the flag or the kind before using the value.
TEST_F(JobAssemblyFixture, AClearedFlagAndANonTimeReferenceLeaveTheOldValues) {
    m_page.OnReferenceClicked(REFERENCE_CHOICE_UE_TIME_STAMP);
    m_page.OnFormatChanged(FORMAT_ITEM_FAST);
    m_page.OnStartPointClicked(true);
    m_page.SetStartText("00:01.000.000.0");
    m_page.OnEndPointClicked(true);
    m_page.SetEndText("05:00.000.000.0");
    AssembleJob(m_job, m_tree, m_page);
    EXPECT_EQ(m_job.m_nReferenceKind, REF_UE_TIME_STAMP);
    EXPECT_EQ(m_job.m_nTimeFormat, TS_TESSALY_FAST);
    // One second of the fast clock; the end limit is 300 seconds, 300 * 3250000 = 975000000.
    EXPECT_EQ(m_job.m_nStartLimit, 3250000u);
    EXPECT_EQ(m_job.m_nEndLimit, 975000000u);

    m_page.OnReferenceClicked(REFERENCE_CHOICE_MESSAGE_INDEX);  // turns both limits off
    AssembleJob(m_job, m_tree, m_page);
    EXPECT_EQ(m_job.m_nReferenceKind, REF_MESSAGE_INDEX);
    // Still the format of the first assembly, as the message index has none to write.
    EXPECT_EQ(m_job.m_nTimeFormat, TS_TESSALY_FAST);
    EXPECT_EQ(m_job.m_bStartLimit, 0);
    EXPECT_EQ(m_job.m_bEndLimit, 0);
    EXPECT_EQ(m_job.m_nStartLimit, 3250000u);
    EXPECT_EQ(m_job.m_nEndLimit, 975000000u);
}

// The field's text includes the fixed "0x", and the digits after it are read as hexadecimal:
// 0x00ff gives 255.
TEST_F(JobAssemblyFixture, SfnLimitsAreReadAfterTheFieldsPrefix) {
    m_page.OnReferenceClicked(REFERENCE_CHOICE_SFN_DIAG);
    m_page.OnStartPointClicked(true);
    m_page.SetStartText("0x00ff");
    AssembleJob(m_job, m_tree, m_page);
    EXPECT_EQ(m_job.m_nReferenceKind, REF_SFN_DIAG);
    EXPECT_EQ(m_job.m_nTimeFormat, TS_TESSALY_SLOW);  // the job's initial format
    EXPECT_EQ(m_job.m_nStartLimit, 255u);
    EXPECT_EQ(m_job.m_bEndLimit, 0);
}
