#include "files/ConfigFiles.h"

#include "files/ConfigFileError.h"
#include "files/ConfigLineValues.h"
#include "files/ConfigRecordText.h"
#include "files/TextFileWriter.h"
#include "platform/SafeFile.h"

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <type_traits>

namespace {

constexpr std::string_view programName = "QEL_EMAT";
const NumberRange quantity{0, 65535, "the configs quantity"};
const NumberRange version{0, 255, "a configs version"};

template <typename Table> std::string tableText(Table& table, const TConfigsVersions& versions) {
    TextFileWriter out;
    out.WriteLine("PROGRAM NAME:" + std::string(programName));
    out.WriteLine("PROGRAM MAJOR VERSION:", 1);
    out.WriteLine("PROGRAM MINOR VERSION:", 0);
    out.WriteLine("CONFIGS QUANTITY:", static_cast<std::int64_t>(table.size()));
    out.WriteLine("CONFIGS MAJOR VERSION:", versions.ConfigsMajorVersion);
    out.WriteLine("CONFIGS MINOR VERSION:", versions.ConfigsMinorVersion);
    out.WriteLine("CONFIGS CONF LOCAL VERSION:", versions.ConfigsLocalVersion);
    for (auto& record : table) {
        WriteToText(record, out);
    }
    return out.Text();
}

template <typename Table>
bool readTable(TextFileReader& in, Table& table, TConfigsVersions& versions,
               TValueRepairs* repairs) {
    // Exact: no blanks trimmed, case kept.
    if (TextAfterColon(in.ReadLine()) != programName) {
        return false;
    }
    in.ReadLine();
    in.ReadLine();
    const std::int32_t count = ReadNumber(in, LinePart::AfterColon, quantity);
    const int countLine = in.LineNumber();
    TConfigsVersions read;
    read.ConfigsMajorVersion =
        static_cast<std::uint8_t>(ReadNumber(in, LinePart::AfterColon, version));
    read.ConfigsMinorVersion =
        static_cast<std::uint8_t>(ReadNumber(in, LinePart::AfterColon, version));
    read.ConfigsLocalVersion =
        static_cast<std::uint8_t>(ReadNumber(in, LinePart::AfterColon, version));

    // Records the file does not reach keep what they held.
    Table copy = table;
    TValueRepairs repaired;
    const auto blocks = std::min<std::size_t>(static_cast<std::size_t>(count), copy.size());
    for (std::size_t n = 0; n < blocks; ++n) {
        ReadFromText(copy[n], in, &repaired);
    }
    // Only after the table's own blocks, so an error inside them is the one
    // reported.
    if (static_cast<std::size_t>(count) > copy.size()) {
        throw ConfigFileError(in.Name(), countLine,
                              std::to_string(count) + " configs, more than the " +
                                  std::to_string(copy.size()) + " the table holds");
    }
    static_assert(std::is_nothrow_swappable_v<typename Table::value_type>);
    table.swap(copy); // cannot throw, so the table is never half replaced
    versions = read;
    if (repairs != nullptr) {
        *repairs = std::move(repaired);
    }
    return true;
}

template <typename Table>
void saveTable(const std::string& fileName, Table& table, const TConfigsVersions& versions) {
    const platform::SafeWriteResult result =
        platform::WriteFileSafely(fileName, tableText(table, versions));
    if (!result.ok) {
        throw ConfigFileError(fileName, 0, "cannot be saved: " + result.error);
    }
}

template <typename Table>
bool loadTable(const std::string& fileName, Table& table, TConfigsVersions& versions,
               TValueRepairs* repairs) {
    TextFileReader in(fileName);
    return readTable(in, table, versions, repairs);
}

} // namespace

std::string EMATConfigsFileText(TEMATConfigs& table, const TConfigsVersions& versions) {
    return tableText(table, versions);
}
std::string MaterialConfigsFileText(TMaterialConfigs& table, const TConfigsVersions& versions) {
    return tableText(table, versions);
}
bool ReadEMATConfigs(TextFileReader& in, TEMATConfigs& table, TConfigsVersions& versions,
                     TValueRepairs* repairs) {
    return readTable(in, table, versions, repairs);
}
bool ReadMaterialConfigs(TextFileReader& in, TMaterialConfigs& table, TConfigsVersions& versions,
                         TValueRepairs* repairs) {
    return readTable(in, table, versions, repairs);
}

void SaveEMATConfigsToFile(const std::string& fileName, TEMATConfigs& table,
                           const TConfigsVersions& versions) {
    saveTable(fileName, table, versions);
}
void SaveMaterialConfigsToFile(const std::string& fileName, TMaterialConfigs& table,
                               const TConfigsVersions& versions) {
    saveTable(fileName, table, versions);
}
bool LoadEMATConfigsFromFile(const std::string& fileName, TEMATConfigs& table,
                             TConfigsVersions& versions, TValueRepairs* repairs) {
    return loadTable(fileName, table, versions, repairs);
}
bool LoadMaterialConfigsFromFile(const std::string& fileName, TMaterialConfigs& table,
                                 TConfigsVersions& versions, TValueRepairs* repairs) {
    return loadTable(fileName, table, versions, repairs);
}
