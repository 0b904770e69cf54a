// Placement of values into rows, the widening of the column list, and the CSV lines that
// come out of it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ConversionJob.h"
#include "tests/engine/EngineTestSupport.h"
#include "tests/support/ConversionJobTestAccess.h"
#include "tests/support/TempDir.h"

namespace {

// One step of a case: a message starting a row with its reference text, or values placed
// for the parameter at a position of the selection.
struct CStep {
    int nParam;  // -1: start a row with strReference
    std::vector<std::string> values;
    std::string strReference;
};

CStep Row(const std::string& strReference) {
    return {-1, {}, strReference};
}
CStep Put(int nParam, std::vector<std::string> values) {
    return {nParam, std::move(values), ""};
}

struct CTableCase {
    const char* pName;
    std::vector<std::string> params;  // parameter names, all of one group
    std::vector<CStep> steps;
    std::vector<std::string> body;  // the column line and the rows
};

// Plays the steps on the table of a job directly, without a log, and returns the lines of the file
// it writes. A step's nParam is the position in params, since the selection is filled in that
// order.
std::vector<std::string> RunSteps(const std::vector<std::string>& params,
                                  const std::vector<CStep>& steps) {
    CTempDir dir;
    CConversionJob job(nullptr);
    for (const std::string& strName : params) {
        job.m_selectedParams.push_back(Param("LAYER__UNIT__MSG", MSG_KIND_DIAG, strName, 0, 1));
    }
    CConversionJobTestAccess::StartTable(job);
    EXPECT_TRUE(job.m_outputFile.Open(dir.File("out.csv")));
    CValueList values;
    for (const CStep& step : steps) {
        if (step.nParam < 0) {
            CConversionJobTestAccess::AppendRow(job);
            // Field 0 is the reference column; the columns of the parameters come after it.
            job.m_pCurrentRow->SetValue(0, step.strReference);
            continue;
        }
        // One value and several values take different ways into the table, so the number of values
        // in a step also decides which of the two a case tests.
        if (step.values.size() == 1) {
            CConversionJobTestAccess::PlaceValue(job, step.values[0], step.nParam);
        } else {
            // The list is shared by the steps. Values left from an earlier step would be placed
            // again and widen the columns.
            values.Clear();
            for (const std::string& strValue : step.values) {
                values.Append(strValue);
            }
            CConversionJobTestAccess::PlaceValues(job, values, step.nParam);
        }
    }
    CConversionJobTestAccess::WriteBody(job);
    // Closed before the file is read back, so that what was written is complete on disk.
    EXPECT_TRUE(job.m_outputFile.Close());
    return CsvLines(ReadFileBytes(dir.File("out.csv")));
}

// Each body starts with the column line and the empty row that precedes the first message row.
// Names get an index once a step gives several values: A with three values becomes A1, A2, A3, and
// rows with fewer are filled up with empty fields. Neighbours that both have several values
// alternate as X1, A1, X2, A2, while a neighbour with one value keeps a single column. A value
// whose field is taken opens a row with an empty reference, and later parameters join it: 5 and 6
// for A, then 7 for B, give "1","5","" and "","6","7".
const CTableCase kTableCases[] = {
    {"two parameters of one message",
     {"A", "B"},
     {Row("12"), Put(0, {"5"}), Put(1, {"7"})},
     {R"("Message Index","A","B")", R"("","","")", R"("12","5","7")"}},
    {"a parameter without value leaves its field empty",
     {"A", "B"},
     {Row("12"), Put(0, {"5"})},
     {R"("Message Index","A","B")", R"("","","")", R"("12","5","")"}},
    {"a second value runs over into a new row without reference",
     {"A", "B"},
     {Row("1"), Put(0, {"5"}), Put(0, {"6"}), Put(1, {"7"})},
     {R"("Message Index","A","B")", R"("","","")", R"("1","5","")", R"("","6","7")"}},
    {"three values, then two: indexed columns replace the name",
     {"A"},
     {Row("1"), Put(0, {"a", "b", "c"}), Row("2"), Put(0, {"d", "e"})},
     {R"("Message Index","A1","A2","A3")", R"("","","","")", R"("1","a","b","c")",
      R"("2","d","e","")"}},
    {"a single value shows under the first indexed column",
     {"A"},
     {Row("1"), Put(0, {"5"}), Row("2"), Put(0, {"a", "b", "c"})},
     {R"("Message Index","A1","A2","A3")", R"("","","","")", R"("1","5","","")",
      R"("2","a","b","c")"}},
    {"neighbours with two values each interleave",
     {"X", "A"},
     {Row("1"), Put(0, {"x1", "x2"}), Put(1, {"a1", "a2"})},
     {R"("Message Index","X1","A1","X2","A2")", R"("","","","","")", R"("1","x1","a1","x2","a2")"}},
    {"interleaved columns widen together later",
     {"X", "A"},
     {Row("1"), Put(0, {"x1", "x2"}), Put(1, {"a1", "a2"}), Row("2"), Put(0, {"p", "q", "r"}),
      Put(1, {"s", "t", "u"})},
     {R"("Message Index","X1","A1","X2","A2","X3","A3")", R"("","","","","","","")",
      R"("1","x1","a1","x2","a2","","")", R"("2","p","s","q","t","r","u")"}},
    {"a wider request after a narrower one adds the missing column",
     {"A", "B"},
     {Row("1"), Put(0, {"a", "b"}), Put(1, {"z"}), Row("2"), Put(0, {"c", "d", "e"})},
     {R"("Message Index","A1","A2","A3","B")", R"("","","","","")", R"("1","a","b","","z")",
      R"("2","c","d","e","")"}},
    {"quotes are doubled, commas kept, a text ends at its first zero byte",
     {"A", "B"},
     {Row("1"), Put(0, {"say \"hi\", then"}), Put(1, {std::string("AB\0\0", 4)})},
     {R"("Message Index","A","B")", R"("","","")", R"("1","say ""hi"", then","AB")"}},
    {"the same definition twice: a column of its own for each, numbered from the second",
     {"A", "B", "A"},
     {Row("1"), Put(0, {"5"}), Put(2, {"6"}), Put(0, {"7"})},
     {R"c("Message Index","A (Display)","B","A (Display) (2)")c", R"("","","","")",
      R"("1","5","","6")", R"("","7","","")"}},
    {"a shared name in indexed columns: each parameter widens its own name",
     {"A", "A"},
     {Row("1"), Put(0, {"a", "b"}), Put(1, {"c", "d", "e"}), Row("2"), Put(1, {"f"})},
     {R"c("Message Index","A (Display)1","A (Display)2","A (Display) (2)1",)c"
      R"c("A (Display) (2)2","A (Display) (2)3")c",
      R"("","","","","","")", R"("1","a","b","c","d","e")", R"("2","","","f","","")"}},
    {"values placed before any message row go into the first row",
     {"A"},
     {Put(0, {"5"}), Row("9"), Put(0, {"6"})},
     {R"("Message Index","A")", R"("","5")", R"("9","6")"}},
};

TEST(OutputTable, PlacementAndColumns) {
    for (const CTableCase& c : kTableCases) {
        EXPECT_EQ(RunSteps(c.params, c.steps), c.body) << c.pName;
    }
}

// Many rows with widening in the middle: every row has exactly one field per final column.
TEST(OutputTable, EveryRowHasOneFieldPerColumn) {
    std::vector<CStep> steps;
    for (int i = 0; i < 3000; ++i) {
        steps.push_back(Row(std::to_string(i)));
        // The number of values goes 1, 1, 2, 2, 3, 3, 4, 4 and starts over. As the next line
        // alternates between A and B, each of them gets every width from one to four.
        std::vector<std::string> values(1 + (i / 2) % 4, "v");
        steps.push_back(Put(i % 2, values));
    }
    std::vector<std::string> lines = RunSteps({"A", "B"}, steps);
    // 3000 rows from the steps, the column line and the empty first row.
    ASSERT_EQ(lines.size(), 3002u);
    // Counts the separators "," with their quotes and adds one. This works because no name or
    // value here contains a quote or a comma; an empty row such as "","","" has two separators and
    // three fields.
    auto fields = [](const std::string& strLine) {
        std::size_t n = 1;
        for (std::size_t i = 0; i + 2 < strLine.size(); ++i) {
            n += strLine.compare(i, 3, "\",\"") == 0;
        }
        return n;
    };
    EXPECT_EQ(lines[0], R"("Message Index","A1","B1","A2","B2","A3","B3","A4","B4")");
    for (const std::string& strLine : lines) {
        // Nine is the reference column plus four columns for each of the two parameters.
        EXPECT_EQ(fields(strLine), 9u) << strLine;
    }
}

}  // namespace
