/*
 * Declares the converter's command line on a CLI11 app, composes its help text and makes the
 * checks that the parser does not. AddConvertOptions binds the options to the fields of a
 * CConvertOptions and then states which of them exclude each other, so that a contradictory line
 * ends as a parse error. CheckConvertOptions works later, on the filled fields, and looks at what
 * depends on the number of logs or on the format. It can return early for --list and
 * --show-settings because the exclusions keep the conversion options away from them.
 */
#include "tools/convert/ConvertOptions.h"

#include <CLI/CLI.hpp>
#include <string>

#include "engine/ReferenceNames.h"

namespace {

const char* const kDescription =
    "Converts UE diagnostic logs (.qlg) into CSV tables of chosen message fields, one line "
    "per message with a reference column, exactly as the \"Convert Data\" wizard of the "
    "export window does. The parameters, the reference and the limits are chosen either by "
    "a settings file saved by the wizard (--settings) or by --param, --reference, --start "
    "and --end, and pass the wizard's own checks.";

// A raw literal, so that the backslash between the two names is printed as it stands; the empty
// line at its end separates it from the next section.
const char* const kFooterParameters = R"HELP(Choosing parameters:
  Each --param names one parameter as "Display Name\Parameter Name": the message's display
  name, a backslash and the parameter's name, compared exactly, as in a settings file.
  Every parameter of that name under that display name is chosen. --list prints the tree
  of the catalogue with the entry text of every parameter after a tab.

)HELP";

// The reference names come from the list the reference page shows.
std::string FooterReferences() {
    auto quoted = [](const char* pName) { return "\"" + std::string(pName) + "\""; };
    // Pads the names to 32 characters so that the forms line up: "Message Index, Ticks" has 20 and
    // gets 12 spaces. A text longer than 32 would wrap the unsigned difference round and make the
    // string constructor throw, so a longer name needs a wider column.
    auto row = [](const std::string& strNames, const char* pForm) {
        return "    " + strNames + std::string(32 - strNames.size(), ' ') + pForm + "\n";
    };
    // Names whose limits have the same form share a row. Their suffixes are wrapped in std::string
    // because two character pointers cannot be added.
    return "Reference and limits:\n  NAME is one of " + quoted(kReferenceNameMessageIndex) +
           " (the default), " + quoted(kReferenceNameSlow) + ",\n  " + quoted(kReferenceNameFast) +
           ", " + quoted(kReferenceNameMarroq) + ", " + quoted(kReferenceNameTicks) + ",\n  " +
           quoted(kReferenceNameSfn) +
           ". TEXT is the whole text the limit field of the wizard shows:\n" +
           row(kReferenceNameMessageIndex + std::string(", Ticks"), "decimal digits, e.g. 42") +
           row(kReferenceNameSlow, "mm:ss.mmm.uuu, e.g. 00:01.250.000") +
           row(kReferenceNameFast + std::string(", (Marroq)"),
               "mm:ss.mmm.uuu.t, e.g. 00:01.250.000.0") +
           row(kReferenceNameSfn, "0x and four hexadecimal digits, e.g. 0x00ff");
}

// Continues the section begun by FooterReferences, hence the indented first line without a title.
// Being raw, it keeps the examples' backslashes, also those at line ends, which an ordinary
// literal would swallow.
const char* const kFooterRest =
    R"HELP(  Both limits are inclusive; the end must not be before the start. Write a text that starts
  with "-" as --start=TEXT.

Output:
  --output FILE   the CSV of the one LOG goes to FILE; "-o -" writes it to standard output
                  (made in a temporary file and copied out when the conversion ends).
  --output-dir D  each LOG's CSV goes to D/<log name without .qlg>.csv; two logs of the
                  same name are refused.
  neither         as the wizard: Convert <dd-Mon-yy HH;MM;SS>.csv for one LOG; with several
                  LOGs each file also carries the log's name, "Convert <date time> - <log
                  name>.csv", so that logs converted in the same second never share a file.
                  They go to <app>/Data Converter Files/ when you may write there, else to
                  $XDG_DATA_HOME/ostrell/Data Converter Files/ (~/.local/share/ostrell/...),
                  as for an installed program; each outcome line names the file.
  An existing CSV gets the new conversion appended; --overwrite replaces it instead, and
  --skip-existing leaves it and skips its LOG (reported). A new or replaced CSV is written
  as ".<name>.XXXXXX.part" in its folder and renamed when its conversion ends, also after
  a stop, so that a killed run never leaves a file under the final name.
  --format sqlite puts each LOG's table into a SQLite database instead: --output FILE
                  takes every LOG into the one database FILE, --output-dir D makes
                  D/<log name>.sqlite, neither makes "Convert <date time>.sqlite" for the run.
  --dialect tidy  writes CSV for analysis tools (header first, LF, the reference as
                  numbers, no empty rows) and FILE.json with the log information beside it;
                  both are written whole, replacing files of the same names.
  The folder must exist. The application folder <app> is --app-dir, else $OSTRELL_HOME,
  else the folder of this program, else <prefix>/share/ostrell for a program installed in
  <prefix>/bin; its DB/ holds ExportParameters.mdb (Access or SQLite; --catalogue names
  another), MessageDictionary.txt (--dictionary) and the formatter libraries.

Batches:
  --files-from FILE adds the logs FILE names, one path a line ("-": standard input).
  --summary FILE writes, when the run ends, one JSON object a line per log: "log",
  "output", "outcome" (converted, stopped, errors, not started, skipped), "rows" (the lines
  after the column line), "columns", "seconds" and "reason" ("" when none is known).
  --temp-dir D holds the spill files of large tables (default: the CSV's folder).

Settings files:
  --save-settings FILE writes the choice of --param, --reference, --start and --end as the
  wizard's "Save Settings" does (without LOG nothing is converted); --show-settings FILE
  prints a settings file's entries, reference and limits.

Running:
  The logs are converted in parallel by --jobs workers (default: the usable cores, those of
  the CPU affinity within the control group's CPU limit). Progress is shown on stderr when it
  is a terminal (not with --quiet). Ctrl-C (or SIGTERM) stops every running conversion as
  the wizard's "Break" does: each CSV keeps the rows read so far; logs not yet started are
  skipped.

Exit status:
  0    every log was converted completely
  1    a log could not be converted completely (it could not be opened, or an error ended
       its conversion)
  2    bad arguments (every usage error), settings file, catalogue or message dictionary;
       nothing was converted
  130  interrupted by Ctrl-C or SIGTERM

Examples:
  ostrell-convert --list
  ostrell-convert --param "Serving Cell Measurement\Physical Cell Id" \
      --param "Serving Cell Measurement\EARFCN" cells.qlg
  ostrell-convert --param "Serving Cell Measurement\EARFCN" \
      --reference "UE Time Stamp (Slow)" --start 00:01.250.000 --end 00:02.000.000 \
      --output cells.csv cells.qlg
  ostrell-convert --settings "cells.rnf" --output-dir csv --jobs 4 logs/*.qlg
  find logs -name "*.qlg" | ostrell-convert -s cells.rnf -d csv --files-from - \
      --skip-existing --summary run.jsonl)HELP";

}  // namespace

// options must outlive the parse of app, since CLI11 writes through the references bound here. An
// option missing from the line leaves its field at its default. Handles are kept for the options
// that take part in an exclusion below.
void AddConvertOptions(CLI::App& app, CConvertOptions& options) {
    app.description(kDescription);
    app.footer(kFooterParameters + FooterReferences() + kFooterRest);
    app.get_formatter()->column_width(34);

    app.add_option("--app-dir", options.m_strAppFolder,
                   "Application folder (default: $OSTRELL_HOME, else the folder of this "
                   "program, else <prefix>/share/ostrell of an installed one)");
    app.add_option("--catalogue", options.m_strCatalogueFile,
                   "Catalogue FILE instead of <app>/DB/"
                   "ExportParameters.mdb");
    app.add_option("--dictionary", options.m_strDictionaryFile,
                   "Message dictionary FILE instead of <app>/DB/"
                   "MessageDictionary.txt");
    CLI::Option* pList = app.add_flag(
        "--list", options.m_bList,
        "Print the catalogue's parameter tree with the --param entry of every parameter");
    CLI::Option* pSettings = app.add_option(
        "-s,--settings", options.m_strSettingsFile,
        "Settings file (.rnf) saved by the wizard: parameters, reference and limits");
    // A vector option would by default go on taking the plain words after it. With extra arguments
    // off, each --param takes one, so in --param "A\B" cells.qlg the second word stays a LOG.
    CLI::Option* pParam = app.add_option("-p,--param", options.m_paramEntries,
                                         "A parameter to export, \"Display Name\\Parameter "
                                         "Name\" (repeat for more)")
                              ->allow_extra_args(false);
    CLI::Option* pReference = app.add_option("--reference", options.m_strReference,
                                             "Reference column NAME (default \"Message Index\")");
    // This binds the text and not m_bStartGiven. An empty m_strStart by itself looks the same
    // whether the option was absent or given with an empty value; the same holds for --end.
    CLI::Option* pStart = app.add_option("--start", options.m_strStart,
                                         "Start point TEXT (inclusive), as the limit field "
                                         "shows it");
    CLI::Option* pEnd = app.add_option("--end", options.m_strEnd,
                                       "End point TEXT (inclusive), as the limit field shows "
                                       "it");
    CLI::Option* pOutput = app.add_option("-o,--output", options.m_strOutputFile,
                                          "CSV FILE for the one LOG; \"-\": standard output");
    CLI::Option* pOutputDir = app.add_option("-d,--output-dir", options.m_strOutputFolder,
                                             "Folder for one CSV per LOG, named after it");
    // The range keeps 0 off the command line, so that after a parse m_nJobs at 0 means the option
    // was not given; --jobs 0 and --jobs 1025 are usage errors.
    CLI::Option* pJobs = app.add_option("-j,--jobs", options.m_nJobs,
                                        "Logs converted at the same time (default: the "
                                        "number of cores)")
                             ->check(CLI::Range(1u, 1024u));
    CLI::Option* pQuiet =
        app.add_flag("-q,--quiet", options.m_bQuiet,
                     "No progress and no line per converted log; failures are still told");
    // Adds --format and --dialect. No handles come back, so they take no part in the exclusions
    // below.
    AddOutputFormatOptions(app, options.m_format);
    CLI::Option* pOverwrite = app.add_flag("--overwrite", options.m_bOverwrite,
                                           "Replace an existing CSV instead of appending to it");
    CLI::Option* pSkipExisting =
        app.add_flag("--skip-existing", options.m_bSkipExisting,
                     "Leave an existing CSV as it is and skip its LOG (reported)");
    CLI::Option* pFilesFrom = app.add_option("--files-from", options.m_strFilesFrom,
                                             "Also convert the logs named in FILE, one path a "
                                             "line (\"-\": standard input)");
    CLI::Option* pSummary = app.add_option("--summary", options.m_strSummaryFile,
                                           "Write one JSON object a line per LOG to FILE");
    CLI::Option* pTempDir = app.add_option("--temp-dir", options.m_strTempFolder,
                                           "Folder for the spill files of large tables "
                                           "(default: the CSV's folder)");
    CLI::Option* pSaveSettings = app.add_option(
        "--save-settings", options.m_strSaveSettings,
        "Write the choice of --param, --reference, --start and --end to a settings FILE as "
        "the wizard's \"Save Settings\" does");
    CLI::Option* pShowSettings =
        app.add_option("--show-settings", options.m_strShowSettings,
                       "Print the entries, the reference and the limits of a settings FILE");
    // A name without dashes makes a positional argument. It is not marked as required, because
    // --list, --show-settings, --save-settings and --files-from work without it;
    // CheckConvertOptions demands a log where one is needed.
    CLI::Option* pLogs = app.add_option("LOG", options.m_logs, "Log files (.qlg) to convert");

    // A settings file brings its own parameters, reference and limits, so it cannot be mixed with
    // options that give them singly. excludes() returns the option it was called on, so the whole
    // chain belongs to pSettings, and CLI11 applies each exclusion in both directions.
    pSettings->excludes(pParam)->excludes(pReference)->excludes(pStart)->excludes(pEnd);
    pOutput->excludes(pOutputDir);
    pOverwrite->excludes(pSkipExisting);
    // What gets saved is the choice made by the single options, so a settings file cannot be its
    // source.
    pSaveSettings->excludes(pSettings);
    // --list and --show-settings print and convert nothing, so they refuse every option with a
    // handle. A new conversion option belongs in this list, or both would accept it. The two
    // themselves are left out because CLI11 does not let an option exclude itself; their own pair
    // follows the loop.
    for (CLI::Option* pOther :
         {pSettings, pParam, pReference, pStart, pEnd, pOutput, pOutputDir, pJobs, pQuiet, pLogs,
          pOverwrite, pSkipExisting, pFilesFrom, pSummary, pTempDir, pSaveSettings}) {
        pList->excludes(pOther);
        pShowSettings->excludes(pOther);
    }
    pList->excludes(pShowSettings);
}

// Expects m_logs to hold the paths of --files-from already: the test for a missing LOG counts
// m_logs alone, so a call before the list is read would refuse a run that names its logs only
// there. The runs that need no log must return before that test.
std::string CheckConvertOptions(const CConvertOptions& options) {
    if (options.m_bList || !options.m_strShowSettings.empty()) {
        return std::string();
    }
    // m_strFilesFrom is tested too, since naming a list asks for a conversion: a list without a
    // path falls through to the message about a missing LOG.
    if (!options.m_strSaveSettings.empty() && options.m_logs.empty() &&
        options.m_strFilesFrom.empty()) {
        return std::string();  // only the settings file is written
    }
    if (options.m_logs.empty()) {
        return "no LOG given (see --help)";
    }
    // Two logs with -o out.csv are refused, while a format that gives each log its own table in
    // one file passes.
    if (!options.m_strOutputFile.empty() && options.m_logs.size() > 1 &&
        !options.m_format.TakesSeveralLogsIntoOneFile()) {
        return "--output takes one LOG only; use --output-dir for several";
    }
    return CheckOutputFormatOptions(options.m_format);
}
