// The application folder: where DB/ (the catalogue, the message dictionary, formatter
// libraries) and "Data Converter Files/" live. It is the folder set by SetAppFolder (the
// tools' --app-dir), else the value of OSTRELL_HOME when set, else the folder that holds
// the running executable, or for an installed program whose folder has no DB/, the
// <prefix>/share/ostrell beside its <prefix>/bin. Never ends in a separator (unless it is "/").
#pragma once

#include <string>

std::string GetAppFolder();

// Overrides the application folder for the rest of the process; an empty text removes the
// override.
void SetAppFolder(const std::string& strFolder);

// The application folder of an executable in strExecutableFolder: that folder when it holds
// DB/, else <strExecutableFolder>/../share/ostrell when that holds DB/, else that folder.
std::string FindInstalledAppFolder(const std::string& strExecutableFolder);

// The folder of the running executable.
std::string GetExecutableFolder();
