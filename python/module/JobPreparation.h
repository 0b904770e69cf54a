// A job described from a choice given as texts, through the wizard's models as
// ostrell-convert does it: the catalogue loaded into the parameter tree, the choice applied,
// the pages' checks made, the message dictionary loaded, and the job assembled.
#pragma once

#include <string>
#include <vector>

#include "wizard/settings/TextChoice.h"

class CConversionJob;
class CModuleCall;

// The job's description in the words of the choice, for the caller to keep beside the table.
struct CJobDescription {
    // The "Display Name\Parameter Name" entry of every selected parameter, in the job's order.
    std::vector<std::string> m_paramEntries;
    std::string m_strReference;
    // Empty when the limit is not set.
    std::string m_strStart;
    std::string m_strEnd;
};

// Writes the job's description; throws CChoiceFailure with the reason (and the messages the
// models showed) when the choice cannot become a job.
CJobDescription PrepareJob(const CTextChoice& choice, const CModuleCall& call, CConversionJob& job);

// Every parameter of the catalogue as the selection page's tree holds it.
struct CCatalogueEntry {
    std::string m_strEntry;        // "Display Name\Parameter Name", as a choice names it
    std::string m_strDisplayName;  // the tree's group item
    std::string m_strParameter;    // the tree's leaf
    std::string m_strMessage;      // the carrying message's name in the catalogue
    std::string m_strKind;         // "DIAG", "GKI" or "DSP"
    std::int32_t m_nOffset = -1;
    std::int32_t m_nSize = -1;
    std::string m_strFunction;
    std::string m_strLibrary;
};
std::vector<CCatalogueEntry> ListCatalogue(const CModuleCall& call);
