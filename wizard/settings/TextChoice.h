// A conversion's choice given as texts, as a command line or a script gives it: a settings
// file, or parameter entries, a reference name and limit texts. Applying it puts it into the
// wizard's models the way a user would on the pages: a settings file loaded, or parameters
// checked, the reference clicked and the limits typed.
#pragma once

#include <string>
#include <vector>

class CWizardModel;

struct CTextChoice {
    // A settings file (.rnf) saved by the wizard; when given, the rest is not used.
    std::string m_strSettingsFile;
    // "Display Name\Parameter Name" entries, each checking every parameter of that name
    // under that display name.
    std::vector<std::string> m_paramEntries;
    // A reference name ("Message Index", "UE Time Stamp (Fast)", ...); empty: the wizard's
    // default, "Message Index".
    std::string m_strReference;
    bool m_bStartGiven = false;
    std::string m_strStart;
    bool m_bEndGiven = false;
    std::string m_strEnd;

    // How the messages name the two limits and where the entries are listed.
    std::string m_strStartName = "--start";
    std::string m_strEndName = "--end";
    std::string m_strEntryListing = "--list shows them all";
};

// Applies the choice to wizard, whose tree has been filled. Returns false with the message
// to show in strError for an unreadable settings file, an unknown parameter entry or
// reference name, or a limit text that the limit field cannot show. The pages' checks
// (CWizardModel::ValidatePages) are not made here.
bool ApplyTextChoice(const CTextChoice& choice, CWizardModel& wizard, std::string& strError);
