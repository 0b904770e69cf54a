// The Qt presenters of the platform's message boxes, file dialogs and shell opening.
#pragma once

// Installs the Qt presenters (the programs that show windows call this at start).
void InstallQtPresenters();

// Installs each Qt presenter only where no presenter has been installed, so that one the
// program chose (a test's, say) stays in place. The export window calls this.
void InstallQtPresentersWhereMissing();
