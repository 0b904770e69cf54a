/*
 * Picks a rule by the name of a decoded message, in one if/else chain, and returns a fault text
 * when the payload breaks it or "" when it does not. Rules test the length before they read a
 * byte, and the short-circuit of || keeps short payloads from being read past their end. A name
 * without a rule gives "".
 */
#include "tests/tools/SamplePayloadCheck.h"

#include "platform/LittleEndian.h"

namespace {

// The id is printed in decimal: 0x1A3 appears as "HAL__IPC__PLP_MSG 419: bad AGC report".
std::string Fault(const CDecodedMessage& decoded, const std::string& strWhat) {
    return decoded.strName + " " + std::to_string(decoded.nDspId) + ": " + strWhat;
}

}  // namespace

// "" when the payload has the length and the value ranges of its message, else the fault.
std::string CheckSamplePayload(const CDecodedMessage& decoded, bool bRecord) {
    const std::uint8_t* p = decoded.pPayload;
    const std::size_t n = decoded.nPayloadSize;
    const std::string& strName = decoded.strName;
    auto size = [&](std::size_t nExpected) { return n == nExpected; };
    if (strName == "L1__MEAS__SERVING_CELL_IND") {
        // The fields fill the 8 bytes without gaps: two at 0, four at 2, then one each at 6 and 7.
        if (!size(8) || LoadLe16(p) > 503 || LoadLe32(p + 2) > 65535 || p[6] > 97 || p[7] > 34) {
            return Fault(decoded, "bad serving cell payload");
        }
    } else if (strName == "L1__MEAS__NEIGHBOUR_CELL_IND") {
        // n < 1 comes first so that the count can be read. Three neighbours need 1 + 2 * 3 = 7
        // bytes, and more than 8 are refused.
        if (n < 1 || p[0] > 8 || !size(1 + 2u * p[0])) {
            return Fault(decoded, "bad neighbour count or length");
        }
        for (int i = 0; i < p[0]; ++i) {
            if (LoadLe16(p + 1 + 2 * i) > 503) {
                return Fault(decoded, "neighbour cell id above 503");
            }
        }
    } else if (strName == "MAC__UL__BSR_REPORT") {
        if (!size(5) || LoadLe32(p) > 150000 || p[4] > 3) {
            return Fault(decoded, "bad buffer status");
        }
    } else if (strName == "MAC__DL__HARQ_STATS" && !size(4)) {
        // Here the length is part of the branch condition. A correct length falls through the
        // remaining names, none of which match, to the final "".
        return Fault(decoded, "bad HARQ length");
    } else if (strName == "RLC__DL__STATS_IND" && !size(8)) {
        return Fault(decoded, "bad RLC length");
    } else if (strName == "PDCP__UL__DATA_STATS" && (!size(5) || p[0] < 1 || p[0] > 8)) {
        return Fault(decoded, "bad PDCP payload");
    } else if (decoded.nKind == DECODED_DSP && strName == "HAL__IPC__PLP_MSG" &&
               decoded.nDspId == 0x1A3 && (!size(3) || p[2] > 3)) {
        // The same name with another id is not checked.
        return Fault(decoded, "bad AGC report");
    } else if (decoded.nKind == DECODED_DSP && strName == "HAL__IPC__IPC_SEND" &&
               decoded.nDspId == 0x042 && !size(2)) {
        return Fault(decoded, "bad transmit power");
    } else if (strName == "RRC_CONNECTION_SETUP" && (bRecord || !size(2) || p[0] > 3 || p[1] > 7)) {
        // The RRC and NAS messages must not come as signal records; L1_POWER_CONTROL_IND must.
        return Fault(decoded, "bad RRC setup");
    } else if (strName == "RRC_CONNECTION_RELEASE" && (bRecord || !size(1) || p[0] > 3)) {
        return Fault(decoded, "bad RRC release");
    } else if (strName == "NAS_ATTACH_REQUEST") {
        // The first character of the name must be printable, so an empty name is refused.
        if (bRecord || !size(9) || p[0] < 1 || p[0] > 3 || p[1] < 0x20 || p[1] > 0x7E) {
            return Fault(decoded, "bad attach request");
        }
        bool bPadding = false;
        for (int i = 1; i < 9; ++i) {
            bPadding = bPadding || p[i] == 0;
            // After the first zero the rest must be zero too: "AB" and six zeros pass, while 'A',
            // 0, 'B' fails at i = 3.
            if (bPadding ? p[i] != 0 : (p[i] < 0x20 || p[i] > 0x7E)) {
                return Fault(decoded, "network name is not zero-padded ASCII");
            }
        }
    } else if (strName == "L1_POWER_CONTROL_IND" && (!bRecord || !size(2))) {
        return Fault(decoded, "bad power control");
    }
    return "";
}
