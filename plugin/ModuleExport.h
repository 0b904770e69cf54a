// Marks the members that the module exports. The module is built with hidden visibility;
// only what carries this mark (and its version script lets through) is seen by the host.
#pragma once

#if defined(__GNUC__)
#define OSTRELL_MODULE_EXPORT __attribute__((visibility("default")))
#else
#define OSTRELL_MODULE_EXPORT
#endif
