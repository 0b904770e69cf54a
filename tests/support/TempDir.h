// A fresh folder under the system's temporary folder, removed with everything in it when
// the object goes away.
#pragma once

#include <string>

class CTempDir {
  public:
    CTempDir();
    ~CTempDir();
    CTempDir(const CTempDir&) = delete;
    CTempDir& operator=(const CTempDir&) = delete;

    const std::string& Path() const { return m_strPath; }
    // Path() + "/" + strName
    std::string File(const std::string& strName) const;

  private:
    std::string m_strPath;
};

// Whole contents of a file ("" when it cannot be read), and writing one.
std::string ReadFileBytes(const std::string& strPath);
void WriteFileBytes(const std::string& strPath, const std::string& strBytes);
