// Text from outside reaches the windows only as plain text: message boxes,
// the notices a server's datagrams open, tooltips. A text that looks like
// HTML is shown as written, and no picture it names is loaded.
#include "WindowTestUtil.h"

#include <statistics/Scorehaller.h>
#include <statistics/SlotPath.h>
#include <statistics/StatClient.h>
#include <statistics/StatMessages.h>
#include <widgets/MessageBoxes.h>
#include <widgets/PlainText.h>
#include <widgets/WindowNotices.h>

#include <QHelpEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSystemTrayIcon>
#include <QTest>
#include <QToolTip>

#include <functional>

using WindowTest::HostileTexts;
using WindowTest::ProgramFolder;
using WindowTest::whenModal;

namespace {

// The text label of a message box or of the confirmation form.
QLabel* textLabel(QWidget* box)
{
    // A standard QMessageBox names its text label "qt_msgbox_label"; the confirmation form names
    // its label LblConfirm. If a box has neither, the function returns null.
    if (auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label")))
        return label;
    return box->findChild<QLabel*>(QStringLiteral("LblConfirm"));
}

// What the next box showed: its text and the format its label renders.
struct Shown
{
    QString text;
    // AutoText is the starting value, so a box whose label was never read cannot pass the
    // PlainText check.
    Qt::TextFormat format = Qt::AutoText;
};

void recordAndClose(Shown* shown)
{
    // The handler is installed before the box opens. The callers compare right after the showing
    // call returns, so the box has already been recorded and closed by then.
    whenModal([shown](QWidget* box) {
        QLabel* label = textLabel(box);
        QVERIFY(label);
        shown->text = label->text();
        shown->format = label->textFormat();
        box->close();
    });
}

} // namespace

using ShowText = std::function<void(const QString&)>;
// Declared as a metatype so a QTest data column can hold the function.
Q_DECLARE_METATYPE(ShowText)

class PlainTextTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        Statistics::registerStatisticsClasses();
        // The title is the caption that boxBelongsToTheWindowInFront expects to see.
        Widgets::setProgramTitle(QStringLiteral("Квилант II"));
    }

    // The fixture itself: a label that renders rich text opens the picture.
    void richTextLoadsThePicture()
    {
        // This shows that HostileTexts' image text does load its picture when rendered as rich
        // text. Because of that, texts.opened() staying false in the other tests really means the
        // text was not rendered as rich text.
        HostileTexts texts;
        QLabel label(texts.image());
        label.show();
        QVERIFY(QTest::qWaitForWindowExposed(&label));
        QTRY_VERIFY(texts.opened());
    }

    void boxesShowTheTextAsWritten_data()
    {
        QTest::addColumn<ShowText>("show");
        // Each row is one way the program puts outside text into a box. The WindowNotices are
        // temporaries made just for the call.
        const ShowText box = [](const QString& text) { Widgets::showMessageBox(nullptr, text); };
        const ShowText question = [](const QString& text) {
            Widgets::askYesNoBox(nullptr, {}, text, QStringLiteral("Да"), QStringLiteral("Нет"));
        };
        const ShowText message = [](const QString& text) {
            Widgets::WindowNotices().showMessage(text);
        };
        const ShowText notice = [](const QString& text) {
            Widgets::WindowNotices().ShowNotice(QStringLiteral("Сообщение от TEACHER"), text);
        };
        QTest::newRow("message box") << box;
        QTest::newRow("question") << question;
        QTest::newRow("server's message") << message;
        QTest::newRow("server's notice") << notice;
    }

    void boxesShowTheTextAsWritten()
    {
        QFETCH(ShowText, show);
        HostileTexts texts;
        // Each text gets a fresh Shown and a fresh handler for the box it opens.
        for (const QString& text : texts.all()) {
            Shown shown;
            recordAndClose(&shown);
            show(text);
            QCOMPARE(shown.text, text);
            QCOMPARE(shown.format, Qt::PlainText);
        }
        // No text in any row loaded its picture.
        QVERIFY(!texts.opened());
    }

    // A text message datagram to a station's endpoint, shown by a window's
    // notices.
    void textMessageToAStation()
    {
        ProgramFolder folder;
        qputenv("KVILANT_PORT_BASE", "32260");
        qputenv("KVILANT_COMPUTER_NAME", "PC01");
        // Both computers resolve to loopback, so the teacher's datagram reaches the station
        // running in this same process.
        qputenv("KVILANT_HOSTS", "PC01=127.0.0.1,TEACHER=127.0.0.1");
        HostileTexts texts;
        Widgets::WindowNotices notices;
        Statistics::TStatClient station;
        // The station shows the messages it receives through these notices.
        station.setDisplay(&notices);
        Statistics::TScorehaller teacher;
        for (const QString& text : texts.all()) {
            Shown shown;
            recordAndClose(&shown);
            auto message = std::make_unique<Statistics::TSMTextMessage>();
            message->MessageText = text;
            // Addressed to the client slot of PC01, the station set up above.
            teacher.Send(
                Statistics::MakeSlotPath(QStringLiteral("PC01"), Statistics::ClientSubName),
                std::move(message));
            // Waits, because the datagram is delivered later through the event loop.
            QTRY_COMPARE(shown.text, text);
            QCOMPARE(shown.format, Qt::PlainText);
        }
        QVERIFY(!texts.opened());
    }

    void longTextsAreCut_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        const QString line = QStringLiteral("строка\n");
        QTest::newRow("short") << QStringLiteral("Сдайте работу")
                               << QStringLiteral("Сдайте работу");
        // A text of exactly MaxBoxCharacters characters is kept whole. One more character cuts it
        // back to MaxBoxCharacters characters and adds "…".
        QTest::newRow("at the limit")
            << QString(Widgets::MaxBoxCharacters, u'я') << QString(Widgets::MaxBoxCharacters, u'я');
        QTest::newRow("one character more") << QString(Widgets::MaxBoxCharacters + 1, u'я')
                                            << QString(Widgets::MaxBoxCharacters, u'я') + u'…';
        // With MaxBoxLines + 5 lines, only MaxBoxLines lines are kept. The last line's "\n" is
        // dropped and "…" is added in its place.
        QTest::newRow("too many lines") << line.repeated(Widgets::MaxBoxLines + 5)
                                        << line.repeated(Widgets::MaxBoxLines).chopped(1) + u'…';
    }

    void longTextsAreCut()
    {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        QCOMPARE(Widgets::cutForBox(text), shown);
        Shown seen;
        recordAndClose(&seen);
        // The notices cut the text in the same way cutForBox does.
        Widgets::WindowNotices().showMessage(text);
        QCOMPARE(seen.text, shown);
    }

    // A box opened for a window that stays on top (the test window of a
    // control work) belongs to it and stays on top too; its line ends are
    // the toolkit's.
    void boxBelongsToTheWindowInFront()
    {
        QWidget onTop(nullptr, Qt::Window | Qt::WindowStaysOnTopHint);
        onTop.show();
        // The window that stays on top must be active so the notices choose it as the parent of
        // the box.
        QVERIFY(QTest::qWaitForWindowActive(&onTop));
        QWidget* parent = nullptr;
        bool staysOnTop = false;
        QString caption, text;
        whenModal([&](QWidget* box) {
            parent = box->parentWidget();
            staysOnTop = box->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
            caption = box->windowTitle();
            text = textLabel(box)->text();
            box->close();
        });
        // Both a CRLF pair and a lone CR become a single "\n" in the label.
        Widgets::WindowNotices().showMessage(QStringLiteral("Работа\r\nпрервана\rучителем"));
        QCOMPARE(parent, &onTop);
        QVERIFY(staysOnTop);
        QCOMPARE(caption, QStringLiteral("Квилант II"));
        QCOMPARE(text, QStringLiteral("Работа\nпрервана\nучителем"));
    }

    void questionDefaultsToNo()
    {
        QString pressed;
        whenModal([&](QWidget* box) {
            pressed = static_cast<QMessageBox*>(box)->defaultButton()->text();
            // Return presses the default button. askYesNoBox then returns false, which means
            // "Нет".
            QTest::keyClick(box, Qt::Key_Return);
        });
        QVERIFY(!Widgets::askYesNoBox(nullptr, QStringLiteral("Подтвердите"),
                                      QStringLiteral("Завершить?"), QStringLiteral("Да"),
                                      QStringLiteral("Нет")));
        QCOMPARE(pressed, QStringLiteral("Нет"));
    }

    // A widget's hint and the tray icon's (the window's title): both may
    // come from a language file.
    void toolTipsShowAsWritten_data()
    {
        QTest::addColumn<bool>("tray");
        QTest::newRow("widget") << false;
        QTest::newRow("tray icon") << true;
    }

    void toolTipsShowAsWritten()
    {
        QFETCH(bool, tray);
        // This affects the whole application, so it is set again for each row.
        Widgets::showToolTipsAsPlainText(*qApp);
        HostileTexts texts;
        QWidget widget;
        QSystemTrayIcon icon;
        widget.show();
        QVERIFY(QTest::qWaitForWindowExposed(&widget));
        // The hint is asked for at point (5, 5) inside the widget, with the matching point on the
        // screen.
        QHelpEvent help(QEvent::ToolTip, QPoint(5, 5), widget.mapToGlobal(QPoint(5, 5)));
        if (tray) {
            icon.setToolTip(texts.image());
            QApplication::sendEvent(&icon, &help);
        } else {
            widget.setToolTip(texts.image());
            QApplication::sendEvent(&widget, &help);
        }
        QTRY_VERIFY(QToolTip::isVisible());
        // The tooltip shows the escaped form of the text, which reads exactly as the text was
        // written.
        QCOMPARE(QToolTip::text(), Qt::convertFromPlainText(texts.image()));
        // Waits a moment so a picture that was going to load has time to do so before the check.
        QTest::qWait(100);
        QVERIFY(!texts.opened());
        // Hidden so the next row does not start with a tooltip already visible.
        QToolTip::hideText();
    }
};

QTEST_MAIN(PlainTextTest)
#include "PlainTextTest.moc"
