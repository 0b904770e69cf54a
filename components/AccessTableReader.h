// Reads one table of an Access file through libmdb (Jet 4 is what the tests cover).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "components/DbTableReader.h"

class CAccessTableReader : public IDbTableReader {
  public:
    // Throws CDbError (DB_ERROR_OPEN) when the file or the table cannot be opened.
    CAccessTableReader(const std::string& strPath, const std::string& strTable);
    ~CAccessTableReader() override;

    std::string GetEngineName() const override;
    const std::vector<std::string>& GetColumnNames() const override;
    void Rewind() override;
    bool Fetch() override;
    const CDbValue& GetValue(std::size_t nColumn) const override;

  private:
    struct CState;
    std::unique_ptr<CState> m_pState;
};
