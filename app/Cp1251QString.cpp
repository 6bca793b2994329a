#include "app/Cp1251QString.h"

#include "platform/Cp1251Text.h"

QString Cp1251ToQString(std::string_view cp1251) {
    return QString::fromStdString(platform::Cp1251ToUtf8(cp1251).text);
}

std::optional<std::string> QStringToCp1251(const QString& text) {
    platform::TextConversion converted = platform::Utf8ToCp1251(text.toStdString());
    if (!converted.ok) {
        return std::nullopt;
    }
    return std::move(converted.text);
}

bool IsCp1251Character(char32_t character) {
    if (character < 0x80) {
        return true;
    }
    const char32_t one[] = {character};
    return QStringToCp1251(QString::fromUcs4(one, 1)).has_value();
}

QString UnpaddedName(std::string_view nameCp1251) {
    return Cp1251ToQString(nameCp1251.substr(0, nameCp1251.find_last_not_of(' ') + 1));
}
