#include "app/MessageBox.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <functional>

Q_DECLARE_METATYPE(MessageBox::Answer)
Q_DECLARE_METATYPE(QList<MessageBox::Answer>)

namespace {

// What a real box looked like while it was up.
struct SeenBox {
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    QString caption;
    QString text;
    QWidget* parent = nullptr;
};

// Looks at the modal box as soon as it runs, then answers it with `answer`.
void answerRealBox(SeenBox& seen, std::function<void(QMessageBox&)> answer) {
    QTimer::singleShot(0, [&seen, answer] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        QVERIFY(box != nullptr);
        seen = {box->icon(), box->standardButtons(), box->windowTitle(), box->text(),
                box->parentWidget()};
        answer(*box);
    });
}

} // namespace

class MessageBoxTest : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { MessageBox::setTestMode(false); }

    void testModeRecordsEveryBoxInOrder() {
        MessageBox::setTestMode(true);
        QWidget parent;
        MessageBox::Error(&parent, "Ошибка ввода", "Имя не должно быть пустым!");
        MessageBox::Question(nullptr, "Save", "Overwrite?");

        const QList<MessageBox::Shown> shown = MessageBox::takeShown();
        QCOMPARE(shown.size(), 2);
        QCOMPARE(shown[0].kind, MessageBox::Kind::Error);
        QCOMPARE(shown[0].caption, QString("Ошибка ввода"));
        QCOMPARE(shown[0].text, QString("Имя не должно быть пустым!"));
        QCOMPARE(shown[0].parent, &parent);
        QCOMPARE(shown[1].kind, MessageBox::Kind::Question);
        QCOMPARE(shown[1].caption, QString("Save"));
        QCOMPARE(shown[1].text, QString("Overwrite?"));
        QCOMPARE(shown[1].parent, nullptr);
        QVERIFY(MessageBox::takeShown().isEmpty());
    }

    void testModeAnswersFromTheQueue_data() {
        QTest::addColumn<QList<MessageBox::Answer>>("queued");
        QTest::addColumn<QList<MessageBox::Answer>>("answers");
        QTest::newRow("nothing queued: No")
            << QList<MessageBox::Answer>{} << QList<MessageBox::Answer>{MessageBox::No};
        QTest::newRow("Yes") << QList<MessageBox::Answer>{MessageBox::Yes}
                             << QList<MessageBox::Answer>{MessageBox::Yes};
        QTest::newRow("in order, then No")
            << QList<MessageBox::Answer>{MessageBox::Yes, MessageBox::No, MessageBox::Yes}
            << QList<MessageBox::Answer>{MessageBox::Yes, MessageBox::No, MessageBox::Yes,
                                         MessageBox::No};
    }

    void testModeAnswersFromTheQueue() {
        QFETCH(QList<MessageBox::Answer>, queued);
        QFETCH(QList<MessageBox::Answer>, answers);
        MessageBox::setTestMode(true);
        for (MessageBox::Answer answer : queued) {
            MessageBox::setNextAnswer(answer);
        }
        for (MessageBox::Answer expected : answers) {
            QCOMPARE(MessageBox::Question(nullptr, "c", "t"), expected);
        }
        QCOMPARE(MessageBox::takeShown().size(), answers.size());
    }

    void anErrorBoxTakesAQueuedAnswerToo() {
        MessageBox::setTestMode(true);
        MessageBox::setNextAnswer(MessageBox::Yes);
        MessageBox::Error(nullptr, "c", "t");
        QCOMPARE(MessageBox::Question(nullptr, "c", "t"), MessageBox::No);
    }

    void leavingTestModeForgetsQueueAndRecord() {
        MessageBox::setTestMode(true);
        MessageBox::setNextAnswer(MessageBox::Yes);
        MessageBox::Error(nullptr, "c", "t");
        MessageBox::setTestMode(true);
        QVERIFY(MessageBox::takeShown().isEmpty());
        QCOMPARE(MessageBox::Question(nullptr, "c", "t"), MessageBox::No);
    }

    void realErrorBoxHasTheErrorIconAndOkOnly() {
        QWidget parent;
        SeenBox seen;
        answerRealBox(seen, [](QMessageBox& box) { box.button(QMessageBox::Ok)->click(); });
        MessageBox::Error(&parent, "Ошибка получения данных", "Ошибка получения настроек ЭМАП!");
        QCOMPARE(seen.icon, QMessageBox::Critical);
        QCOMPARE(seen.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        QCOMPARE(seen.caption, QString("Ошибка получения данных"));
        QCOMPARE(seen.text, QString("Ошибка получения настроек ЭМАП!"));
        QCOMPARE(seen.parent, &parent);
    }

    void realQuestionHasTheWarningIconYesAndNo_data() {
        QTest::addColumn<int>("press"); // a standard button, or 0 for Escape
        QTest::addColumn<MessageBox::Answer>("answer");
        QTest::newRow("Yes") << int(QMessageBox::Yes) << MessageBox::Yes;
        QTest::newRow("No") << int(QMessageBox::No) << MessageBox::No;
        QTest::newRow("Escape") << 0 << MessageBox::No;
    }

    void realQuestionHasTheWarningIconYesAndNo() {
        QFETCH(int, press);
        QFETCH(MessageBox::Answer, answer);
        SeenBox seen;
        answerRealBox(seen, [press](QMessageBox& box) {
            if (press == 0) {
                QTest::keyClick(&box, Qt::Key_Escape);
            } else {
                box.button(QMessageBox::StandardButton(press))->click();
            }
        });
        QCOMPARE(MessageBox::Question(nullptr, "Сохранить", "Файл уже существует! Перезаписать?"),
                 answer);
        QCOMPARE(seen.icon, QMessageBox::Warning);
        QCOMPARE(seen.buttons, QMessageBox::Yes | QMessageBox::No);
        QCOMPARE(seen.text, QString("Файл уже существует! Перезаписать?"));
    }
};

QTEST_MAIN(MessageBoxTest)
#include "MessageBoxTest.moc"
