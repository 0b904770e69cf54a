// The export module loaded into the test process the way the host loads it. The tests drive
// the window's code linked in statically (the module exports only its constructor and
// Close); the window's look-up of its module by file name then finds the module loaded, as
// it does in the host.
#pragma once

// Loads libOstrell.so of the build once; fails the process when it cannot be loaded.
void LoadExportModule();
