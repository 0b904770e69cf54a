// ostrell-loggen: writes a synthetic UE log from a message dictionary.
#include <cmath>
#include <cstdio>
#include <string>

#include <CLI/CLI.hpp>

#include "components/AppFolder.h"
#include "components/DataFiles.h"
#include "decoder/MessageDictionary.h"
#include "logfile/LogWriter.h"
#include "tools/common/ToolCommandLine.h"
#include "tools/loggen/LogGenerator.h"

// Parses the options, loads the dictionary and checks that it yields messages before the output
// file is opened. Failures after parsing print a message on stderr and return 1.
int main(int argc, char** argv) {
    CLI::App app{"Writes a synthetic UE log (.qlg) whose messages come from a message dictionary.",
                 "ostrell-loggen"};
    std::string strDictionary;
    std::string strAppFolder;
    std::string strOutput;
    std::uint64_t nMessages = 0;
    std::uint64_t nSeed = 1;
    double dNoisePercent = 1.0;
    app.add_option("--dictionary", strDictionary,
                   "Message dictionary to take the messages from "
                   "(default: <app>/DB/MessageDictionary.txt)");
    app.add_option("--app-dir", strAppFolder,
                   "Application folder (default: OSTRELL_HOME, else "
                   "the folder of this program)");
    // Both ends are allowed, so 0 messages is valid. The shift is done in 64 bits because 2^32
    // does not fit in 32.
    app.add_option("--messages", nMessages, "Number of message records to write")
        ->required()
        ->check(CLI::Range(std::uint64_t(0), std::uint64_t(1) << 32));
    app.add_option("--seed", nSeed, "Seed: the same seed gives the same log")
        ->capture_default_str();
    app.add_option("--noise", dNoisePercent,
                   "Percent of the records that are noise: reserved record types, records "
                   "without data, unknown ids, cut messages")
        ->capture_default_str()
        ->check(CLI::Range(0.0, 100.0));
    bool bKnownDspIdsOnly = false;
    app.add_flag("--known-dsp-ids-only", bKnownDspIdsOnly,
                 "Write DSP messages only with the ids that have payloads of their own");
    app.add_option("-o,--output", strOutput, "Log file to write (.qlg)")->required();
    AddVersionOption(app);
    // A status of 0 or more ends the program with that status; a negative one means to go on.
    if (int nStatus = ParseToolCommandLine(app, argc, argv); nStatus >= 0) {
        return nStatus;
    }

    // Has to come before GetAppFolder() below, from which the default dictionary path is derived.
    if (!strAppFolder.empty()) {
        SetAppFolder(strAppFolder);
    }
    if (strDictionary.empty()) {
        strDictionary = GetDictionaryFile(GetAppFolder());
    }

    // Declared outside the try block because the generator needs it afterwards.
    CMessageDictionary dictionary;
    try {
        dictionary = CMessageDictionary::Load(strDictionary);
    } catch (const CDictionaryError& error) {
        std::fprintf(stderr, "ostrell-loggen: %s\n", error.what());
        return 1;
    }

    CLogGeneratorOptions options;
    options.nSeed = nSeed;
    options.nMessages = nMessages;
    // One percent is 10000 parts per million, so the default 1.0 gives 10000 and 100 gives
    // 1000000. Rounding keeps a product that falls just below a whole number from losing a part.
    options.nNoisePartsPerMillion = static_cast<std::uint32_t>(std::lround(dNoisePercent * 10000));
    options.bKnownDspIdsOnly = bKnownDspIdsOnly;
    CLogGenerator generator(dictionary, options);
    // A dictionary can load without errors and still offer nothing to write. Asking before Open
    // keeps this case from creating a log.
    if (!generator.HasMessages()) {
        std::fprintf(stderr, "ostrell-loggen: %s defines no diag or gki message to generate\n",
                     strDictionary.c_str());
        return 1;
    }

    CLogWriter writer;
    if (!writer.Open(strOutput)) {
        std::fprintf(stderr, "ostrell-loggen: %s\n", writer.GetErrorText().c_str());
        return 1;
    }
    generator.Write(writer);
    // Write's outcome is not looked at on its own, so the exit status rests on the result of
    // Close, which must not be ignored.
    if (!writer.Close()) {
        std::fprintf(stderr, "ostrell-loggen: %s (the log is incomplete)\n",
                     writer.GetErrorText().c_str());
        return 1;
    }
    return 0;
}
