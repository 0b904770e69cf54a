#include "fuzz/checks/CsvProgram.h"

#include "fuzz/checks/CheckFailure.h"
#include "fuzz/checks/FuzzBytes.h"

namespace {

// Keeps a program's cost small whatever the input: the slow reference looks every column
// up in every row.
constexpr std::size_t kMaxSteps = 300;
constexpr std::size_t kMaxValues = 2000;

// Names that end in digits, that are other names followed by digits, the empty name, and
// (as "\x01") the reference column's own name.
const char* const kNames[16] = {"A",  "B",   "A1", "A2", "B1",  "A11", "A12",  "1",
                                "11", "A10", "X",  "X2", "AB1", "",    "\x01", "B12"};
const char* const kGroups[4] = {"G", "G", "H", ""};
const char* const kDisplays[4] = {"D", "E", "D", ""};

// A value: the empty text, or a short text with a serial number so that every value can be
// told apart in the output; some hold quotes, commas, line ends or a zero byte.
std::string Value(CFuzzBytes& bytes, unsigned& nSerial) {
    const std::string strSerial = std::to_string(++nSerial);
    switch (bytes.TakeBelow(8)) {
        case 0:
            return std::string();
        case 1:
            return "v" + strSerial;
        case 2:
            return "\"q" + strSerial;
        case 3:
            return "c," + strSerial;
        case 4:
            return "n\n" + strSerial;
        case 5:
            return std::string("z\0", 2) + strSerial;
        case 6:
            return "\"\"" + strSerial + "\"";
        default:
            return "r\r" + strSerial;
    }
}

}  // namespace

CCsvProgram DecodeCsvProgram(const std::uint8_t* pData, std::size_t nSize) {
    CFuzzBytes bytes(pData, nSize);
    CCsvProgram program;
    switch (bytes.TakeBelow(3)) {
        case 0:
            program.nReferenceKind = 0;
            program.strReferenceName = "Message Index";
            break;
        case 1:
            program.nReferenceKind = 1;
            program.strReferenceName = "UE Time Stamp";
            break;
        default:
            program.nReferenceKind = 3;
            program.strReferenceName = "SFN";
            break;
    }
    const std::size_t nParams = 1 + bytes.TakeBelow(8);
    for (std::size_t i = 0; i < nParams; ++i) {
        const std::uint8_t b = bytes.TakeByte();
        std::string strName = kNames[b & 15];
        if (strName == "\x01") {
            strName = program.strReferenceName;
        }
        program.params.push_back({strName, kGroups[(b >> 4) & 3], kDisplays[(b >> 4) & 3]});
    }
    unsigned nSerial = 0;
    std::size_t nValues = 0;
    while (!bytes.IsEmpty() && program.steps.size() < kMaxSteps && nValues < kMaxValues) {
        CCsvStep step;
        const std::uint8_t nOp = bytes.TakeByte();
        switch (nOp % 8) {
            case 0:
            case 1:
                step.nKind = CSV_STEP_START_ROW;
                break;
            case 2:
                step.nKind = CSV_STEP_SET_REFERENCE;
                step.values.push_back(Value(bytes, nSerial));
                break;
            case 3:
            case 4:
            case 5:
                step.nKind = CSV_STEP_PLACE_VALUE;
                step.nParam = bytes.TakeBelow(nParams);
                step.values.push_back(Value(bytes, nSerial));
                break;
            default: {
                step.nKind = CSV_STEP_PLACE_VALUES;
                step.nParam = bytes.TakeBelow(nParams);
                // Mostly 2 to 12 values; now and then more than the 63 that a 64-bit mask
                // of counts can hold.
                const std::uint8_t nCount = bytes.TakeByte();
                const std::size_t n = nCount >= 0xF8 ? 60 + nCount % 8 : 2 + nCount % 11;
                for (std::size_t i = 0; i < n; ++i) {
                    step.values.push_back(Value(bytes, nSerial));
                }
                break;
            }
        }
        nValues += step.values.size();
        program.steps.push_back(std::move(step));
    }
    return program;
}

std::string DescribeCsvProgram(const CCsvProgram& program) {
    std::string str = "reference " + program.strReferenceName + "; parameters";
    for (const CCsvParam& param : program.params) {
        str += " [" + Printable(param.strName) + "/" + Printable(param.strGroup) + "/" +
               Printable(param.strDisplay) + "]";
    }
    str += "; steps:";
    for (const CCsvStep& step : program.steps) {
        switch (step.nKind) {
            case CSV_STEP_START_ROW:
                str += " row";
                break;
            case CSV_STEP_SET_REFERENCE:
                str += " ref[" + Printable(step.values[0]) + "]";
                break;
            case CSV_STEP_PLACE_VALUE:
            case CSV_STEP_PLACE_VALUES:
                str += " p" + std::to_string(step.nParam);
                for (const std::string& strValue : step.values) {
                    str += "[" + Printable(strValue) + "]";
                }
                break;
        }
    }
    return str;
}
