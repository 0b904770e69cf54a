/*
 * Loads a byte string as settings into a freshly built wizard and checks the result against an
 * independent decoding of the same bytes. The expected leaves come from walking the fixed tree
 * with the decoded entries, the expected page from the decoded values. When the load succeeds, the
 * state is saved to a second memory file and compared with bytes built from the same decoding. A
 * mismatch goes to Fail inside the RunCheck callback.
 */
#include "fuzz/checks/SettingsCheck.h"

#include <algorithm>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "fuzz/checks/CheckFailure.h"
#include "fuzz/checks/MemoryFile.h"
#include "fuzz/checks/SettingsReference.h"
#include "wizard/model/WizardModel.h"
#include "wizard/settings/SettingsFile.h"

namespace {

using CLeafName = std::pair<std::string, std::string>;  // parent text, text

// The parameters of the tree, as (display name, parameter name).
const CLeafName kParams[] = {
    {"", "top"}, {"", "top"},   {"A", "a1"},   {"A", "a2"},    {"A", "a1"}, {"B", "b1"},
    {"A", "a3"}, {"X\\Y", "Z"}, {"X", "Y\\Z"}, {"All", "All"}, {"E", ""},
};

// What the page shows, all of it.
struct CPageState {
    std::int32_t nReferenceChoice;
    std::int32_t nFormatIndex;
    bool bStart;
    bool bEnd;
    std::string strStartField;
    std::string strEndField;
    std::string strStartText;
    std::string strEndText;
    bool bFormatEnabled;
    std::string strStartMask;
    std::string strEndMask;
    bool bStartEnabled;
    bool bEndEnabled;

    bool operator==(const CPageState&) const = default;
};

// The values are matched to CPageState's members by position alone. Neighbours often share a type,
// so a swapped pair would still compile and put a value under the wrong name.
CPageState PageState(const CReferencePageModel& page) {
    return {page.GetReferenceChoice(),
            page.GetFormatIndex(),
            page.IsStartLimitSet(),
            page.IsEndLimitSet(),
            page.GetStartField().GetText(),
            page.GetEndField().GetText(),
            page.GetStartText(),
            page.GetEndText(),
            page.IsFormatEnabled(),
            page.GetStartField().GetMask(),
            page.GetEndField().GetMask(),
            page.GetStartField().IsEnabled(),
            page.GetEndField().IsEnabled()};
}

// Owns the parameters and the wizard whose tree is filled from them, and offers the walks that
// turn tree items into (parent text, text) pairs. The constructor fills the tree before it
// initialises the reference page.
class CFixedWizard {
  public:
    CFixedWizard() {
        for (const auto& [strDisplay, strName] : kParams) {
            m_params.push_back(std::make_unique<CExportParam>("G", MSG_KIND_GKI, strName, "", "", 0,
                                                              1, false, strDisplay));
        }
        FillParameterTree(m_wizard.GetTree(), m_params);
        m_wizard.GetReferencePage().OnInitDialog();
        // A multiset, because ("", "top") and ("A", "a1") each occur twice; a plain set would not
        // notice if the tree merged the equal leaves.
        std::multiset<CLeafName> leaves;
        for (const CParamTreeItem* p = Tree().GetFirstItem(); p; p = Tree().GetNextItem(p)) {
            if (p->IsLeaf()) {
                leaves.insert({p->GetParentText(), p->GetText()});
            }
        }
        if (leaves != std::multiset<CLeafName>(std::begin(kParams), std::end(kParams))) {
            Fail("the fixed tree does not have the expected leaves");
        }
    }

    CWizardModel& Wizard() { return m_wizard; }
    CParamTree& Tree() { return m_wizard.GetTree(); }
    CReferencePageModel& Page() { return m_wizard.GetReferencePage(); }

    // A state unlike any default and unlike what most files hold: every leaf checked, the
    // Marroq clock, both limits on.
    void SetBusyState() {
        for (std::size_t i = 0; i < Tree().GetTopLevelCount(); ++i) {
            Tree().CheckItem(Tree().GetTopLevelItem(i));
        }
        Page().OnReferenceClicked(1);
        Page().OnFormatChanged(2);
        Page().OnStartPointClicked(true);
        Page().SetStartText("00:01.000.000.5");
        Page().OnEndPointClicked(true);
        Page().SetEndText("01:02.003.004.5");
    }

    // The checked leaves in walk order.
    std::vector<CLeafName> CheckedLeaves() {
        // Equal leaves each add their own pair, so a load that checks only one of the two "a1"
        // leaves under "A" gives a shorter list than expected.
        std::vector<CLeafName> checked;
        for (const CParamTreeItem* p = Tree().GetFirstItem(); p; p = Tree().GetNextItem(p)) {
            if (Tree().IsChecked(p)) {
                checked.push_back({p->GetParentText(), p->GetText()});
            }
        }
        return checked;
    }
    // The leaves that the entries name, in walk order.
    std::vector<CLeafName> LeavesNamedBy(const std::vector<std::string>& entries) {
        std::set<CLeafName> named;
        for (const std::string& strEntry : entries) {
            // Only the first backslash splits: "X\Y\Z" names leaf "Y\Z" under "X", not leaf "Z"
            // under "X\Y", though both join to the same text. An entry without one gets an empty
            // parent, so "top" and "\top" name the same leaves, and "E\" names the leaf with empty
            // text.
            std::size_t nSlash = strEntry.find('\\');
            named.insert(nSlash == std::string::npos
                             ? CLeafName{"", strEntry}
                             : CLeafName{strEntry.substr(0, nSlash), strEntry.substr(nSlash + 1)});
        }
        std::vector<CLeafName> leaves;
        for (const CParamTreeItem* p = Tree().GetFirstItem(); p; p = Tree().GetNextItem(p)) {
            if (p->IsLeaf() && named.count({p->GetParentText(), p->GetText()})) {
                leaves.push_back({p->GetParentText(), p->GetText()});
            }
        }
        return leaves;
    }

  private:
    // Declared before m_wizard, so the parameters are destroyed after the wizard whose tree was
    // filled from them.
    CExportParamList m_params;
    CWizardModel m_wizard;
};

// A leaf with no parent text prints as [\top], the same form in which saving writes it.
std::string Describe(const std::vector<CLeafName>& leaves) {
    std::string str;
    for (const auto& [strParent, strText] : leaves) {
        str += " [" + Printable(strParent) + "\\" + Printable(strText) + "]";
    }
    return str;
}

// Both lists follow the tree walk, so the order of entries in the file and repeated entries make
// no difference, while a missing or extra leaf does.
void ExpectChecks(CFixedWizard& wizard, const std::vector<std::string>& entries) {
    std::vector<CLeafName> checked = wizard.CheckedLeaves();
    std::vector<CLeafName> expected = wizard.LeavesNamedBy(entries);
    if (checked != expected) {
        Fail("checked leaves" + Describe(checked) + " instead of" + Describe(expected));
    }
}

// The page shows a reference choice outside 0-2 as no radio button and a format index
// outside 0-3 as no selection, and reads either back as -1.
std::int32_t ShownChoice(std::int32_t nChoice) {
    return nChoice >= 0 && nChoice <= 2 ? nChoice : -1;
}
std::int32_t ShownFormat(std::int32_t nFormat) {
    return nFormat >= 0 && nFormat <= 3 ? nFormat : -1;
}

void ExpectLoadedPage(const CReferencePageModel& page, const CSettingsReference& expected) {
    // Flags count as set for any nonzero value, so a stored 7 must show as on. The texts below are
    // compared even when their flag is off.
    if (page.GetReferenceChoice() != ShownChoice(expected.nReferenceChoice) ||
        page.GetFormatIndex() != ShownFormat(expected.nFormatIndex) ||
        page.IsStartLimitSet() != (expected.bSetStartPoint != 0) ||
        page.IsEndLimitSet() != (expected.bSetEndPoint != 0)) {
        Fail("the reference page's choice, format or flags are not those read");
    }
    if (page.GetStartField().GetText() != expected.strStartText ||
        page.GetEndField().GetText() != expected.strEndText) {
        Fail("the limit fields show \"" + Printable(page.GetStartField().GetText()) + "\" and \"" +
             Printable(page.GetEndField().GetText()) + "\" instead of the texts read");
    }
}

// The file that saving the loaded state must write.
std::string ExpectedSave(CFixedWizard& wizard, const CSettingsReference& loaded) {
    std::string strFile;
    // The count is of leaves, not entries: a file with the single entry "A\a1" must save a count
    // of 2 and that string twice. Entries that name no leaf vanish.
    std::vector<CLeafName> checked = wizard.LeavesNamedBy(loaded.entries);
    PutSettingsInt32(strFile, static_cast<std::int32_t>(checked.size()));
    for (const auto& [strParent, strText] : checked) {
        PutSettingsString(strFile, strParent + "\\" + strText);
    }
    // Out-of-range values are not kept: a choice of 7 shows as no button and is written as -1,
    // four FF bytes.
    PutSettingsInt32(strFile, ShownChoice(loaded.nReferenceChoice));
    PutSettingsInt32(strFile, ShownFormat(loaded.nFormatIndex));
    // A flag of 7 is written as 1. With the flag at 0 the text read is dropped and "None" takes
    // its place.
    PutSettingsInt32(strFile, loaded.bSetStartPoint ? 1 : 0);
    PutSettingsString(strFile, loaded.bSetStartPoint ? loaded.strStartText : "None");
    PutSettingsInt32(strFile, loaded.bSetEndPoint ? 1 : 0);
    PutSettingsString(strFile, loaded.bSetEndPoint ? loaded.strEndText : "None");
    return strFile;
}

}  // namespace

std::string CheckSettingsReader(const std::uint8_t* pData, std::size_t nSize) {
    return RunCheck([&] {
        const std::string strInput(reinterpret_cast<const char*>(pData), nSize);
        const CSettingsReference expected = ReadSettingsReference(strInput);
        CMemoryFile file;
        file.Write(strInput);

        CFixedWizard wizard;
        // Everything is switched on before the load, so a check or limit that the load should
        // clear but leaves behind shows up as a difference.
        wizard.SetBusyState();
        const CPageState before = PageState(wizard.Page());
        const bool bLoaded = LoadSettings(file.GetPath(), wizard.Wizard());
        // Both parts must decode; a file whose entries are complete but whose end text is cut
        // short must fail to load.
        const bool bComplete = expected.bSelectionRead && expected.bReferenceRead;
        if (bLoaded != bComplete) {
            Fail(bLoaded ? "a file that ends before the layout (or holds a wide-text string) "
                           "loaded"
                         : "a complete file failed to load");
        }
        if (!bLoaded) {
            // If the entries themselves broke off, nothing is required of the tree; the page must
            // be unchanged in either case.
            if (expected.bSelectionRead) {
                ExpectChecks(wizard, expected.entries);
            }
            if (!(PageState(wizard.Page()) == before)) {
                Fail("a failed load changed the reference page");
            }
            return;
        }
        ExpectChecks(wizard, expected.entries);
        ExpectLoadedPage(wizard.Page(), expected);

        CMemoryFile saved;
        if (!SaveSettings(saved.GetPath(), wizard.Wizard())) {
            Fail("the loaded state could not be saved");
        }
        const std::string strSaved = saved.Read();
        // The expected bytes come from the decoded file and the tree's leaves, not from what is
        // checked now, so a wrong check cannot hide in both sides.
        if (strSaved != ExpectedSave(wizard, expected)) {
            Fail("saving the loaded state wrote " + Printable(strSaved) + " instead of " +
                 Printable(ExpectedSave(wizard, expected)));
        }
    });
}
