// Whether a decoded message of the sample dictionary has the payload that the sample
// messages describe: its length and the ranges of its values.
#pragma once

#include <string>

#include "tests/tools/DecodedMessage.h"

// "" when the payload is well formed (or the message is not a sample one), else the fault.
// bRecord: the message came as a GKI signal record.
std::string CheckSamplePayload(const CDecodedMessage& decoded, bool bRecord);
