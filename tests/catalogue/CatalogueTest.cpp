// The process-wide catalogue: one object, loaded whenever its list is empty.
#include <gtest/gtest.h>

#include <filesystem>

#include "catalogue/ParamCatalog.h"
#include "components/AppFolder.h"
#include "tests/catalogue/CatalogueTestFiles.h"
#include "tests/support/RecordingMessageBox.h"
#include "tests/support/TempDir.h"

namespace {

// An application folder of its own for each test, and an empty catalogue around it.
class ParamCatalogTest : public testing::Test {
  protected:
    ParamCatalogTest() {
        // The catalogue is one object for the whole process and outlives each test, so it is
        // cleared on both sides: here of what an earlier test left, in the destructor for the next
        // one.
        CParamCatalog::Instance().Clear();
        SetAppFolder(m_appDir.Path());
    }
    ~ParamCatalogTest() override {
        CParamCatalog::Instance().Clear();
        SetAppFolder("");
    }

    // Puts a fixture where the application folder's catalogue is expected. Overwriting lets a test
    // swap the file between two requests; without that option the second copy would throw.
    void InstallCatalogue(const std::string& strFixture) {
        std::filesystem::create_directories(m_appDir.File("DB"));
        std::filesystem::copy_file(FixtureCatalogue(strFixture),
                                   m_appDir.File("DB/ExportParameters.mdb"),
                                   std::filesystem::copy_options::overwrite_existing);
    }

    CTempDir m_appDir;
    CRecordingMessageBox m_messages;
};

TEST_F(ParamCatalogTest, IsOneObjectForTheWholeProcess) {
    EXPECT_EQ(&CParamCatalog::Instance(), &CParamCatalog::Instance());
}

TEST_F(ParamCatalogTest, LoadsTheApplicationFoldersCatalogueOnFirstUseOnly) {
    InstallCatalogue("sample");
    CExportParamList& list = CParamCatalog::Instance().GetExportParams();
    ASSERT_EQ(list.size(), 25u);
    // The address tells a list that was kept from one that was rebuilt with equal contents.
    const CExportParam* pFirst = list.front().get();

    // While the list holds records it is not loaded again, whatever the file now holds.
    InstallCatalogue("edge");
    CExportParamList& again = CParamCatalog::Instance().GetExportParams();
    EXPECT_EQ(&again, &list);
    EXPECT_EQ(again.size(), 25u);
    EXPECT_EQ(again.front().get(), pFirst);
    EXPECT_TRUE(m_messages.Shown().empty());

    CParamCatalog::Instance().Clear();
    // Only now is the edge file read, giving 10 records instead of 25. Its table has 20 rows, so
    // not every row becomes a record.
    EXPECT_EQ(CParamCatalog::Instance().GetExportParams().size(), 10u);
}

TEST_F(ParamCatalogTest, MissingCatalogueShowsTheMessageEachTimeUntilItCanBeRead) {
    // No catalogue is installed yet. A failed load leaves the list empty, so each request tries
    // again and adds one message: two after the second request, three after the third.
    for (int nAsk = 1; nAsk <= 3; ++nAsk) {
        EXPECT_TRUE(CParamCatalog::Instance().GetExportParams().empty());
        const std::vector<CMessageBoxRequest> shown = m_messages.Shown();
        // Asserted rather than expected, because back() needs at least one element.
        ASSERT_EQ(shown.size(), static_cast<std::size_t>(nAsk));
        EXPECT_EQ(shown.back().m_strText, "Error opening 'ExportParams' table for reading.");
        EXPECT_EQ(shown.back().m_strCaption, "Convert Data");
        EXPECT_EQ(shown.back().m_nIcon, MSGBOX_ICON_WARNING);
        EXPECT_EQ(shown.back().m_nButtons, MSGBOX_BUTTONS_OK);
    }
    InstallCatalogue("sample");
    EXPECT_EQ(CParamCatalog::Instance().GetExportParams().size(), 25u);
    // Still 3, because the load that succeeds shows nothing.
    EXPECT_EQ(m_messages.Shown().size(), 3u);
}

TEST_F(ParamCatalogTest, TableMissingFromTheFileShowsTheMessageEachTime) {
    // This file can be opened but has no ExportParams table; the user sees the same text as for a
    // missing file.
    InstallCatalogue("notable");
    CParamCatalog::Instance().GetExportParams();
    CParamCatalog::Instance().GetExportParams();
    EXPECT_EQ(m_messages.ShownTexts(),
              (std::vector<std::string>(2, "Error opening 'ExportParams' table for reading.")));
}

TEST_F(ParamCatalogTest, EmptyTableIsAskedAgainWithoutMessage) {
    // Reading a table without rows is a success, so unlike the two cases above it shows no
    // message.
    InstallCatalogue("empty");
    EXPECT_TRUE(CParamCatalog::Instance().GetExportParams().empty());
    EXPECT_TRUE(CParamCatalog::Instance().GetExportParams().empty());
    EXPECT_TRUE(m_messages.Shown().empty());
    // Being empty, the list is loaded again on the next request.
    InstallCatalogue("edge");
    EXPECT_EQ(CParamCatalog::Instance().GetExportParams().size(), 10u);
}

}  // namespace
