// An application folder of its own for a window test: DB/ copied from the build's
// application folder (the sample catalogue, the message dictionary, the sample formatter
// library) and an empty "Data Converter Files" folder, in a fresh temporary folder that the
// code is pointed at for the object's lifetime.
#pragma once

#include <string>

#include "tests/support/TempDir.h"

class CGuiAppFolder {
  public:
    // strCatalogue: the catalogue to put in DB/ instead of the sample one (a path), or empty.
    explicit CGuiAppFolder(const std::string& strCatalogue = std::string());
    ~CGuiAppFolder();
    CGuiAppFolder(const CGuiAppFolder&) = delete;
    CGuiAppFolder& operator=(const CGuiAppFolder&) = delete;

    const std::string& Path() const { return m_temp.Path(); }
    // <app>/Data Converter Files/, with its trailing '/'.
    std::string GetConverterFolder() const;
    // A file in the temporary folder beside the application folder's contents.
    std::string File(const std::string& strName) const { return m_temp.File(strName); }
    // Removes the "Data Converter Files" folder (conversions then cannot write).
    void RemoveConverterFolder();

  private:
    CTempDir m_temp;
};
