/*
 * Fills a temporary folder and only then makes it the application folder. The shared catalogue is
 * cleared at both ends of the object's life, so nothing read from one test's folder reaches the
 * next.
 */
#include "tests/gui/support/GuiAppFolder.h"

#include <filesystem>

#include "catalogue/ParamCatalog.h"
#include "components/AppFolder.h"
#include "tests/gui/support/LoadedModule.h"

CGuiAppFolder::CGuiAppFolder(const std::string& strCatalogue) {
    namespace fs = std::filesystem;
    LoadExportModule();
    fs::copy(fs::path(OSTRELL_APP_DIR) / "DB", fs::path(Path()) / "DB",
             fs::copy_options::recursive);
    if (!strCatalogue.empty()) {
        // Has to follow the copy of DB, because it replaces the sample catalogue copied there.
        fs::copy_file(strCatalogue, fs::path(Path()) / "DB" / "ExportParameters.mdb",
                      fs::copy_options::overwrite_existing);
    }
    fs::create_directory(fs::path(Path()) / "Data Converter Files");
    SetAppFolder(Path());
    // The catalogue is read again from this folder when a window next asks for it.
    CParamCatalog::Instance().Clear();
}

// Runs before m_temp is destroyed, so the application folder setting is dropped before its
// temporary folder object goes.
CGuiAppFolder::~CGuiAppFolder() {
    CParamCatalog::Instance().Clear();
    SetAppFolder(std::string());
}

std::string CGuiAppFolder::GetConverterFolder() const {
    return Path() + "/Data Converter Files/";
}

void CGuiAppFolder::RemoveConverterFolder() {
    std::filesystem::remove_all(Path() + "/Data Converter Files");
}
