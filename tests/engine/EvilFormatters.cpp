// A formatter library that must never be loaded: tests place it outside <app>/DB/ (or reach
// it by a link, the working folder or the loader's search path). Loading it runs its
// constructor, which leaves the file that OSTRELL_TEST_MARKER names.

#include <cstdio>
#include <cstdlib>

#include "formatters/OstrellFormatter.h"

namespace {

struct CLeavesMarker {
    CLeavesMarker() {
        if (const char* pMarker = std::getenv("OSTRELL_TEST_MARKER")) {
            if (std::FILE* pFile = std::fopen(pMarker, "w")) {
                std::fclose(pFile);
            }
        }
    }
} g_leavesMarker;

}  // namespace

OSTRELL_FORMATTER_EXPORT void Values(const unsigned char*, int32_t, OstrellValueList* values) {
    OstrellAppendValue(values, "evil");
}
