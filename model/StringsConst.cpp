/*
 * Holds the interface texts as one constant table of English and Russian pairs, and hands out a
 * single text by row number and language. Rows are found by position alone, so the order here must
 * match the numbers in TMessageNumber; a row inserted in the middle shifts the texts of the names
 * after it. The comment before each row gives its index for checking against that enum. The table
 * has exactly MessageCount rows: one too many does not compile, while one too few leaves an empty
 * pair at the end.
 */
#include "model/StringsConst.h"

#include <stdexcept>
#include <string>

// clang-format off
const std::array<TMessageEntry, MessageCount> MessageTable = {{
    /*  0 */ {"EMAT & Materials Manager", "Менеджер ЭМАП и материалов"},
    /*  1 */ {"Type new config name", "Введите новое имя конфигурации"},
    /*  2 */ {"Config name", "Конфигурация"},
    /*  3 */ {"Config name cant't be blank!", "Имя конфигурации не должно быть пустым!"},
    /*  4 */ {"Input error", "Ошибка ввода"},
    /*  5 */ {"Type", "Тип"},
    /*  6 */ {"Name", "Название"},
    /*  7 */ {"US Velocity,m/s", "Скорость УЗ м/с"},
    /*  8 */ {"US Velocity,in./ms", "Скорость УЗ дюйм/мкс"},
    /*  9 */ {"Delay,mks", "Задержка, мкс"},
    /* 10 */ {"Low limit,mks", "Нижний предел, мкс"},
    /* 11 */ {"Start gain,dB", "Нач. усиление,дБ"},
    /* 12 */ {"Input param error", "Ошибка ввода параметра"},
    /* 13 */ {"Error on input EMAT delay!", "Ошибка ввода параметра: задрежка в ЭМАП!"},
    /* 14 */ {"Error on input starting gain!", "Ошибка ввода параметра: начальное усиление!"},
    /* 15 */ {"Error on receiving data", "Ошибка получения данных"},
    /* 16 */ {"Error on receiving EMAT configs!", "Ошибка получения настроек ЭМАП!"},
    /* 17 */ {"Error on receiving materials configs!", "Ошибка получения настроек материалов!"},
    /* 18 */ {"Error on setting materials configs!", "Ошибка установки настроек материалов в прибор!"},
    /* 19 */ {"Error on setting EMAT configs!", "Ошибка установки настроек ЭМАП в прибор!"},
    /* 20 */ {"Error on input US velocity!", "Ошибка ввода параметра: скорость УЗ волн!"},
    /* 21 */ {"Error on sending data", "Ошибка отправки данных"},
    /* 22 */ {"File already exists! Overwrite?", "Файл уже существует! Перезаписать?"},
    /* 23 */ {"File load error", "Ошибка загрузки файла"},
    /* 24 */ {"Failed to load Material configs from HDisk!", "Не удалось загрузить файл с настройками материалов с диска!"},
    /* 25 */ {"Failed to load EMAT configs from HDisk!", "Не удалось загрузить файл с настройками ЭМАП с диска!"},
    /* 26 */ {"EMAT", "ЭМАП"},
    /* 27 */ {"Materials", "Материалы"},
    /* 28 */ {"Configs ...", "Конфигурации..."},
    /* 29 */ {"Params ...", "Параметры..."},
    /* 30 */ {"NOT SELECTED", "НЕ ВЫБРАНО"},
    /* 31 */ {"no USB device", "прибор не подключен"},
    /* 32 */ {" Allowed range:", " Допустимые значения:"},
    /* 33 */ {"Applying material configs", "Применение настроек материалов"},
    /* 34 */ {"Applying EMAT configs", "Применение настроек ЭМАП"},
    /* 35 */ {"Found forbidden symbol: ", "Найден запрещенный символ: "},
    /* 36 */ {". Please correct it!", ". Пожайлуйста исправьте его на допустимый!"},
    /* 37 */ {"Found forbidden symbols: ", "Найдены запрещенные символы: "},
    /* 38 */ {". Please correct them!", ". Пожайлуйста исправьте их на допустимые!"},
    /* 39 */ {"Input error", "Ошибка ввода"},
    /* 40 */ {"Save EMAT to file ...", "Сохранить ЭМАП в файл..."},
    /* 41 */ {"Save Material to file ...", "Сохранить Материал в файл..."},
    /* 42 */ {"Load EMAT from file ...", "Загрузить ЭМАП из файла..."},
    /* 43 */ {"Load Material from file ...", "Загрузить Материал из файла..."},
    /* 44 */ {"Setting EMAT...", "Загрузка ЭМАП..."},
    /* 45 */ {"Receiving EMAT...", "Считывание ЭМАП..."},
    /* 46 */ {"Setting Materials...", "Загрузка Материалов..."},
    /* 47 */ {"Receiving Materials...", "Считывание Материалов..."},
}};
// clang-format on

std::string_view Message(std::size_t number, TLanguage language) {
    // Row numbers run from 0 to 47, so 47 still gives a text and 48 throws. The type is unsigned,
    // so a negative number passed by mistake arrives as a huge one and is refused here too.
    if (number >= MessageTable.size()) {
        throw std::out_of_range("StringsConst.cpp: no message " + std::to_string(number));
    }
    // A reference is enough, and so is the view returned below: the texts are string literals,
    // which last as long as the program, so the caller has nothing to free or keep alive.
    const TMessageEntry& entry = MessageTable[number];
    // Russian is the fallback as well as the default: a value other than English ends up there.
    // Message(4, TLanguage::English) gives "Input error", and Message(4) gives the Russian text of
    // the same row.
    return language == TLanguage::English ? entry.English : entry.Russian;
}
