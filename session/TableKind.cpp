#include "session/TableKind.h"

#include "model/AnsiCase.h"

#include <filesystem>

std::string_view KindName(TableKind kind) {
    return kind == TableKind::EMAT ? "emat" : "materials";
}

std::optional<TableKind> KindNamed(std::string_view name) {
    if (name == "emat") {
        return TableKind::EMAT;
    }
    if (name == "materials") {
        return TableKind::Materials;
    }
    return std::nullopt;
}

std::optional<TableKind> KindOfFile(const std::string& fileName) {
    // Given as UTF-8: a plain string would be taken for the ANSI code page
    // on Windows.
    const std::u8string ending =
        std::filesystem::path(std::u8string(fileName.begin(), fileName.end()))
            .extension()
            .u8string();
    const std::string extension = AnsiLowerCase(std::string(ending.begin(), ending.end()));
    if (extension == ".ecf") {
        return TableKind::EMAT;
    }
    if (extension == ".mcf") {
        return TableKind::Materials;
    }
    return std::nullopt;
}
