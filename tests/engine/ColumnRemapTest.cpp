// Lines written under an earlier column list, rewritten for a later one: fields are taken
// whole (quotes, doubled quotes and line ends inside them included), a line cut short is
// left for later, and anything that is not such a line is refused.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "engine/ColumnRemap.h"

namespace {

CExportRowLayout Layout() {
    CExportParamList params;
    params.push_back(
        std::make_unique<CExportParam>("G", MSG_KIND_DIAG, "A", "", "", 0, 1, false, "D"));
    params.push_back(
        std::make_unique<CExportParam>("G", MSG_KIND_DIAG, "Pci", "", "", 0, 1, false, "D"));
    CExportRowLayout layout;
    layout.Build("Message Index", params);
    return layout;
}

TEST(ColumnRemap, NewNumberedColumnsTakeTheSingleValueOrStayEmpty) {
    const CExportRowLayout layout = Layout();
    const std::vector<std::string> earlier = {"Message Index", layout.GetName(1),
                                              layout.GetName(2)};
    const std::string strPci = layout.GetName(2);
    const std::vector<std::string> later = {"Message Index", strPci + "1", strPci + "2",
                                            layout.GetName(1)};
    const CColumnMap map = MapColumns(earlier, later, layout);
    EXPECT_EQ(map, (CColumnMap{0, 2, -1, 1}));

    std::string strOut;
    const std::string strLines = "\"1\",\"a\"\"b\",\"7\"\r\n\"2\",\"x\r\ny\",\"\"\r\n\"3\",\"z\"";
    const std::size_t nTaken = RemapWholeLines(strLines, 3, map, strOut);
    EXPECT_EQ(strOut, "\"1\",\"7\",\"\",\"a\"\"b\"\r\n\"2\",\"\",\"\",\"x\r\ny\"\r\n");
    EXPECT_EQ(strLines.substr(nTaken), "\"3\",\"z\"");

    // The maps compose: earlier to later, then later to itself.
    const CColumnMap identity = {0, 1, 2, 3};
    EXPECT_EQ(ComposeColumnMaps(map, identity), map);
}

TEST(ColumnRemap, TextThatIsNotSuchLinesIsRefused) {
    const CColumnMap map = {0, 1};
    for (const char* pText : {"\"1\";\"2\"\r\n", "1,\"2\"\r\n", "\"1\",\"2\"\n\"3\",\"4\"\r\n",
                              "\"1\",\"2\",\"3\"\r\n"}) {
        std::string strOut;
        EXPECT_THROW(RemapWholeLines(pText, 2, map, strOut), std::runtime_error) << pText;
    }
}

}  // namespace
