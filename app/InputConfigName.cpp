#include "app/InputConfigName.h"

#include "app/Cp1251QString.h"
#include "app/EditStringParameterWithForbiddenUnit.h"
#include "app/MessageBox.h"
#include "app/WindowTexts.h"
#include "model/AnsiCase.h"
#include "model/ConfigNameRules.h"
#include "model/ConfigsUtilsUnit.h"
#include "model/StringsConst.h"

#include <QEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>

#include <algorithm>
#include <stdexcept>

namespace {

QString message(TMessageNumber number) {
    const std::string_view text = Message(number);
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QRect screenAreaAt(const QPoint& pointer) {
    QScreen* screen = QGuiApplication::screenAt(pointer);
    if (screen == nullptr) {
        screen = QGuiApplication::primaryScreen();
    }
    return screen != nullptr ? screen->availableGeometry() : QRect();
}

// Places the dialog again once it is up: only then is its frame known, and
// with it how far it must move to stay on the screen.
class TPlaceOnShow : public QObject {
public:
    TPlaceOnShow(TEditStrParFormWithForbidden& dialog, QPoint pointer)
        : dialog_(dialog), pointer_(pointer) {
        dialog_.installEventFilter(this);
    }
    ~TPlaceOnShow() override { dialog_.removeEventFilter(this); }
    TPlaceOnShow(const TPlaceOnShow&) = delete;
    TPlaceOnShow& operator=(const TPlaceOnShow&) = delete;

    void place() {
        const QPoint position = ConfigNameDialogPosition(dialog_, pointer_, screenAreaAt(pointer_));
        if (position != dialog_.frameGeometry().topLeft()) {
            dialog_.move(position);
        }
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &dialog_ && event->type() == QEvent::Show) {
            place();
        }
        return false;
    }

private:
    TEditStrParFormWithForbidden& dialog_;
    QPoint pointer_;
};

} // namespace

QString ConfigNameForbiddenChars() {
    const std::string_view chars = ConfigNameForbiddenCharsUtf8();
    return QString::fromUtf8(chars.data(), static_cast<qsizetype>(chars.size()));
}

QPoint ConfigNameDialogPosition(const TEditStrParFormWithForbidden& dialog, const QPoint& pointer,
                                const QRect& screenArea) {
    const QRect edit = dialog.ParamAdjStrEdit->geometry();
    const QPoint panel = dialog.Panel1->pos();
    QPoint position(pointer.x() - panel.x() - edit.left(),
                    pointer.y() - panel.y() - edit.top() - edit.height() - 12);
    if (screenArea.isValid()) {
        const QSize frame = dialog.frameGeometry().size();
        position.setX(std::max(screenArea.left(),
                               std::min(position.x(), screenArea.right() + 1 - frame.width())));
        position.setY(std::max(screenArea.top(),
                               std::min(position.y(), screenArea.bottom() + 1 - frame.height())));
    }
    return position;
}

std::string InputConfigName(TEditStrParFormWithForbidden& dialog, const std::string& oldNameCp1251,
                            int size, const QString& labelText, const QPoint& pointerGlobal) {
    dialog.setWindowTitle(message(NewConfigNamePrompt));
    dialog.ParamNameLabel->setText(labelText);
    dialog.SetCaseMode(1);
    dialog.SetMaxLen(size - 1);
    dialog.SetEditText(Cp1251ToQString(AnsiUpperCase(oldNameCp1251)));
    dialog.ClearForbiddenChars();
    dialog.SetOneFoundTexts(message(ForbiddenCharPrefix), message(ForbiddenCharSuffix),
                            message(ForbiddenCharsCaption));
    dialog.SetManyFoundTexts(message(ForbiddenCharsPrefix), message(ForbiddenCharsSuffix));
    dialog.AddForbiddenChars(ConfigNameForbiddenChars());
    TPlaceOnShow placement(dialog, pointerGlobal);
    placement.place();

    const int answer = dialog.exec();
    // The keys go back to the window the dialog came from, shortcuts
    // included, where no window manager hands the activation back.
    if (QWidget* owner = dialog.parentWidget()) {
        owner->window()->activateWindow();
    }
    if (answer != QDialog::Accepted) {
        return oldNameCp1251;
    }
    const QString text = dialog.EditText();
    if (text.count(QLatin1Char(' ')) == text.size()) {
        QWidget* owner = dialog.parentWidget();
        MessageBox::Error(owner != nullptr ? owner : &dialog, message(InputErrorCaption),
                          message(BlankConfigNameError));
        return oldNameCp1251;
    }
    const std::optional<std::string> bytes = QStringToCp1251(text);
    if (!bytes) {
        // The OK button refuses such names; only a caller bypassing it gets here.
        throw std::logic_error(std::string(__FILE__) + ":" + std::to_string(__LINE__) +
                               ": accepted name \"" + text.toStdString() +
                               "\" does not fit Windows-1251");
    }
    return ReplaceYo(*bytes);
}

TConfigNameEntry ConfigNameFromText(const QString& text, int size) {
    QString name = ConvertedCase(text, 1);
    while (name.endsWith(QLatin1Char(' '))) {
        name.chop(1);
    }
    const int places = size - 1;
    if (const QString found = ForbiddenCharsIn(name, ConfigNameForbiddenChars());
        !found.isEmpty()) {
        return {std::nullopt, message(ForbiddenCharsCaption),
                ForbiddenCharsRefusal(found, message(ForbiddenCharPrefix),
                                      message(ForbiddenCharSuffix), message(ForbiddenCharsPrefix),
                                      message(ForbiddenCharsSuffix))};
    }
    if (name.trimmed().isEmpty()) {
        return {std::nullopt, message(InputErrorCaption), message(BlankConfigNameError)};
    }
    if (name.toUcs4().size() > static_cast<qsizetype>(places)) {
        return {std::nullopt, message(InputErrorCaption),
                Text(NameTooLongText, {QString::number(places)})};
    }
    const std::optional<std::string> bytes = QStringToCp1251(name);
    if (!bytes) {
        throw std::logic_error(std::string(__FILE__) + ":" + std::to_string(__LINE__) +
                               ": a name of allowed characters \"" + name.toStdString() +
                               "\" does not fit Windows-1251");
    }
    std::string padded = ReplaceYo(*bytes);
    padded.resize(static_cast<std::size_t>(places), ' ');
    return {std::move(padded), {}, {}};
}
