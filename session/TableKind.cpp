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
    const std::string extension =
        AnsiLowerCase(std::filesystem::path(fileName).extension().string());
    if (extension == ".ecf") {
        return TableKind::EMAT;
    }
    if (extension == ".mcf") {
        return TableKind::Materials;
    }
    return std::nullopt;
}
