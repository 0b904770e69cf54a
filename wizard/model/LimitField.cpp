/*
 * Holds the masks of the limit fields and applies them in two ways: FitsMask tests a whole text,
 * and GetLineEditInputMask translates the mask for a Qt line edit. Both go through mask and input
 * template position by position, so the two strings of a mask need the same length. Setting or
 * clearing a mask leaves the displayed text alone; the caller has to set it.
 */
#include "wizard/model/LimitField.h"

const CLimitMask g_fourFieldTimeMask = {"DD DD DDD DDD", "__:__.___.___", "00:00.000.000"};
const CLimitMask g_fiveFieldTimeMask = {"DD DD DDD DDD D", "__:__.___.___._", "00:00.000.000.0"};
const CLimitMask g_sfnMask = {"  AAAA", "0x____", "0x0000"};

namespace {

// A plain range test does not depend on the locale and is defined for negative char values, unlike
// std::isdigit.
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

bool IsLetterOrDigit(char c) {
    return IsDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

}  // namespace

void CLimitField::SetMask(const CLimitMask& mask) {
    m_strMask = mask.m_pszMask;
    m_strInputTemplate = mask.m_pszInputTemplate;
    m_strInitialText = mask.m_pszInitialText;
    m_cFillChar = kLimitFieldFillChar;
}

void CLimitField::ClearMask() {
    m_strMask.clear();
    m_strInputTemplate.clear();
    m_strInitialText.clear();
    m_cFillChar = '\0';
}

bool CLimitField::FitsMask(std::string_view text) const {
    if (!HasMask()) {
        return true;
    }
    if (text.size() != m_strMask.size()) {
        return false;
    }
    for (std::size_t i = 0; i < m_strMask.size(); ++i) {
        char c = text[i];
        switch (m_strMask[i]) {
            case 'D':
                if (!IsDigit(c)) {
                    return false;
                }
                break;
            // Any letter passes, not only the hexadecimal ones: 0x12G4 fits g_sfnMask.
            case 'A':
                if (!IsLetterOrDigit(c)) {
                    return false;
                }
                break;
            default:
                // Position 2 of the time masks is a blank in the mask and a colon in the template,
                // so only a colon passes there.
                if (i >= m_strInputTemplate.size() || c != m_strInputTemplate[i]) {
                    return false;
                }
                break;
        }
    }
    return true;
}

// g_fourFieldTimeMask becomes 99:99.999.999;0 and g_sfnMask becomes \0\xNNNN;0. Without the
// backslashes Qt would take the 0 and the x as places for input.
std::string CLimitField::GetLineEditInputMask() const {
    if (!HasMask()) {
        return std::string();
    }
    std::string strInputMask;
    for (std::size_t i = 0; i < m_strMask.size(); ++i) {
        switch (m_strMask[i]) {
            case 'D':
                strInputMask += '9';
                break;
            case 'A':
                strInputMask += 'N';
                break;
            default: {
                char c = i < m_strInputTemplate.size() ? m_strInputTemplate[i] : ' ';
                // Every letter and digit and most signs have a meaning in an input mask;
                // a backslash makes the character a fixed one.
                if (!(c == ':' || c == '.' || c == ' ' || c == '_' || c == '-' || c == '/')) {
                    strInputMask += '\\';
                }
                strInputMask += c;
                break;
            }
        }
    }
    strInputMask += ';';
    strInputMask += m_cFillChar;
    return strInputMask;
}
