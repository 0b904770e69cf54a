// Every input a fuzz target found, kept in tests/fuzz-regressions/<target>/, and every seed of
// its corpus in fuzz/corpus/<target>/, run through the check that the target runs: the log
// reader, the message dictionary parser, the catalogue row checks, the output table and CSV
// writer against its literal model, the settings file reader, the formatter loading, and the
// row spool with a failing temporary file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz/checks/CatalogueRowCheck.h"
#include "fuzz/checks/CsvWriterCheck.h"
#include "fuzz/checks/DictionaryCheck.h"
#include "fuzz/checks/FormatterLoadingCheck.h"
#include "fuzz/checks/LogReaderCheck.h"
#include "fuzz/checks/SettingsCheck.h"
#include "fuzz/checks/SpillCheck.h"

namespace {

namespace fs = std::filesystem;

using CheckFunction = std::string (*)(const std::uint8_t*, std::size_t);

std::vector<fs::path> InputsOf(const std::string& strTarget) {
    std::vector<fs::path> inputs;
    for (const char* pRoot : {OSTRELL_FUZZ_REGRESSIONS_DIR, OSTRELL_FUZZ_CORPUS_DIR}) {
        const fs::path folder = fs::path(pRoot) / strTarget;
        if (!fs::is_directory(folder)) {
            continue;
        }
        for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
            if (entry.is_regular_file()) {
                inputs.push_back(entry.path());
            }
        }
    }
    std::sort(inputs.begin(), inputs.end());
    return inputs;
}

std::string ReadBytes(const fs::path& path) {
    std::ifstream input(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(input), std::istreambuf_iterator<char>());
}

void Replay(const std::string& strTarget, CheckFunction pCheck) {
    const std::vector<fs::path> inputs = InputsOf(strTarget);
    // The seeds are always there; without them the folders were not found.
    ASSERT_FALSE(inputs.empty()) << "no inputs found for " << strTarget;
    for (const fs::path& input : inputs) {
        const std::string strBytes = ReadBytes(input);
        EXPECT_EQ(pCheck(reinterpret_cast<const std::uint8_t*>(strBytes.data()), strBytes.size()),
                  "")
            << input;
    }
}

TEST(FuzzRegressions, LogReader) {
    Replay("log_reader", CheckLogReader);
}

TEST(FuzzRegressions, MessageDictionary) {
    Replay("dictionary", CheckDictionaryParser);
}

TEST(FuzzRegressions, CatalogueRows) {
    Replay("catalogue_rows", CheckCatalogueRows);
}

TEST(FuzzRegressions, CsvWriter) {
    Replay("csv_writer", CheckCsvWriter);
}

TEST(FuzzRegressions, SettingsReader) {
    Replay("settings", CheckSettingsReader);
}

TEST(FuzzRegressions, FormatterLoading) {
    Replay("formatter_loading", CheckFormatterLoading);
}

TEST(FuzzRegressions, Spill) {
    Replay("spill", CheckSpill);
}

// An empty file and a one-byte file: no log signature, an empty dictionary, one empty row,
// a table with its first row only, a settings file that ends at once.
TEST(FuzzRegressions, EmptyAndOneByteInputs) {
    for (CheckFunction pCheck : {CheckLogReader, CheckDictionaryParser, CheckCatalogueRows,
                                 CheckCsvWriter, CheckSettingsReader}) {
        EXPECT_EQ(pCheck(nullptr, 0), "");
        const std::uint8_t one = 0;
        EXPECT_EQ(pCheck(&one, 1), "");
    }
}

}  // namespace
