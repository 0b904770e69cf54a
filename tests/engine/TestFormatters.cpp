// Formatting functions that the engine tests load like any catalogue-named library.

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <stdexcept>

#include "formatters/OstrellFormatter.h"

namespace {
std::mutex g_gateMutex;
std::condition_variable g_gateChanged;
bool g_bGateOpen = false;
std::atomic<int> g_nGateCalls{0};
}  // namespace

OSTRELL_FORMATTER_EXPORT void AppendsNothing(const unsigned char*, int32_t, OstrellValueList*) {}

OSTRELL_FORMATTER_EXPORT void AppendsThree(const unsigned char*, int32_t length,
                                           OstrellValueList* values) {
    OstrellAppendValue(values, "one");
    OstrellAppendValue(values, length > 0 ? "two" : "");
    OstrellAppendValue(values, "three");
}

OSTRELL_FORMATTER_EXPORT void AppendsLength(const unsigned char*, int32_t length,
                                            OstrellValueList* values) {
    char text[16];
    int n = 0;
    unsigned u = static_cast<unsigned>(length);
    char digits[16];
    do {
        digits[n++] = static_cast<char>('0' + u % 10);
        u /= 10;
    } while (u);
    for (int i = 0; i < n; ++i) {
        text[i] = digits[n - 1 - i];
    }
    OstrellAppendValueBytes(values, text, static_cast<size_t>(n));
}

OSTRELL_FORMATTER_EXPORT void Throws(const unsigned char*, int32_t, OstrellValueList*) {
    throw std::runtime_error("formatter failure");
}

// Blocks every call until the test opens the gate; counts the calls.
OSTRELL_FORMATTER_EXPORT void Gate(const unsigned char*, int32_t, OstrellValueList* values) {
    g_nGateCalls.fetch_add(1);
    std::unique_lock<std::mutex> lock(g_gateMutex);
    g_gateChanged.wait(lock, [] { return g_bGateOpen; });
    OstrellAppendValue(values, "gate");
}

OSTRELL_FORMATTER_EXPORT int GateCalls() {
    return g_nGateCalls.load();
}

OSTRELL_FORMATTER_EXPORT void SetGate(int bOpen) {
    std::lock_guard<std::mutex> lock(g_gateMutex);
    g_bGateOpen = bOpen != 0;
    g_gateChanged.notify_all();
}

// The payload's first byte as one value, or three values when that byte is 9: a parameter
// that widens the column list once, wherever such a message is.
OSTRELL_FORMATTER_EXPORT void ThreeOnNine(const unsigned char* payload, int32_t length,
                                          OstrellValueList* values) {
    if (length < 1) {
        return;
    }
    const char digit[2] = {static_cast<char>('0' + payload[0] % 10), '\0'};
    OstrellAppendValue(values, digit);
    if (payload[0] == 9) {
        OstrellAppendValue(values, "b");
        OstrellAppendValue(values, "c");
    }
}

// Texts of every kind a function may hand over: one longer than a cell keeps in itself, a null
// pointer (an empty text, whatever the length says), an empty one; none at all for a payload of
// one byte.
OSTRELL_FORMATTER_EXPORT void AppendsOddTexts(const unsigned char*, int32_t length,
                                              OstrellValueList* values) {
    if (length == 1) {
        return;
    }
    OstrellAppendValue(values, "a value longer than the thirty-two bytes of a short text");
    OstrellAppendValueBytes(values, nullptr, 5);
    OstrellAppendValue(values, "");
}
