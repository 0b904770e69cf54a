// Catalogue files written for the window tests (SQLite files, which the catalogue reads as
// it reads Access ones).
#pragma once

#include <string>

// A catalogue of nParams DIAG parameters of the sample dictionary's serving cell
// measurement, ten to a group, with names far wider than the pages: group k is
// GroupName(k), parameter i is ParameterName(i).
void WriteLongNameCatalogue(const std::string& strPath, int nParams);
std::string LongGroupName(int nGroup);
std::string LongParameterName(int nParam);
