/*
 * Reads the same text with ReadDictionaryReference and with CMessageDictionary::Parse and reports
 * where the two disagree. The reference reading comes first, so its verdict is at hand whether the
 * parser returns or throws. A returned dictionary goes on to ExpectSameEntries, which compares
 * settings, entry counts and look-ups in both directions; a CDictionaryError is held against the
 * reference's validity and error line.
 */
#include "fuzz/checks/DictionaryCheck.h"

#include <sstream>

#include "decoder/MessageDictionary.h"
#include "fuzz/checks/CheckFailure.h"
#include "fuzz/checks/DictionaryReference.h"

namespace {

const char* const kFileName = "fuzz/MessageDictionary.txt";

void ExpectSameEntries(const CMessageDictionary& dictionary, const CDictionaryReference& expected) {
    if (dictionary.GetSignalHeaderSize() != expected.nSignalHeaderSize ||
        dictionary.GetFrameHeaderSize() != expected.nFrameHeaderSize ||
        dictionary.GetPackingMode() != expected.nPackingMode) {
        Fail("settings differ: " + std::to_string(dictionary.GetSignalHeaderSize()) + " " +
             std::to_string(dictionary.GetFrameHeaderSize()) + " " +
             std::to_string(dictionary.GetPackingMode()));
    }
    // The loops below walk only the expected entries, so an extra entry in the dictionary shows up
    // in these counts alone.
    if (dictionary.GetDiagCount() != expected.diagNames.size() ||
        dictionary.GetGkiCount() != expected.gkiNames.size()) {
        Fail("entry counts differ: " + std::to_string(dictionary.GetDiagCount()) + " diag, " +
             std::to_string(dictionary.GetGkiCount()) + " gki");
    }
    for (const auto& [nKey, strName] : expected.diagNames) {
        const std::string* pName = dictionary.FindDiagName(nKey);
        std::uint32_t nFound = 0;
        std::uint32_t nSignal = 0;
        // The name must lead back to the same key, and the GKI look-up must not know it, because
        // both kinds of message share one set of names. The null test has to stay first, before
        // the name is dereferenced.
        if (!pName || *pName != strName || !dictionary.FindDiagKey(strName, nFound) ||
            nFound != nKey || dictionary.FindGkiId(strName, nSignal)) {
            Fail("diagnostic message " + Printable(strName) + " is not found as defined");
        }
    }
    for (const auto& [nId, strName] : expected.gkiNames) {
        const std::string* pName = dictionary.FindGkiName(nId);
        std::uint32_t nFound = 0;
        std::uint32_t nKey = 0;
        if (!pName || *pName != strName || !dictionary.FindGkiId(strName, nFound) ||
            nFound != nId || dictionary.FindDiagKey(strName, nKey)) {
            Fail("GKI signal " + Printable(strName) + " is not found as defined");
        }
    }
}

}  // namespace

std::string CheckDictionaryParser(const std::uint8_t* pData, std::size_t nSize) {
    return RunCheck([&] {
        // Built with an explicit length, so zero bytes in the input stay part of the text.
        const std::string strText(reinterpret_cast<const char*>(pData), nSize);
        const CDictionaryReference expected = ReadDictionaryReference(strText);
        std::istringstream input(strText);
        try {
            CMessageDictionary dictionary = CMessageDictionary::Parse(input, kFileName);
            if (!expected.bValid) {
                Fail("accepted a dictionary whose line " + std::to_string(expected.nErrorLine) +
                     " is wrong");
            }
            ExpectSameEntries(dictionary, expected);
        } catch (const CDictionaryError& error) {
            if (expected.bValid) {
                Fail(std::string("rejected a valid dictionary: ") + error.what());
            }
            // A valid reading leaves nErrorLine at 0, so validity is tested before the lines are
            // compared.
            if (error.GetFile() != kFileName || error.GetLine() != expected.nErrorLine) {
                Fail("the error names " + error.GetFile() + " line " +
                     std::to_string(error.GetLine()) + " instead of line " +
                     std::to_string(expected.nErrorLine) + ": " + error.what());
            }
            // GetFile() alone is not enough: the message text itself has to contain the name too.
            const std::string strWhat = error.what();
            if (strWhat.find(kFileName) == std::string::npos) {
                Fail("the error text does not name the file: " + strWhat);
            }
        }
    });
}
