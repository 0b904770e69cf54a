// The data files an application folder provides, and the folder converted files go to.
//   catalogue   <app>/DB/ExportParameters.mdb, unless a file is set with SetCatalogueFile
//   dictionary  <app>/DB/MessageDictionary.txt, unless a file is set with SetDictionaryFile
//   converted   <app>/Data Converter Files/ when the user may write there (or may write the
//               application folder, and it is not an installed <prefix>/share/ostrell),
//               else the user's own "$XDG_DATA_HOME/ostrell/Data Converter Files/"
//               (~/.local/share when XDG_DATA_HOME is unset), created when missing: an
//               installed program's application folder is read-only.
#pragma once

#include <string>

// Overrides the catalogue or the dictionary for the rest of the process (the tools'
// --catalogue and --dictionary); an empty text removes the override.
void SetCatalogueFile(const std::string& strPath);
void SetDictionaryFile(const std::string& strPath);

std::string GetCatalogueFile(const std::string& strAppFolder);
std::string GetDictionaryFile(const std::string& strAppFolder);

// The folder converted files and settings files go to by default, ending in a '/'.
std::string GetConvertedFilesFolder(const std::string& strAppFolder);

// The user's folder for converted files: $XDG_DATA_HOME/ostrell/Data Converter Files/, else
// $HOME/.local/share/ostrell/Data Converter Files/; empty when neither variable is set.
std::string GetUserConvertedFilesFolder();
