// What the system uses of the host log viewer: the log on show (its file name and full
// path) and the viewer's reference to the export window, which the window clears when it
// goes away. The viewer program and the command-line tools each hold a CViewer.
#pragma once

#include <string>

class CCurrentLog {
  public:
    // The log's file name, without its folder.
    const std::string& GetFileName() const { return m_strFileName; }
    // The log's full path, ending in its file name.
    const std::string& GetPathName() const { return m_strPathName; }

    // Sets both from a path.
    void SetPath(const std::string& strPath) {
        m_strPathName = strPath;
        std::size_t nSlash = strPath.rfind('/');
        m_strFileName = nSlash == std::string::npos ? strPath : strPath.substr(nSlash + 1);
    }

  private:
    std::string m_strFileName;
    std::string m_strPathName;
};

class CViewer {
  public:
    CCurrentLog& GetCurrentLog() { return m_currentLog; }
    const CCurrentLog& GetCurrentLog() const { return m_currentLog; }

    // The viewer's reference to the export window; null while there is none.
    void* m_pExportWindow = nullptr;

  private:
    CCurrentLog m_currentLog;
};
