/*
 * Formats a local time as a CSV file name: 5 March 2024, 07:08:09 gives "Convert 05-Mar-24
 * 07;08;09.csv".
 */
#include "engine/OutputFileName.h"

#include <cstdio>

std::string MakeOutputFileName(std::time_t nTime) {
    static const char* const kMonths[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                            "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    std::tm local{};
    localtime_r(&nTime, &local);
    char name[64];
    // tm_year counts from 1900, so 2024 is 124 and % 100 gives 24.
    std::snprintf(name, sizeof name, "Convert %02d-%s-%02d %02d;%02d;%02d.csv", local.tm_mday,
                  kMonths[local.tm_mon % 12], local.tm_year % 100, local.tm_hour, local.tm_min,
                  local.tm_sec);
    return name;
}
