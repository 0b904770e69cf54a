/*
 * Builds the description as one ordered JSON document, whose keys come out in the order they are
 * assigned. Codes and raw values from the job are turned into words by the shared fact helpers,
 * and facts the job lacks become null. The result is returned as text; nothing is written to disk
 * here.
 */
#include "engine/sinks/JobDescriptionJson.h"

#include <nlohmann/json.hpp>

#include "engine/NumericReference.h"
#include "engine/ReferenceKind.h"
#include "engine/sinks/JobFacts.h"

namespace {

// An absent limit is null, which keeps it apart from a given limit of 0. A given one holds the
// number and its display text, such as raw 42 with text "42" for a plain number.
nlohmann::ordered_json Limit(bool bGiven, std::uint32_t nValue, const COutputJobInfo& job) {
    if (!bGiven) {
        return nullptr;
    }
    return {{"raw", nValue},
            {"text", FormatLimitText(nValue, job.nReferenceKind, job.nTimeFormat)}};
}

std::string Text(std::string_view text) {
    return std::string(UpToFirstZero(text));
}

}  // namespace

std::string FormatJobDescriptionJson(const COutputJobInfo& job, const CTidyColumns& columns,
                                     const std::string& strTableFile, std::uint64_t nRows,
                                     ConversionResult nResult) {
    nlohmann::ordered_json doc;
    doc["table"] = strTableFile;
    const std::string strCreation = FormatIsoCreationTime(job.creationTime);
    // Both arms of the creation time's conditional are wrapped in the JSON type because a null
    // pointer and a string have no common type.
    doc["log"] = {{"file_name", job.strLogFileName},
                  {"path", job.strLogPath},
                  {"header_text", Text(job.strHeaderText)},
                  {"ue_version", Text(job.strUeVersion)},
                  {"creation_time", strCreation.empty() ? nlohmann::ordered_json(nullptr)
                                                        : nlohmann::ordered_json(strCreation)}};
    // Made an array at once, so a job without parameters gives [] and not null.
    nlohmann::ordered_json params = nlohmann::ordered_json::array();
    if (job.pParams) {
        for (const auto& pParam : *job.pParams) {
            params.push_back({{"message", pParam->m_strGroupName},
                              {"message_kind", GetMessageKindName(pParam->m_nMessageKind)},
                              {"parameter", pParam->m_strParameterName},
                              {"display_name", pParam->m_strDisplayName}});
        }
    }
    doc["parameters"] = params;
    nlohmann::ordered_json reference = {
        {"name", GetReferenceChoiceName(job.nReferenceKind, job.nTimeFormat)}};
    // The clock key is present only for a time stamp reference; for other kinds it is left out,
    // not null.
    if (job.nReferenceKind == REF_UE_TIME_STAMP) {
        reference["clock"] = GetClockName(job.nTimeFormat);
    }
    reference["columns"] = GetNumericReferenceNames(job.nReferenceKind, job.nTimeFormat);
    doc["reference"] = reference;
    doc["limits"] = {{"start", Limit(job.bStartLimit, job.nStartLimit, job)},
                     {"end", Limit(job.bEndLimit, job.nEndLimit, job)}};
    doc["columns"] = columns.GetNames();
    doc["rows"] = nRows;
    doc["outcome"] = GetOutcomeName(nResult);
    // With the library's default error handler, dump throws on a byte that is not UTF-8; replace
    // keeps the description going. The false argument leaves non-ASCII characters as they are
    // instead of escaping them.
    return doc.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
}
