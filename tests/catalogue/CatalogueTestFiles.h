// Catalogue files for the tests: the Access fixtures, and SQLite files built on the spot.
#pragma once

#include <string>
#include <tuple>
#include <vector>

#include "catalogue/ExportParam.h"

// <fixtures>/<name>/ExportParameters.mdb, and <fixtures>/<name> for the CSV files.
std::string FixtureCatalogue(const std::string& strName);
std::string FixtureFile(const std::string& strName);

// Runs an SQL script on a SQLite file, creating it when missing; fails the test on errors.
void ExecuteSql(const std::string& strPath, const std::string& strSql);

// The ExportParams table as the import tool creates it.
extern const char* const kCreateExportParamsSql;

// All nine fields of a record, for comparing lists.
using CParamFields = std::tuple<std::string, std::int32_t, std::string, std::string, std::string,
                                std::int32_t, std::int32_t, bool, std::string>;
std::vector<CParamFields> FieldsOf(const CExportParamList& list);
