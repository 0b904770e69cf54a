// The kind of log message that carries a parameter.
#pragma once

#include <cstdint>

enum MessageKind : std::int32_t {
    MSG_KIND_DIAG = 0,
    MSG_KIND_GKI = 1,
    MSG_KIND_DSP = 2,
    MSG_KIND_UNKNOWN = 3,  // a message type or message that is not used
};
