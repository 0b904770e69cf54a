// Whole conversions of hand-built logs: classification, parameter matching, value
// extraction, limits and reference texts.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/FormatterLibraries.h"
#include "tests/engine/EngineTestSupport.h"
#include "tests/support/ConversionJobTestAccess.h"

namespace {

// These ids repeat those of kSampleDictionary; a message built with them is recognised only while
// both agree.
constexpr std::uint16_t kServing1 = 0x0101, kServing2 = 0x0001;  // L1__MEAS__SERVING_CELL_IND
constexpr std::uint16_t kNeighbour2 = 0x0002;                    // L1__MEAS__NEIGHBOUR_CELL_IND
// Tests use this id with one of the two below as the carrier of DSP messages, whose own id follows
// in the header.
constexpr std::uint16_t kCarrier1 = 0x0404;                      // HAL__IPC__*
constexpr std::uint16_t kIpcSend2 = 0x0001, kPlp2 = 0x0002;
constexpr std::uint32_t kSetup = 0x00010001, kPower = 0x00030101;  // GKI signals
const char* const kServing = "L1__MEAS__SERVING_CELL_IND";

// Starts out as a failure, so a result that was not filled in cannot pass for a successful
// conversion.
struct CRun {
    ConversionResult nResult = CONVERT_ERRORS;
    std::vector<std::string> body;
};

// Runs one whole conversion in a folder of its own and returns its outcome with the CSV lines from
// the column names on. The setup function gets the job just before it starts, after the parameters
// are in place, so it can change limits, reference kind or time format.
CRun Convert(const std::vector<CRecord>& records, CExportParamList params,
             const std::function<void(CConversionJob&)>& setup = {},
             const std::string& strDictionary = kSampleDictionary) {
    // Declared first and so destroyed last: the application folder has to stay set while the job
    // exists, and the output is read before the folder object goes.
    CEngineApp app(strDictionary);
    WriteLog(app.File("test.qlg"), records);
    CConversionJob job(nullptr);
    job.m_selectedParams = std::move(params);
    // Calling an empty std::function would throw, and most tests pass none.
    if (setup) {
        setup(job);
    }
    job.SetOutputPath(app.File("out.csv"));
    CViewer viewer;
    CRun run;
    run.nResult = RunJob(job, viewer, app.File("test.qlg"));
    // RunJob has joined the worker by now, so the file is no longer being written.
    run.body = CsvBody(ReadFileBytes(app.File("out.csv")));
    return run;
}

CExportParamList List(std::vector<std::unique_ptr<CExportParam>> params) {
    CExportParamList list;
    // The elements are unique pointers and cannot be copied, so each is moved over and the
    // argument is left with empty ones.
    for (auto& pParam : params) {
        list.push_back(std::move(pParam));
    }
    return list;
}

// Takes the parameters one by one because an initializer list could not give up its unique
// pointers. The comma fold pushes them from left to right, so the order of the arguments is the
// selection order on which the expected columns rest.
template <typename... T>
CExportParamList Params(T... params) {
    std::vector<std::unique_ptr<CExportParam>> v;
    (v.push_back(std::move(params)), ...);
    return List(std::move(v));
}

// Takes plain ints so that tests can mix numbers and characters without casts; each value is cut
// to its low eight bits.
CBytes Bytes(std::initializer_list<int> values) {
    CBytes bytes;
    for (int v : values) {
        bytes.push_back(static_cast<std::uint8_t>(v));
    }
    return bytes;
}

// Offset and size over a DIAG payload: numbers, raw text, and the payload's bounds. A field
// that gives no value leaves the message without a row.
TEST(Extraction, FieldsByOffsetAndSize) {
    // The body's second line is an empty row that stands before the rows of messages. When the
    // message gives no row, this one is also the last line.
    const char* const kNoRow = R"("","")";
    // Fields of 1, 2 and 4 bytes are read as unsigned little-endian numbers: 34 12 is 0x1234, or
    // 4660, and 02 03 at offset 1 is 0x0302, or 770. The other positive sizes here give text,
    // which ends at the first zero byte.
    struct CCase {
        CBytes payload;
        std::int32_t nOffset, nSize;
        const char* pLastLine;
    } kCases[] = {
        {Bytes({0x34, 0x12}), 0, 2, R"("7","4660")"},
        {Bytes({0xFF, 0xFF, 0xFF, 0xFF}), 0, 4, R"("7","4294967295")"},
        {Bytes({0x00, 0xFE}), 1, 1, R"("7","254")"},
        {Bytes({0x41, 0x42, 0x43}), 0, 3, R"("7","ABC")"},
        {Bytes({0x41, 0x42, 0, 0, 0, 0, 0, 0}), 0, 8, R"("7","AB")"},
        {Bytes({0x01, 0x02, 0x03}), 1, 2, R"("7","770")"},  // ends at the payload's end
        {Bytes({0x01, 0x02, 0x03}), 0, 0, R"("7","")"},     // size 0: an empty text
        {Bytes({0x01, 0x02, 0x03}), 3, 1, kNoRow},          // begins at the payload's end
        {Bytes({0x01, 0x02, 0x03}), 2, 2, kNoRow},          // runs past it
        {Bytes({0x01, 0x02, 0x03}), -2, 2, kNoRow},         // negative offset
        {Bytes({0x01, 0x02, 0x03}), 1, -1, kNoRow},         // negative size
    };
    for (const CCase& c : kCases) {
        // The message has index 7, which is why the expected rows begin with it.
        CRun run = Convert({Message(7, DiagMessage(kServing1, kServing2, c.payload))},
                           Params(Param(kServing, MSG_KIND_DIAG, "V", c.nOffset, c.nSize)));
        // A field outside the payload is not an error: the conversion still succeeds, just without
        // a row.
        ASSERT_EQ(run.nResult, CONVERT_OK);
        // back() on an empty vector is undefined, so the test stops here if there was no output.
        ASSERT_FALSE(run.body.empty());
        EXPECT_EQ(run.body.back(), c.pLastLine) << "offset " << c.nOffset << " size " << c.nSize;
    }
}

TEST(Extraction, FormatterFileNames) {
    const std::pair<const char*, const char*> kCases[] = {
        {"SampleFormatters", "SampleFormatters.dll"},
        {"Formatters.DLL", "Formatters.DLL"},
        {"Formatters.Dll", "Formatters.Dll"},
        {"Formatters.dl", "Formatters.dl.dll"},
        {"libformat.so", "libformat.so"},
        {"libformat.SO", "libformat.SO.dll"}};
    for (const auto& [pName, pFile] : kCases) {
        EXPECT_EQ(GetFormatterFileName(pName), pFile);
    }
}

// A DSP message is matched by its carrier together with the low nine bits of its id. Message 2
// carries 0xFE00 | 0x01A3 = 0xFFA3, and 0xFFA3 & 0x1FF is 0x01A3 again, so it counts as the same
// message as the first.
TEST(Extraction, DspMessagesByCarrierAndNineBitId) {
    auto params = [] {
        return Params(Param("HAL__IPC__PLP_MSG0x01A3", MSG_KIND_DSP, "Gain", 0, 2),
                      Param("HAL__IPC__IPC_SEND0x0042", MSG_KIND_DSP, "Power", 0, 2),
                      Param("HAL__IPC__IPC_SEND", MSG_KIND_DIAG, "Carrier as DIAG", 0, 1));
    };
    CRun run =
        Convert({Message(1, DspMessage(kCarrier1, kPlp2, 0x01A3, LittleEndian16(500))),
                 Message(2, DspMessage(kCarrier1, kPlp2, 0xFE00 | 0x01A3, LittleEndian16(501))),
                 Message(3, DspMessage(kCarrier1, kIpcSend2, 0x01A3, LittleEndian16(502))),
                 Message(4, DspMessage(kCarrier1, kIpcSend2, 0x0042, LittleEndian16(17))),
                 Message(5, DspMessage(kCarrier1, kPlp2, 0x01A4, LittleEndian16(503)))},
                params());
    EXPECT_EQ(run.nResult, CONVERT_OK);
    // Message 3 has a selected id under the wrong carrier and message 5 an id one too high, so
    // neither gives a row. The DIAG parameter on the carrier stays empty because these messages
    // are taken as DSP.
    EXPECT_EQ(run.body, (std::vector<std::string>{
                            R"("Message Index","Gain","Power","Carrier as DIAG")", R"("","","","")",
                            R"("1","500","","")", R"("2","501","","")", R"("4","","17","")"}));
}

TEST(Extraction, DspLengthRunningPastTheDataGivesNoValue) {
    CBytes message = DspMessage(kCarrier1, kPlp2, 0x01A3, LittleEndian16(500));
    // Changes the low byte of the length field at offset 14. The header's 16 bytes and 3 claimed
    // ones make 19, while the message has 18.
    message[14] = 3;  // claims 3 bytes where 2 follow
    CRun run = Convert({Message(1, message)},
                       Params(Param("HAL__IPC__PLP_MSG0x01A3", MSG_KIND_DSP, "Gain", 0, 2),
                              Param("HAL__IPC__PLP_MSG0x01A3", MSG_KIND_DSP, "Fn", -1, -1,
                                    "NeighbourPcis", "SampleFormatters")));
    // Neither parameter gets a value, although the two bytes the field asks for are there. The
    // wrong length rules out the whole payload, for fields and functions alike.
    EXPECT_EQ(run.body,
              (std::vector<std::string>{R"("Message Index","Gain","Fn")", R"("","","")"}));
}

TEST(Extraction, GkiFramesAndRecordsLocateTheirPayload) {
    // Sub-kinds 5 and 6 have their payload at 16 and the record of frame kind 2 at 9. Lengths 5
    // and 8 both round to 8, so the payloads of messages 3 and 4 both start at 28 + 8 = 36. A
    // wrong start would read the filler bytes, giving 238, 221 or 204.
    CRun run = Convert({Message(1, GkiFrame(5, kSetup, Bytes({3, 6}))),
                        Message(2, GkiFrame(6, kSetup, Bytes({2, 5}))),
                        Message(3, GkiFrame(7, kSetup, Bytes({1, 4}), 0, 5, 2)),
                        Message(4, GkiFrame(7, kSetup, Bytes({0, 7}), 0, 8, 2)),
                        Message(5, GkiRecord(kPower, Bytes({21, 9})), 2)},
                       Params(Param("RRC_CONNECTION_SETUP", MSG_KIND_GKI, "Transaction", 0, 1),
                              Param("RRC_CONNECTION_SETUP", MSG_KIND_GKI, "Cause", 1, 1),
                              Param("L1_POWER_CONTROL_IND", MSG_KIND_GKI, "Tx", 0, 1)));
    EXPECT_EQ(run.body, (std::vector<std::string>{R"("Message Index","Transaction","Cause","Tx")",
                                                  R"("","","","")", R"("1","3","6","")",
                                                  R"("2","2","5","")", R"("3","1","4","")",
                                                  R"("4","0","7","")", R"("5","","","21")"}));
}

TEST(Extraction, GkiLengthRoundsToThePackingMode) {
    // L = 5 rounds to 8 with 4-byte packing and to 6 with 2-byte packing.
    std::string strTwoByte = kSampleDictionary;
    // 14 is the length of "packing-mode 2". If the sample dictionary stopped containing that text,
    // find would return npos and replace would throw, so the test cannot run on with the wrong
    // mode.
    strTwoByte.replace(strTwoByte.find("packing-mode 2"), 14, "packing-mode 1");
    CRun run =
        Convert({Message(1, GkiFrame(7, kSetup, Bytes({9, 8}), 0, 5, 1))},
                Params(Param("RRC_CONNECTION_SETUP", MSG_KIND_GKI, "T", 0, 1)), {}, strTwoByte);
    // With 2-byte packing the payload starts at 28 + 6 = 34. Rounding to 8 would look at 36, the
    // end of this frame, and give no row.
    EXPECT_EQ(run.body.back(), R"("1","9")");
}

// Each message breaks one condition, and all but message 7 must vanish without ending the
// conversion. Message 7 stands between bad ones, which shows that the loop goes on after a skipped
// message and still converts a good one.
TEST(Extraction, MessagesThatCannotBeConvertedAreSkipped) {
    CBytes shortDiag = DiagMessage(kServing1, kServing2, {});
    shortDiag.pop_back();  // 11 bytes: one short of a DIAG message
    // This record and the last one in the list hold well-formed DIAG messages. Only the record
    // type, or there the frame kind of 3, keeps them out, so a missing check would show up as an
    // extra row.
    CRecord reserved = Message(3, DiagMessage(kServing1, kServing2, Bytes({1, 0})));
    reserved.nType = 3;
    CRecord empty = Message(4, {});
    empty.bNoData = true;
    CBytes subKind9 = DiagMessage(kServing1, kServing2, Bytes({1, 0}), 0, 0, 9);
    CBytes unknownIds = DiagMessage(0x7777, 0x7777, Bytes({1, 0}));
    // All bytes but the sub-kind are zero, and the length at offset 16 is cut short, so reading it
    // without a size check would run past the data.
    CBytes shortGki(19, 0);  // a sub-kind 7 frame needs 20 bytes
    shortGki[0] = 7;
    CRun run = Convert(
        {Message(1, shortDiag), Message(2, shortGki), reserved, empty, Message(5, subKind9),
         Message(6, unknownIds), Message(7, DiagMessage(kServing1, kServing2, Bytes({5, 0}))),
         Message(8, DiagMessage(kServing1, kServing2, Bytes({6, 0})), 3)},
        Params(Param(kServing, MSG_KIND_DIAG, "Pci", 0, 2)));
    // Skipped messages do not count as errors in the outcome.
    EXPECT_EQ(run.nResult, CONVERT_OK);
    EXPECT_EQ(run.body,
              (std::vector<std::string>{R"("Message Index","Pci")", R"("","")", R"("7","5")"}));
}

TEST(Extraction, FirstParameterWithoutValueStartsNoRow) {
    // A's field lies beyond the payload, so the message starts no row; B's value goes into
    // the current row, the previous message's.
    CRun run = Convert({Message(1, DiagMessage(kServing1, kServing2, Bytes({1, 0, 2}))),
                        Message(2, DiagMessage(kServing1, kNeighbour2, Bytes({9})))},
                       Params(Param(kServing, MSG_KIND_DIAG, "S", 0, 1),
                              Param("L1__MEAS__NEIGHBOUR_CELL_IND", MSG_KIND_DIAG, "A", 5, 1),
                              Param("L1__MEAS__NEIGHBOUR_CELL_IND", MSG_KIND_DIAG, "B", 0, 1)));
    // There is no row with index 2: the 9 stands in the row of message 1.
    EXPECT_EQ(run.body, (std::vector<std::string>{R"("Message Index","S","A","B")",
                                                  R"("","","","")", R"("1","1","","9")"}));
}

// Many parameters of two messages, interleaved in the selection: each message gives the
// values of all of its own, in selection order, and none of the other's.
TEST(Extraction, ManyParametersOfOneMessageInSelectionOrder) {
    // The two payloads share no value, so a number taken from the wrong message is visible in the
    // rows.
    const CBytes serving = Bytes({10, 11, 12, 13, 14, 15, 16, 17});
    const CBytes neighbour = Bytes({40, 41, 42});
    CExportParamList params;
    std::string strHeader = R"("Message Index")";
    std::string strServingRow = R"("1")";
    std::string strNeighbourRow = R"("2")";
    std::string strEmptyRow = R"("")";
    // Every fifth parameter, starting with i = 3, belongs to the neighbour message: 14 of 70. The
    // remainders keep offsets inside the payloads of 3 and 8 bytes. For i = 8 the offset is 8 % 3
    // = 2 and the value 42; for i = 9 it is 9 % 8 = 1 and the value 11.
    for (int i = 0; i < 70; ++i) {
        const bool bNeighbour = i % 5 == 3;
        const int nOffset = bNeighbour ? i % 3 : i % 8;
        std::string strName = "P" + std::to_string(i);
        params.push_back(Param(bNeighbour ? "L1__MEAS__NEIGHBOUR_CELL_IND" : kServing,
                               MSG_KIND_DIAG, strName, nOffset, 1));
        const std::string strValue =
            std::to_string(bNeighbour ? neighbour[nOffset] : serving[nOffset]);
        strHeader += ",\"" + strName + "\"";
        // Each parameter adds a value to its own message's row and an empty field to the other, so
        // the rows keep as many fields as the header.
        strServingRow += bNeighbour ? R"(,"")" : ",\"" + strValue + "\"";
        strNeighbourRow += bNeighbour ? ",\"" + strValue + "\"" : R"(,"")";
        strEmptyRow += R"(,"")";
    }
    CRun run = Convert({Message(1, DiagMessage(kServing1, kServing2, serving)),
                        Message(2, DiagMessage(kServing1, kNeighbour2, neighbour))},
                       std::move(params));
    EXPECT_EQ(run.nResult, CONVERT_OK);
    EXPECT_EQ(run.body,
              (std::vector<std::string>{strHeader, strEmptyRow, strServingRow, strNeighbourRow}));
}

TEST(Extraction, FormattingFunctions) {
    // A count byte comes first, then that many 16-bit little-endian ids: 10 00, 20 00 and 30 00
    // give 16, 32 and 48.
    CBytes neighbours = Bytes({3, 0x10, 0x00, 0x20, 0x00, 0x30, 0x00});
    // The count promises two ids, but just one is complete. The function must stop there and give
    // the single value 1.
    CBytes twoNeighbours = Bytes({2, 0x01, 0x00, 0x02});  // the second id is cut short
    CRun run = Convert({Message(1, DiagMessage(kServing1, kNeighbour2, neighbours)),
                        Message(2, DiagMessage(kServing1, kNeighbour2, twoNeighbours)),
                        Message(3, DiagMessage(kServing1, kServing2, Bytes({1, 2})))},
                       Params(Param("L1__MEAS__NEIGHBOUR_CELL_IND", MSG_KIND_DIAG, "Pci", -1, -1,
                                    "NeighbourPcis", "SampleFormatters"),
                              Param(kServing, MSG_KIND_DIAG, "Raw", 0, 1),
                              Param(kServing, MSG_KIND_DIAG, "Missing library", -1, -1,
                                    "NeighbourPcis", "NoSuchLibrary"),
                              Param(kServing, MSG_KIND_DIAG, "Missing function", -1, -1,
                                    "NoSuchFunction", "SampleFormatters")));
    // A library or function that cannot be found leaves its column empty and does not turn the
    // outcome into an error.
    EXPECT_EQ(run.nResult, CONVERT_OK);
    // Three ids give indexed columns; a single id shows under the first of them.
    EXPECT_EQ(
        run.body,
        (std::vector<std::string>{
            R"("Message Index","Pci1","Pci2","Pci3","Raw","Missing library","Missing function")",
            R"("","","","","","","")", R"("1","16","32","48","","","")",
            R"("2","1","","","","","")", R"("3","","","","1","","")"}));
}

// Converts on the loop's thread, then in parts on workers (which call the functions in their
// turn before they extract the parts' messages), with the tests' formatter library.
std::vector<CRun> ConvertBothWays(const std::vector<CRecord>& records,
                                  const std::function<CExportParamList()>& params) {
    // Has to live through both runs, because the second one borrows its workers from the process's
    // budget.
    CLargerBudget budget;
    std::vector<CRun> runs;
    // The order matters: callers use the position in the result as the index into kWays.
    for (bool bOnWorkers : {false, true}) {
        // Each run gets a fresh folder, so the second cannot pass by reading the first one's
        // output.
        CEngineApp app;
        std::filesystem::copy_file(OSTRELL_TEST_FORMATTERS, app.File("DB/TestFormatters.dll"));
        WriteLog(app.File("test.qlg"), records);
        CConversionJob job(nullptr);
        // The threshold decides the way: 0 is reached by a log of any size, while the largest
        // 64-bit number is out of reach and keeps the work on the loop's thread.
        job.SetPlacementThreadFromBytes(bOnWorkers ? 0 : ~std::uint64_t{0});
        // The parameters are built again for each run because the job takes ownership of them.
        job.m_selectedParams = params();
        job.SetOutputPath(app.File("out.csv"));
        CViewer viewer;
        // The reference stays valid because the vector does not grow again before this pass of the
        // loop ends.
        CRun& run = runs.emplace_back();
        run.nResult = RunJob(job, viewer, app.File("test.qlg"));
        run.body = CsvBody(ReadFileBytes(app.File("out.csv")));
    }
    return runs;
}
const char* const kWays[] = {"on the loop's thread", "on workers"};

// Message 2 calls the throwing function. The row of message 1 must be in the file already or still
// get there, and message 3 must not be converted, as it would add a row beginning with 3. On
// workers, later messages may not slip through ahead of the failure.
TEST(Extraction, FormatterThatThrowsEndsTheJobWithErrorsKeepingRows) {
    const std::vector<CRun> runs =
        ConvertBothWays({Message(1, DiagMessage(kServing1, kServing2, Bytes({1, 0}))),
                         Message(2, DiagMessage(kServing1, kNeighbour2, Bytes({1, 0}))),
                         Message(3, DiagMessage(kServing1, kServing2, Bytes({3, 0})))},
                        [] {
                            return Params(Param(kServing, MSG_KIND_DIAG, "Pci", 0, 2),
                                          Param("L1__MEAS__NEIGHBOUR_CELL_IND", MSG_KIND_DIAG,
                                                "Boom", -1, -1, "Throws", "TestFormatters"));
                        });
    for (std::size_t i = 0; i < runs.size(); ++i) {
        // The failure is reported as an outcome and does not leave the job as an exception.
        EXPECT_EQ(runs[i].nResult, CONVERT_ERRORS) << kWays[i];
        EXPECT_EQ(runs[i].body, (std::vector<std::string>{R"("Message Index","Pci","Boom")",
                                                          R"("","","")", R"("1","1","")"}))
            << kWays[i];
    }
}

TEST(Extraction, FunctionValuesAreTheSameOnWorkersAsOnTheLoopsThread) {
    // On workers the values are kept for the part in the functions' turn and taken back when
    // its messages are extracted.
    const std::vector<CRun> runs = ConvertBothWays(
        {Message(1, DiagMessage(kServing1, kServing2, Bytes({1, 0}))),
         Message(2, DiagMessage(kServing1, kServing2, Bytes({2}))),
         Message(3, DiagMessage(kServing1, kServing2, Bytes({3, 0, 0})))},
        [] {
            // All functions here come from the tests' own library, which ConvertBothWays copies
            // into the DB folder under this name.
            const char* const pszLibrary = "TestFormatters";
            return Params(
                Param(kServing, MSG_KIND_DIAG, "Pci", 0, 1),
                Param(kServing, MSG_KIND_DIAG, "Odd", -1, -1, "AppendsOddTexts", pszLibrary),
                Param(kServing, MSG_KIND_DIAG, "Three", -1, -1, "AppendsThree", pszLibrary),
                Param(kServing, MSG_KIND_DIAG, "None", -1, -1, "AppendsNothing", pszLibrary),
                Param(kServing, MSG_KIND_DIAG, "Length", -1, -1, "AppendsLength", pszLibrary));
        });
    // The widened parameters' columns take turns, as they do wherever they widen.
    const std::string strLong = "a value longer than the thirty-two bytes of a short text";
    // Odd and Three each give up to three values, so their numbered columns alternate. None gives
    // nothing and keeps its one plain column. Length shows the payload sizes 2, 1 and 3, which
    // proves that each call saw its own message's bytes. The long text has to come through being
    // kept for a part without being cut.
    const std::vector<std::string> expected = {
        R"("Message Index","Pci","Odd1","Three1","Odd2","Three2","Odd3","Three3","None","Length")",
        R"("","","","","","","","","","")",
        R"("1","1",")" + strLong + R"(","one","","two","","three","","2")",
        R"("2","2","","one","","two","","three","","1")",
        R"("3","3",")" + strLong + R"(","one","","two","","three","","3")"};
    for (std::size_t i = 0; i < runs.size(); ++i) {
        EXPECT_EQ(runs[i].nResult, CONVERT_OK) << kWays[i];
        EXPECT_EQ(runs[i].body, expected) << kWays[i];
    }
}

TEST(Extraction, RowsOfPlainFieldsAreThoseTheirCellsGive) {
    // Messages whose parameters are all fields read from their bytes, or whose one parameter
    // is a function's, have their lines written without filling cells, until a later message
    // places a value into their row. Kept as cells and formatted at the end, on the loop's
    // thread and on workers, the rows are the same.
    const char* const kNeighbour = "L1__MEAS__NEIGHBOUR_CELL_IND";
    constexpr std::uint16_t kBsr1 = 0x0202, kBsr2 = 0x0010;  // MAC__UL__BSR_REPORT
    // The payload NeighbourPcis reads: the count 17, then the ids 100 to 116 with a zero high byte
    // each, 35 bytes in all.
    CBytes pcis = {17};
    for (std::uint8_t n = 0; n < 17; ++n) {
        pcis.insert(pcis.end(), {static_cast<std::uint8_t>(100 + n), 0});
    }
    // The order of the messages is part of the test. Rows that can be written as lines at once
    // alternate with ones that a later value changes or that widen the columns, so each switch
    // between the two forms takes place with rows already waiting.
    const std::vector<CRecord> records = {
        Message(1, DiagMessage(kServing1, kServing2, Bytes({5, 'a', '"', 'b'}))),
        // Its first field lies beyond the payload: no row of its own, and the second field
        // goes into the row before.
        Message(2, DiagMessage(kServing1, kNeighbour2, Bytes({7}))),
        // A text ends at its first zero byte.
        Message(3, DiagMessage(kServing1, kServing2, Bytes({6, 'x', 0, 'y'}))),
        Message(4, DiagMessage(kServing1, kNeighbour2, Bytes({8, 0, 0, 0, 0}))),
        // Three values widen the column list between plain rows.
        Message(5, GkiFrame(5, kSetup, Bytes({9}))),
        Message(6, DiagMessage(kServing1, kServing2, Bytes({1, 'q', 'r', 's'}))),
        Message(7, GkiFrame(5, kSetup, Bytes({3}))),
        // Too short for the text: the number alone, the usual way.
        Message(8, DiagMessage(kServing1, kServing2, Bytes({4, 'z'}))),
        Message(9, DiagMessage(kServing1, kServing2, Bytes({2, 'e', 'n', 'd'}))),
        // A text longer than a cell keeps in itself, beside an empty one and a null one.
        Message(10, GkiFrame(5, kPower, Bytes({1, 2}))),
        // No value: no row.
        Message(11, GkiFrame(5, kPower, Bytes({1}))),
        Message(12, DiagMessage(kServing1, kServing2, Bytes({3, 'a', 'b', 'c'}))),
        // More values than a plain row holds (seventeen), then two.
        Message(13, DiagMessage(kBsr1, kBsr2, pcis)),
        Message(14, DiagMessage(kBsr1, kBsr2, Bytes({2, 7, 0, 8, 0})))};
    // Gone comes before Late in the selection though it lies further into the payload. So message
    // 2, with one byte, misses its first field and its 7 lands in the row of message 1, while
    // message 4, with five bytes, gets a row with both values.
    auto params = [kNeighbour] {
        return Params(Param(kServing, MSG_KIND_DIAG, "Pci", 0, 1),
                      Param(kServing, MSG_KIND_DIAG, "Name", 1, 3),
                      Param(kNeighbour, MSG_KIND_DIAG, "Gone", 4, 1),
                      Param(kNeighbour, MSG_KIND_DIAG, "Late", 0, 1),
                      Param("RRC_CONNECTION_SETUP", MSG_KIND_GKI, "Wide", -1, -1, "ThreeOnNine",
                            "TestFormatters"),
                      Param("L1_POWER_CONTROL_IND", MSG_KIND_GKI, "Odd", -1, -1, "AppendsOddTexts",
                            "TestFormatters"),
                      Param("MAC__UL__BSR_REPORT", MSG_KIND_DIAG, "Pcis", -1, -1, "NeighbourPcis",
                            "SampleFormatters"));
    };
    // The values index kWayNames, so both must keep the same order.
    enum Way {
        LINES_ON_LOOP_THREAD,
        LINES_SPOOLED,
        CELLS_ON_LOOP_THREAD,
        LINES_ON_WORKERS,
        LINES_ON_PLACEMENT_THREAD
    };
    const char* const kWayNames[] = {"lines on the loop's thread", "lines spooled",
                                     "cells on the loop's thread", "lines on workers",
                                     "lines on the placement thread"};
    const std::string strLong = "a value longer than the thirty-two bytes of a short text";
    // The function's three values widen the list after Wide's three: the columns take turns.
    // Each line: these fields, then the seventeen of Pcis (empty unless given).
    auto line = [](std::vector<std::string> fields, std::vector<std::string> pcisFields = {}) {
        // Pads with empty fields to the seventeen Pcis columns, or leaves a full list as it is.
        pcisFields.resize(17);
        fields.insert(fields.end(), pcisFields.begin(), pcisFields.end());
        std::string strLine;
        for (const std::string& strField : fields) {
            // The line is empty just before its first field, since each field adds at least its
            // quotes, so this is enough to place the commas. Quotes inside a field are not doubled
            // here, which is why the expected text of message 1 is given as a""b.
            strLine += (strLine.empty() ? "\"" : ",\"") + strField + "\"";
        }
        return strLine;
    };
    std::vector<std::string> pcisNames;
    std::vector<std::string> pcisValues;
    for (int n = 1; n <= 17; ++n) {
        pcisNames.push_back("Pcis" + std::to_string(n));
        // 99 + n gives 100 to 116, the same ids that were put into pcis.
        pcisValues.push_back(std::to_string(99 + n));
    }
    // Indexes 2 and 11 are missing on purpose: one message only adds to the row before it, and the
    // other gives no value. Message 5 fills Wide1 to Wide3 with 9, b and c, while message 7 gives
    // one value under Wide1.
    const std::vector<std::string> expected = {
        line({"Message Index", "Pci", "Name", "Gone", "Late", "Wide1", "Odd1", "Wide2", "Odd2",
              "Wide3", "Odd3"},
             pcisNames),
        line({"", "", "", "", "", "", "", "", "", "", ""}),
        line({"1", "5", "a\"\"b", "", "7", "", "", "", "", "", ""}),
        line({"3", "6", "x", "", "", "", "", "", "", "", ""}),
        line({"4", "", "", "0", "8", "", "", "", "", "", ""}),
        line({"5", "", "", "", "", "9", "", "b", "", "c", ""}),
        line({"6", "1", "qrs", "", "", "", "", "", "", "", ""}),
        line({"7", "", "", "", "", "3", "", "", "", "", ""}),
        line({"8", "4", "", "", "", "", "", "", "", "", ""}),
        line({"9", "2", "end", "", "", "", "", "", "", "", ""}),
        line({"10", "", "", "", "", "", strLong, "", "", "", ""}),
        line({"12", "3", "abc", "", "", "", "", "", "", "", ""}),
        line({"13", "", "", "", "", "", "", "", "", "", ""}, pcisValues),
        line({"14", "", "", "", "", "", "", "", "", "", ""}, {"7", "8"})};
    // Outlives the loop. The smaller budget set up for one of the ways is undone at the end of its
    // pass, before these extra threads are taken back.
    CLargerBudget budget;
    for (Way nWay : {LINES_ON_LOOP_THREAD, LINES_SPOOLED, CELLS_ON_LOOP_THREAD, LINES_ON_WORKERS,
                     LINES_ON_PLACEMENT_THREAD}) {
        CEngineApp app;
        std::filesystem::copy_file(OSTRELL_TEST_FORMATTERS, app.File("DB/TestFormatters.dll"));
        WriteLog(app.File("test.qlg"), records);
        CConversionJob job(nullptr);
        // Just two of the ways use further threads; for the others the threshold below is set out
        // of reach.
        const bool bThreads = nWay == LINES_ON_WORKERS || nWay == LINES_ON_PLACEMENT_THREAD;
        job.SetPlacementThreadFromBytes(bThreads ? 0 : ~std::uint64_t{0});
        // An optional, so that the budget is cut down for a single way and restored when the pass
        // ends, also if something throws.
        std::optional<COneThreadBudget> oneThread;
        if (nWay == LINES_ON_PLACEMENT_THREAD) {
            CConversionJobTestAccess::UsePipeline(job);
            // Built in place because the type cannot be copied. From here until the end of the
            // pass, one thread is all the job can borrow.
            oneThread.emplace();
        }
        if (nWay == CELLS_ON_LOOP_THREAD) {
            CConversionJobTestAccess::KeepRowsEncoded(job);
        }
        if (nWay == LINES_SPOOLED) {
            CConversionJobTestAccess::SpoolLines(job);
        }
        job.m_selectedParams = params();
        job.SetOutputPath(app.File("out.csv"));
        CViewer viewer;
        EXPECT_EQ(RunJob(job, viewer, app.File("test.qlg")), CONVERT_OK) << kWayNames[nWay];
        // The same expected lines serve all five ways: how rows are kept or which thread handles
        // them must not show in the output.
        EXPECT_EQ(CsvBody(ReadFileBytes(app.File("out.csv"))), expected) << kWayNames[nWay];
    }
}

TEST(Extraction, LimitsAndReferenceTexts) {
    auto records = [] {
        std::vector<CRecord> log;
        // The index, time stamp and SFN all rise with i, so each kind of limit picks out a known
        // run of messages. Message 2, for instance, has time 65536 and SFN 0xAB, and its Pci value
        // equals its index.
        for (std::uint32_t i = 0; i < 6; ++i) {
            log.push_back(
                Message(i, DiagMessage(kServing1, kServing2, Bytes({static_cast<int>(i), 0}),
                                       32768 * i, static_cast<std::uint16_t>(0x00A9 + i))));
        }
        // Has the same time stamp as message 2 but comes last in the log, so a time limit must
        // judge it by its stamp and not by its place.
        log.push_back(Message(6, GkiFrame(5, kSetup, Bytes({4}), 65536)));
        return log;
    };
    auto params = [] {
        return Params(Param(kServing, MSG_KIND_DIAG, "Pci", 0, 1),
                      Param("RRC_CONNECTION_SETUP", MSG_KIND_GKI, "T", 0, 1));
    };
    struct CCase {
        const char* pName;
        // Changes the job's limits and reference before it runs; whatever it leaves alone keeps
        // its default.
        std::function<void(CConversionJob&)> setup;
        std::vector<std::string> rows;  // after the column line and the empty first row
    } kCases[] = {
        {"index 2 to 4",
         [](CConversionJob& j) {
             // Both limits belong to the range: 2 to 4 keeps three messages.
             j.m_bStartLimit = 1, j.m_nStartLimit = 2, j.m_bEndLimit = 1, j.m_nEndLimit = 4;
         },
         {R"("2","2","")", R"("3","3","")", R"("4","4","")"}},
        {"index from 5",
         [](CConversionJob& j) { j.m_bStartLimit = 1, j.m_nStartLimit = 5; },
         {R"("5","5","")", R"("6","","4")"}},
        {"a limit value whose flag is clear is ignored",
         [](CConversionJob& j) { j.m_bEndLimit = 0, j.m_nEndLimit = 0, j.m_nStartLimit = 9; },
         {R"("0","0","")", R"("1","1","")", R"("2","2","")", R"("3","3","")", R"("4","4","")",
          R"("5","5","")", R"("6","","4")"}},
        {"SFN equal limits",
         [](CConversionJob& j) {
             // With both limits at 0xAB only message 2 remains, which shows again that the bounds
             // are inclusive. The reference text is the counter as four lower-case hexadecimal
             // digits.
             j.m_nReferenceKind = REF_SFN_DIAG;
             j.m_bStartLimit = 1, j.m_nStartLimit = 0xAB, j.m_bEndLimit = 1, j.m_nEndLimit = 0xAB;
         },
         {R"("00ab","2","")"}},
        {"slow time stamps; GKI frames carry theirs at offset 4",
         [](CConversionJob& j) {
             // This format counts 32768 ticks to the second, so 65536 reads 00:02.000.000. The
             // limit is given in ticks, not in seconds. Message 3, at 98304, is beyond it, while
             // the GKI message at exactly 65536 still belongs.
             j.m_nReferenceKind = REF_UE_TIME_STAMP, j.m_nTimeFormat = TS_TESSALY_SLOW;
             j.m_bEndLimit = 1, j.m_nEndLimit = 65536;
         },
         {R"("00:00.000.000","0","")", R"("00:01.000.000","1","")", R"("00:02.000.000","2","")",
          R"("00:02.000.000","","4")"}},
        {"ticks",
         [](CConversionJob& j) {
             // 131072 is 4 * 32768, the stamp of message 4, so messages 4 and 5 remain and the
             // later GKI message, at 65536, is left out. The stamp is shown as a plain number.
             j.m_nReferenceKind = REF_UE_TIME_STAMP, j.m_nTimeFormat = TS_TICKS;
             j.m_bStartLimit = 1, j.m_nStartLimit = 131072;
         },
         {R"("131072","4","")", R"("163840","5","")"}},
    };
    for (const CCase& c : kCases) {
        CRun run = Convert(records(), params(), c.setup);
        // The two lines skipped below must exist, or the range would start past the end of the
        // body.
        ASSERT_GE(run.body.size(), 2u) << c.pName;
        EXPECT_EQ(std::vector<std::string>(run.body.begin() + 2, run.body.end()), c.rows)
            << c.pName;
    }
}

}  // namespace
