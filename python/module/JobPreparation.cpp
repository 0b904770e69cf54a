/*
 * Builds a conversion job, or a listing of the catalogue, by driving the wizard's models directly.
 * PrepareJob and ListCatalogue both begin with CreateWizard, which clears the shared catalogue and
 * has the models created anew. PrepareJob then applies the choice, runs the pages' checks, loads
 * the dictionary and assembles the job, in that order. A step that reports failure ends the call
 * with a CChoiceFailure carrying the reason.
 */
#include "python/module/JobPreparation.h"

#include "catalogue/ParamCatalog.h"
#include "decoder/MessageDecoder.h"
#include "engine/ConversionJob.h"
#include "engine/sinks/JobFacts.h"
#include "python/module/ModuleCall.h"
#include "wizard/model/LeafAddress.h"
#include "wizard/model/WizardModel.h"

namespace {

// The wizard's models created as the view creates them, from the catalogue read afresh (the
// application folder, or the file in it, may have changed since the last call).
void CreateWizard(CWizardModel& wizard, const CModuleCall& call) {
    CParamCatalog::Instance().Clear();
    if (!wizard.OnCreate()) {
        throw CChoiceFailure(call.JoinMessages("no parameters in the catalogue " +
                                               call.GetAppFolder() + "/DB/ExportParameters.mdb"));
    }
}

}  // namespace

CJobDescription PrepareJob(const CTextChoice& choice, const CModuleCall& call,
                           CConversionJob& job) {
    CWizardModel wizard;
    CreateWizard(wizard, call);
    std::string strError;
    if (!ApplyTextChoice(choice, wizard, strError)) {
        throw CChoiceFailure(strError);
    }
    // The checks of "Convert Data"; their messages are the reason.
    if (!wizard.ValidatePages()) {
        throw CChoiceFailure(call.JoinMessages());
    }
    if (!LoadSharedDictionary(call.GetAppFolder(), strError)) {
        throw CChoiceFailure("Can't load the message dictionary.\n" + strError);
    }
    // The job is first touched here, so a choice that fails in a step above leaves it unchanged.
    wizard.AssembleJob(job);

    CJobDescription description;
    // Taken from the assembled job and not from the choice's entries, so that the description
    // follows the job's own selection and order.
    for (const auto& pParam : job.m_selectedParams) {
        description.m_paramEntries.push_back(
            MakeEntry(pParam->m_strDisplayName, pParam->m_strParameterName));
    }
    const CReferencePageModel& page = wizard.GetReferencePage();
    description.m_strReference = page.GetReferenceName();
    // The text is copied only for a limit that is set; otherwise it stays empty, which MakeJobInfo
    // turns into None.
    if (page.IsStartLimitSet()) {
        description.m_strStart = page.GetStartText();
    }
    if (page.IsEndLimitSet()) {
        description.m_strEnd = page.GetEndText();
    }
    return description;
}

std::vector<CCatalogueEntry> ListCatalogue(const CModuleCall& call) {
    CWizardModel wizard;
    CreateWizard(wizard, call);
    const CParamTree& tree = wizard.GetTree();
    std::vector<CCatalogueEntry> entries;
    for (const CParamTreeItem* pItem = tree.GetFirstItem(); pItem;
         pItem = tree.GetNextItem(pItem)) {
        const CExportParam* pParam = pItem->GetItemData();
        // Only items that carry a parameter become entries; the walk passes over the others.
        if (!pParam) {
            continue;
        }
        // The texts are copied into the entry because the wizard, and the tree with it, ends with
        // this function.
        CCatalogueEntry entry;
        entry.m_strEntry = MakeEntry(pItem->GetParentText(), pItem->GetText());
        entry.m_strDisplayName = pItem->GetParentText();
        entry.m_strParameter = pItem->GetText();
        entry.m_strMessage = pParam->m_strGroupName;
        entry.m_strKind = GetMessageKindName(pParam->m_nMessageKind);
        entry.m_nOffset = pParam->m_nOffset;
        entry.m_nSize = pParam->m_nSize;
        entry.m_strFunction = pParam->m_strFuncName;
        entry.m_strLibrary = pParam->m_strDllName;
        entries.push_back(std::move(entry));
    }
    return entries;
}
