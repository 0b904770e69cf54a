// The name of a new output file: "Convert " + the local date and time as
// "%d-%b-%y %H;%M;%S" (with English month abbreviations, whatever the locale) + ".csv".
#pragma once

#include <ctime>
#include <string>

std::string MakeOutputFileName(std::time_t nTime);
