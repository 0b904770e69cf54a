/*
 * Carries a failed check's text from Fail up to RunCheck as an exception, and makes raw bytes
 * readable for such texts.
 */
#include "fuzz/checks/CheckFailure.h"

#include <cstdio>
#include <exception>

void Fail(const std::string& strWhat) {
    throw CCheckFailure(strWhat);
}

std::string RunCheck(const std::function<void()>& body) {
    // CCheckFailure is itself a std::exception, so its handler must come first or its text would
    // get the "unexpected" prefix.
    try {
        body();
    } catch (const CCheckFailure& failure) {
        return failure.what();
    } catch (const std::exception& error) {
        return std::string("unexpected exception escaped: ") + error.what();
    } catch (...) {
        return "unexpected exception of unknown type escaped";
    }
    return std::string();
}

std::string Printable(const std::string& strText) {
    std::string strOut;
    // Unsigned, so that byte 0xE9 prints as \xE9 and not as a sign-extended number.
    for (unsigned char c : strText) {
        if (c >= 0x20 && c < 0x7F && c != '\\') {
            strOut += static_cast<char>(c);
        } else {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
            strOut += escaped;
        }
    }
    return strOut;
}
