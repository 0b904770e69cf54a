// What a conversion job builds and changes while it runs, apart from its description: the
// parameter index, the column layout and the row being filled, the widening memo, the value
// lists of extraction and placement, the progress counters, the output sink's error, and the
// summary of what the last job wrote.
//
// Everything here is rebuilt when a job starts (on the thread that starts it, before the
// worker) and is then the worker's, except the reading progress, which the user-interface
// thread reads while the worker runs, and the summary, which it reads once the outcome has
// been told.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "engine/ExportRow.h"
#include "engine/MissingFormatters.h"
#include "engine/ParamIndex.h"
#include "engine/PlainRow.h"
#include "engine/TextRows.h"
#include "engine/ValueList.h"

struct CJobWorkingState {
    // ---- Reading progress: written by the worker, read by the user-interface thread ----

    // A cache line of their own, so that the placement thread's reads of the members around
    // them do not bounce.
    alignas(64) std::atomic<std::uint64_t> m_nProgressPosition{0};
    std::atomic<std::uint64_t> m_nProgressEnd{0};
    alignas(64) char m_progressPadding = 0;

    // ---- The table being built: the worker's ----

    CExportRowLayout m_layout;
    alignas(64) CExportRow m_currentRow;
    alignas(64) CParamIndex m_index;
    // The selected parameters that are plain fields; the plain rows (while one is current,
    // m_currentRow is out of date).
    CPlainFields m_plainFields;
    // Lines of its own: placement writes it on every row while extraction reads the fields.
    alignas(64) CPlainRows m_plainRows;
    alignas(64) std::string m_strAppFolder;
    // Bumped whenever the column list changes; with m_expandMemo it lets a repeated widening
    // request that changed nothing skip the column search.
    alignas(64) std::uint64_t m_nColumnsVersion = 0;
    struct CExpandMemo {
        std::uint64_t nVersion = ~std::uint64_t{0};
        std::uint64_t nCounts = 0;  // bit n: a request for n columns changed nothing
    };
    std::vector<CExpandMemo> m_expandMemo;
    // The finished rows as CSV lines, when the job writes the CSV file (else they go to the
    // row spool encoded).
    alignas(64) CTextRows m_textRows;
    // The column list as the workers that convert parts of the log see it (written by the one
    // that joins their parts, read by them).
    std::mutex m_publishedColumnsMutex;
    std::uint64_t m_nPublishedColumnsVersion = 0;
    std::vector<std::string> m_publishedColumns;
    alignas(64) CValueList m_placedValues;     // the values being placed
    alignas(64) CValueList m_extractedValues;  // the values of the parameter being extracted
    // The plain row being made where placement runs on a thread of its own.
    alignas(64) CPlainRow m_extractedPlainRow;

    // ---- What the last job did: read once its outcome has been told ----

    alignas(64) std::vector<CMissingFormatter> m_missingFormatters;
    // Why the output sink failed the job; empty when it did not.
    std::string m_strOutputSinkError;
    bool m_bBodyWritten = false;
    std::uint64_t m_nWrittenRows = 0;
    std::size_t m_nWrittenColumns = 0;
};
