// Ctrl-C and SIGTERM: the handler only sets a flag; whoever converts looks at it.
#pragma once

// Installs the handlers of SIGINT and SIGTERM.
void InstallInterruptHandlers();

// Whether SIGINT or SIGTERM has arrived since the handlers were installed.
bool IsInterrupted();
