// Where the application's data and converted files are: the installed layout beside bin/,
// the overrides of the catalogue and the dictionary, and the converted files' folder of a
// writable and of an installed application folder.
#include "components/DataFiles.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>

#include "components/AppFolder.h"
#include "tests/support/TempDir.h"

namespace fs = std::filesystem;

namespace {

// Sets an environment variable for the object's lifetime.
class CScopedEnv {
  public:
    CScopedEnv(const char* pszName, const std::string& strValue) : m_strName(pszName) {
        if (const char* pszOld = std::getenv(pszName)) {
            m_bHadOld = true;
            m_strOld = pszOld;
        }
        ::setenv(pszName, strValue.c_str(), 1);
    }
    ~CScopedEnv() {
        if (m_bHadOld) {
            ::setenv(m_strName.c_str(), m_strOld.c_str(), 1);
        } else {
            ::unsetenv(m_strName.c_str());
        }
    }

  private:
    std::string m_strName;
    bool m_bHadOld = false;
    std::string m_strOld;
};

TEST(DataFilesTest, AnInstalledProgramFindsShareOstrellBesideItsBin) {
    CTempDir dir;
    fs::create_directories(dir.File("usr/bin"));
    EXPECT_EQ(FindInstalledAppFolder(dir.File("usr/bin")), dir.File("usr/bin"));
    fs::create_directories(dir.File("usr/share/ostrell/DB"));
    EXPECT_EQ(FindInstalledAppFolder(dir.File("usr/bin")), dir.File("usr/share/ostrell"));
    // A folder with its own DB/ is an application folder itself, as in the build tree.
    fs::create_directories(dir.File("usr/bin/DB"));
    EXPECT_EQ(FindInstalledAppFolder(dir.File("usr/bin")), dir.File("usr/bin"));
}

TEST(DataFilesTest, OverridesReplaceTheApplicationFoldersFiles) {
    EXPECT_EQ(GetCatalogueFile("/app"), "/app/DB/ExportParameters.mdb");
    EXPECT_EQ(GetDictionaryFile("/app"), "/app/DB/MessageDictionary.txt");
    SetCatalogueFile("/elsewhere/c.sqlite");
    SetDictionaryFile("/elsewhere/d.txt");
    EXPECT_EQ(GetCatalogueFile("/app"), "/elsewhere/c.sqlite");
    EXPECT_EQ(GetDictionaryFile("/app"), "/elsewhere/d.txt");
    SetCatalogueFile("");
    SetDictionaryFile("");
    EXPECT_EQ(GetCatalogueFile("/app"), "/app/DB/ExportParameters.mdb");
}

TEST(DataFilesTest, ConvertedFilesGoToTheUsersFolderForAnInstalledApplicationFolder) {
    CTempDir dir;
    CScopedEnv dataHome("XDG_DATA_HOME", dir.File("data"));
    const std::string strUser = dir.File("data") + "/ostrell/Data Converter Files/";
    EXPECT_EQ(GetUserConvertedFilesFolder(), strUser);

    // A writable application folder keeps its own folder, even a missing one.
    fs::create_directories(dir.File("app"));
    EXPECT_EQ(GetConvertedFilesFolder(dir.File("app")), dir.File("app") + "/Data Converter Files/");
    // An installed one without a writable folder of its own: the user's, created.
    fs::create_directories(dir.File("usr/share/ostrell/DB"));
    EXPECT_EQ(GetConvertedFilesFolder(dir.File("usr/share/ostrell")), strUser);
    EXPECT_TRUE(fs::is_directory(strUser));
    // A folder nobody may write to, wherever it is.
    if (::geteuid() != 0) {
        EXPECT_EQ(GetConvertedFilesFolder("/proc"), strUser);
    }
}

TEST(DataFilesTest, TheUsersFolderFallsBackToHome) {
    CScopedEnv dataHome("XDG_DATA_HOME", "relative/is/ignored");
    CScopedEnv home("HOME", "/home/someone");
    EXPECT_EQ(GetUserConvertedFilesFolder(),
              "/home/someone/.local/share/ostrell/Data Converter Files/");
}

}  // namespace
