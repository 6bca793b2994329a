// The two config-file readers on arbitrary bytes. Beyond not crashing, every
// input must keep the readers' promises: a load that fails changes nothing,
// a load that succeeds leaves every record in range, and what was loaded
// writes out as a file that loads back to the same text.

#include "files/ConfigFileError.h"
#include "files/ConfigFiles.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

void require(bool holds, const char* promise) {
    if (!holds) {
        std::fprintf(stderr, "broken promise: %s\n", promise);
        std::abort();
    }
}

bool inRange(TEMATConfig record) {
    return record.CheckParameters();
}
bool inRange(TMaterialConfig record) {
    const double velocityInch = record.VelocityInch;
    return record.CheckParameters() && record.VelocityInch == velocityInch;
}

template <typename Table, typename Read, typename Text>
void checkReader(std::string_view bytes, Read read, Text text) {
    Table table;
    TConfigsVersions versions{1, 2, 3};
    const std::string before = text(table, versions);
    bool loaded = false;
    try {
        TextFileReader in("input", bytes);
        loaded = read(in, table, versions, nullptr);
    } catch (const ConfigFileError&) {
        require(text(table, versions) == before, "a failed load changes nothing");
        return;
    }
    if (!loaded) {
        require(text(table, versions) == before, "a refused header changes nothing");
        return;
    }
    for (const auto& record : table) {
        require(inRange(record), "every record is in range after a load");
    }
    const std::string written = text(table, versions);
    Table again;
    TConfigsVersions againVersions;
    TextFileReader in("written", written);
    TValueRepairs repairs;
    require(read(in, again, againVersions, &repairs), "a written file loads");
    require(repairs.empty(), "a written file needs no repair");
    require(text(again, againVersions) == written, "a written file loads back as it was");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    checkReader<TEMATConfigs>(bytes, ReadEMATConfigs, EMATConfigsFileText);
    checkReader<TMaterialConfigs>(bytes, ReadMaterialConfigs, MaterialConfigsFileText);
    return 0;
}
