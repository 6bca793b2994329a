#pragma once

#include "files/TextFileReader.h"
#include "files/ValueRepair.h"
#include "model/ConfigTables.h"

#include <string>

// The EMAT (".ecf") and material (".mcf") config files: a seven-line header
// and one block per record, CR LF after every line.
//
// A save replaces the file whole or not at all. A load reads into copies and
// changes the table and the versions only once it has read all its blocks.
// Both throw ConfigFileError for a file that cannot be opened or written and
// for a line that must hold a number and does not; a load then has changed
// nothing. A load returns false, changing nothing, when the first line does
// not name the program; the header does not tell the two kinds apart.

void SaveEMATConfigsToFile(const std::string& fileName, TEMATConfigs& table,
                           const TConfigsVersions& versions);
void SaveMaterialConfigsToFile(const std::string& fileName, TMaterialConfigs& table,
                               const TConfigsVersions& versions);
// A load that returns true lists in `repairs`, when given, the values it
// had to replace by their defaults.
[[nodiscard]] bool LoadEMATConfigsFromFile(const std::string& fileName, TEMATConfigs& table,
                                           TConfigsVersions& versions,
                                           TValueRepairs* repairs = nullptr);
[[nodiscard]] bool LoadMaterialConfigsFromFile(const std::string& fileName, TMaterialConfigs& table,
                                               TConfigsVersions& versions,
                                               TValueRepairs* repairs = nullptr);

// The same without the disk: a whole file's bytes, and a load from a reader.
std::string EMATConfigsFileText(TEMATConfigs& table, const TConfigsVersions& versions);
std::string MaterialConfigsFileText(TMaterialConfigs& table, const TConfigsVersions& versions);
[[nodiscard]] bool ReadEMATConfigs(TextFileReader& in, TEMATConfigs& table,
                                   TConfigsVersions& versions, TValueRepairs* repairs = nullptr);
[[nodiscard]] bool ReadMaterialConfigs(TextFileReader& in, TMaterialConfigs& table,
                                       TConfigsVersions& versions,
                                       TValueRepairs* repairs = nullptr);
