// The causes that a job's outcome carries (IConversionObserver::OnConvertDoneWithReason).
#pragma once

#include <string>

// "<what>: <path>: <reason>", where the reason is what strSystemText says after the path
// (the platform's texts read "... <path>: <the system's reason>"), or the whole text when it
// does not name the path that way.
std::string MakePathReason(const std::string& strWhat, const std::string& strPath,
                           const std::string& strSystemText);
