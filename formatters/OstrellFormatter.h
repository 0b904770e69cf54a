/*
 * Formatting functions for the log converter.
 *
 * A catalogue row that names a library (DLL_Name) and a function (Func_Name) has its values
 * made by that function instead of being cut from the message by offset and size. The
 * library is a shared object; the converter appends ".dll" to DLL_Name unless the name ends
 * in ".dll" (any case) or ".so", and loads the file from <app>/DB/ only (never through the
 * loader's search path): the name may hold no control character, no '/' or '\' and no
 * "..", and a link must not lead out of DB/. The function must be one the library itself
 * exports. Build a formatter library against this header alone:
 *
 *     #include "OstrellFormatter.h"
 *
 *     OSTRELL_FORMATTER_EXPORT void MyValues(const unsigned char* payload, int32_t length,
 *                                            OstrellValueList* values) {
 *         if (length >= 2) {
 *             char text[16];
 *             snprintf(text, sizeof text, "%u", payload[0] + 256u * payload[1]);
 *             OstrellAppendValue(values, text);
 *         }
 *     }
 *
 *     g++ -shared -fPIC -o MyFormatters.dll my_formatters.cpp
 *     g++ -shared -fPIC $(pkg-config --cflags ostrell-formatter) -o MyFormatters.dll ...
 *
 * The function receives the message's payload (the bytes after the message header) and its
 * length, and appends one text per value it finds: none, one or several. Several values
 * spread over indexed columns ("Name1", "Name2", ...). The payload is valid only during the
 * call, and values may be appended only during the call. A value text ends at its first
 * zero byte in the output file. The function runs on the converter's worker thread; a C++
 * exception that escapes it ends the conversion with errors (the rows so far are kept).
 */
#ifndef OSTRELL_FORMATTER_H
#define OSTRELL_FORMATTER_H

/* The version of the interface between the converter and formatter libraries: the list's
 * layout and the function's signature. It changes whenever either does; a library can check
 * the header it is built against:
 *
 *     #if OSTRELL_FORMATTER_ABI_VERSION != 1
 *     #error "built for formatter ABI 1"
 *     #endif
 *
 * Installed, the header is found with pkg-config (ostrell-formatter, variable abi_version)
 * or CMake (find_package(OstrellFormatter), OstrellFormatter_ABI_VERSION). */
#define OSTRELL_FORMATTER_ABI_VERSION 1

#include <stddef.h>
#include <stdint.h>
#include <string.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct OstrellValueList OstrellValueList;

/* The list a formatting function appends its values to. Use OstrellAppendValue or
 * OstrellAppendValueBytes; the members belong to the converter. */
struct OstrellValueList {
    void* context;
    void (*append)(OstrellValueList* list, const char* text, size_t length);
};

/* The signature of a formatting function. */
typedef void (*OstrellFormatFunction)(const unsigned char* payload, int32_t length,
                                      OstrellValueList* values);

/* Appends one value: the given bytes. */
static inline void OstrellAppendValueBytes(OstrellValueList* list, const char* text,
                                           size_t length) {
    list->append(list, text, length);
}

/* Appends one value: a zero-terminated text. */
static inline void OstrellAppendValue(OstrellValueList* list, const char* text) {
    list->append(list, text, strlen(text));
}

#ifdef __cplusplus
}
#endif

#if defined(__GNUC__)
#define OSTRELL_FORMATTER_VISIBILITY __attribute__((visibility("default")))
#else
#define OSTRELL_FORMATTER_VISIBILITY
#endif

#ifdef __cplusplus
#define OSTRELL_FORMATTER_EXPORT extern "C" OSTRELL_FORMATTER_VISIBILITY
#else
#define OSTRELL_FORMATTER_EXPORT OSTRELL_FORMATTER_VISIBILITY
#endif

#endif /* OSTRELL_FORMATTER_H */
