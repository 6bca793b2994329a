/*
 * Gathers the reasons for a failure and words them in English or Russian. A Problem keeps its
 * parts in the order they were added, and no sentence is put together until Text is called with a
 * language, so one Problem can be told in either. Where a part carries a system code, Text adds
 * the wording from SystemErrorText: the system's own in English, a table of common cases in
 * Russian. Windows codes are first turned into an errno, so that both kinds share that table.
 */
#include "platform/Problem.h"

#include "model/FillIn.h"
#include "platform/ReadRegularFile.h"

#include <cerrno>
#include <cstring>

#ifdef _WIN32
#include "platform/WindowsText.h"

#include <windows.h>
#endif

namespace platform {
namespace {

// The system's reasons a file operation meets in the field, in Russian.
const char* russianErrno(int code) {
    // Null means that there is no wording for the code, and SystemErrorText then gives the number
    // instead.
    switch (code) {
    case ENOENT:
        return "нет такого файла или папки";
    case EACCES:
        return "доступ запрещён";
    case EPERM:
        return "операция не разрешена";
    case ENOSPC:
        return "на диске нет места";
#ifdef EDQUOT
    case EDQUOT:
        return "исчерпана дисковая квота";
#endif
    case EROFS:
        return "файловая система только для чтения";
    case EFBIG:
        return "файл слишком велик";
    case EISDIR:
        return "это папка";
    case ENOTDIR:
        return "часть пути — не папка";
    case ELOOP:
        return "слишком много символических ссылок";
    case ENAMETOOLONG:
        return "слишком длинное имя";
    case EIO:
        return "ошибка ввода-вывода";
    case EBUSY:
        return "устройство или ресурс занято";
    case EEXIST:
        return "файл уже существует";
    case EMFILE:
    case ENFILE:
        return "открыто слишком много файлов";
    case ETXTBSY:
        return "файл занят";
    case EXDEV:
        return "ссылка между разными устройствами";
    case EINVAL:
        return "недопустимый аргумент";
    case EINTR:
        return "вызов прерван";
    default:
        return nullptr;
    }
}

#ifdef _WIN32
// The same for Windows' own codes, through the errno each stands for.
int errnoOfWindows(unsigned long code) {
    // Several codes fold into one errno: a sharing or lock violation reads as denied access. Zero
    // marks a code without a counterpart here.
    switch (code) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
        return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
        return EACCES;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return ENOSPC;
    case ERROR_WRITE_PROTECT:
        return EROFS;
    case ERROR_FILENAME_EXCED_RANGE:
        return ENAMETOOLONG;
    case ERROR_ALREADY_EXISTS:
    case ERROR_FILE_EXISTS:
        return EEXIST;
    case ERROR_DIRECTORY:
        return ENOTDIR;
    case ERROR_TOO_MANY_OPEN_FILES:
        return EMFILE;
    case ERROR_CRC:
    case ERROR_READ_FAULT:
    case ERROR_WRITE_FAULT:
        return EIO;
    default:
        return 0;
    }
}
#endif

} // namespace

std::string SystemErrorText(const SystemError& error, TLanguage language) {
    if (language == TLanguage::English) {
#ifdef _WIN32
        if (error.windows) {
            return WindowsErrorMessage(static_cast<DWORD>(error.code));
        }
#endif
        return std::strerror(error.code);
    }
    // Kept apart from error.code, because the fallback at the end tells the code as it was given.
    // A Windows code 1234 maps to 0, finds no text and becomes "системная ошибка 1234".
    int posix = error.code;
#ifdef _WIN32
    if (error.windows) {
        posix = errnoOfWindows(static_cast<unsigned long>(error.code));
    }
#endif
    if (const char* text = posix != 0 ? russianErrno(posix) : nullptr) {
        return text;
    }
    return "системная ошибка " + std::to_string(error.code);
}

Problem Problem::OfErrno(TReason reason, int code) {
    Problem problem;
    problem.AddErrno(reason, code);
    return problem;
}

#ifdef _WIN32
Problem Problem::OfWindows(TReason reason, unsigned long code) {
    Problem problem;
    problem.AddWindows(reason, code);
    return problem;
}

Problem& Problem::AddWindows(TReason reason, unsigned long code) {
    // The code is stored as an int and cast back to unsigned for the lookups. The first true marks
    // it as a Windows code, the second says that the part has a system reason at all.
    parts_.push_back({reason, {}, {static_cast<int>(code), true}, true});
    return *this;
}
#endif

Problem Problem::LargerThan(std::size_t limit) {
    // The limit travels as plain digits, since the language is not known yet. Text turns "65536"
    // into "64 KiB" or "64 КиБ".
    return Problem(TReason::IsLargerThan, {std::to_string(limit)});
}

Problem& Problem::Add(TReason reason, std::vector<std::string> values) {
    parts_.push_back({reason, std::move(values), {}, false});
    return *this;
}

Problem& Problem::Add(const Problem& other) {
    parts_.insert(parts_.end(), other.parts_.begin(), other.parts_.end());
    return *this;
}

Problem& Problem::AddErrno(TReason reason, int code) {
    parts_.push_back({reason, {}, {code, false}, true});
    return *this;
}

Problem Problem::LedBy(TReason lead) const {
    // Builds a new Problem, so this one stays as it was. Led from an empty Problem, the result
    // still holds the lead.
    return Problem(lead).Add(*this);
}

std::string Problem::Text(TLanguage language) const {
    std::string text;
    bool afterLead = false;
    for (std::size_t i = 0; i < parts_.size(); ++i) {
        const Part& part = parts_[i];
        if (i > 0) {
            // The separator depends on the part before, not on this one: a leading reason followed
            // by A and B, which do not lead, reads "lead: A; B".
            text += afterLead ? ": " : "; ";
        }
        // The single value must begin with a decimal number, as LargerThan writes it; stoull
        // throws on other text.
        if (part.reason == TReason::IsLargerThan && part.values.size() == 1) {
            text += FillIn(ReasonText(part.reason, language),
                           {SizeText(std::stoull(part.values[0]), language)});
        } else {
            text += FillIn(ReasonText(part.reason, language), part.values);
        }
        if (part.hasSystem) {
            text += ": " + SystemErrorText(part.system, language);
        }
        afterLead = ReasonEntry(part.reason).leads;
    }
    return text;
}

} // namespace platform
