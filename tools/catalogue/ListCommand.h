// ostrell-catalogue list: the accepted parameters as the wizard's tree groups them, and the
// rows the loader rejects with the rule each one breaks.
#pragma once

#include <ostream>

#include "tools/catalogue/ToolCommon.h"

int RunListCommand(const CCatalogueSource& source, std::ostream& out, std::ostream& err);
