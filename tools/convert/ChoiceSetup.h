// Puts the command line's choice into the wizard's models (settings/TextChoice.h).
#pragma once

#include <string>

#include "tools/convert/ConvertOptions.h"

class CWizardModel;

// Applies the choice of options to wizard, whose tree has been filled. Returns false with
// the message to show in strError for an unreadable settings file, an unknown parameter
// entry or reference name, or a limit text that the limit field cannot show. The pages'
// checks are not made here.
bool ApplyChoice(const CConvertOptions& options, CWizardModel& wizard, std::string& strError);
