// The two config-file readers on arbitrary bytes. Beyond not crashing, every
// input must keep the readers' promises: a load that fails changes nothing,
// a load that succeeds leaves every record in range, and what was loaded
// writes out as a file that loads back to the same text.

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
    TextFileReader in("input", bytes);
    const TFileResult loaded = read(in, table, versions, nullptr);
    if (!loaded) {
        require(text(table, versions) == before, "a failed or refused load changes nothing");
        require(loaded.Refused() || !loaded.error.reason.Empty(), "a failure says why");
        return;
    }
    for (const auto& record : table) {
        require(inRange(record), "every record is in range after a load");
    }
    const std::string written = text(table, versions);
    Table again;
    TConfigsVersions againVersions;
    TextFileReader writtenIn("written", written);
    TValueRepairs repairs;
    require(static_cast<bool>(read(writtenIn, again, againVersions, &repairs)),
            "a written file loads");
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
