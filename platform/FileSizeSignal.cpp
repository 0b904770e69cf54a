/*
 * Sets SIGXFSZ to ignored for the whole process, all threads included.
 */
#include "platform/FileSizeSignal.h"

#include <csignal>

void IgnoreFileSizeSignal() {
    std::signal(SIGXFSZ, SIG_IGN);
}
