/*
 * Drives the about box through QtTest, checking four things: its built layout and texts, that a
 * language file cannot replace the author line, how its two link labels change look under the
 * mouse, and which addresses a click or a key opens. Opened addresses are caught by OpenedUrls,
 * which registers itself as the desktop URL handler for four schemes while it lives, so no other
 * application is launched. Every test first makes a ProgramFolder, whose language file, when
 * written, the box reads. Tests that click or check the title wait for the box to become the
 * active window first.
 */
#include "WindowTestUtil.h"

#include <station/windows/FrmAbout.h>

#include <QDesktopServices>
#include <QLabel>
#include <QTest>
#include <QUrl>

using Station::TFrmAbout;
using WindowTest::ProgramFolder;

namespace {

// Records the addresses the box asks the desktop to open.
class OpenedUrls : public QObject
{
    Q_OBJECT

public:
    // Routes http, https, mailto and file URLs to the slot named open, so
    // QDesktopServices::openUrl delivers the address here instead of launching an application. The
    // slot is looked up by this name, so renaming it breaks the routing.
    OpenedUrls()
    {
        for (const char* scheme : {"http", "https", "mailto", "file"})
            QDesktopServices::setUrlHandler(QLatin1String(scheme), this, "open");
    }
    // Unregisters the same four schemes, so that no later openUrl call is routed to this object
    // after it is destroyed. The list must stay identical to the constructor's.
    ~OpenedUrls() override
    {
        for (const char* scheme : {"http", "https", "mailto", "file"})
            QDesktopServices::unsetUrlHandler(QLatin1String(scheme));
    }
    // Addresses received, in arrival order; a row that expects nothing opened checks that this
    // list stays empty.
    QList<QUrl> urls;

public Q_SLOTS:
    // Must remain a slot, because QDesktopServices invokes it by name through the meta-object
    // system.
    void open(const QUrl& url) { urls << url; }
};

// Looks up a label of the box by object name and returns null when no label has that name.
QLabel* child(TFrmAbout& box, const char* name)
{
    return box.findChild<QLabel*>(QLatin1String(name));
}

// Sums up a label's look as one comparable string: text colour as #rrggbb, then underline and bold
// as 1 or 0. A lit bold link gives "#0000ff underline 1 bold 1".
QString look(QLabel* label)
{
    return QStringLiteral("%1 underline %2 bold %3")
        .arg(label->palette().color(QPalette::WindowText).name())
        .arg(label->font().underline())
        .arg(label->font().bold());
}

// Sends a synthetic move with no button held, at local point (2,2), straight to the widget, so its
// hover handling runs without moving the real cursor.
void moveOver(QWidget* widget)
{
    QMouseEvent move(QEvent::MouseMove, QPointF(2, 2), widget->mapToGlobal(QPointF(2, 2)),
                     Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &move);
}

} // namespace

class AboutTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void asBuilt()
    {
        ProgramFolder folder;
        TFrmAbout box;
        box.show();
        QVERIFY(QTest::qWaitForWindowActive(&box));
        QCOMPARE(box.windowTitle(), QStringLiteral("О программе..."));
        // Fixed pixel size, so any change to the layout fails here.
        QCOMPARE(box.size(), QSize(320, 211));
        QCOMPARE(child(box, "LblProgName")->text(), QStringLiteral("Квилант II"));
        QCOMPARE(child(box, "LblProgName")->font().pointSize(), 24);
        QCOMPARE(child(box, "LblSmallAbout")->text(),
                 QStringLiteral("Программа контроля знаний учащихся"));
        QCOMPARE(child(box, "LblVersion")->text(), QStringLiteral("Версия 1.1"));
        QCOMPARE(child(box, "LblMailTo")->text(),
                 QStringLiteral("Все вопросы направляйте по адресу:"));
        QCOMPARE(child(box, "Label2")->text(), QStringLiteral("© 2000–2001 Квилант II"));
        QCOMPARE(child(box, "LblX")->cursor().shape(), Qt::PointingHandCursor);
        // OK is the only button exposed to accessibility.
        QCOMPARE(WindowTest::accessibleNames(&box, QAccessible::Button),
                 QStringList{QStringLiteral("OK")});
        const QStringList texts = WindowTest::accessibleNames(&box, QAccessible::StaticText);
        // Each label's text must be among the static texts offered to screen readers; the label's
        // object name serves as the failure message.
        for (const char* name : {"LblProgName", "LblSmallAbout", "LblVersion", "Label2",
                                 "LblMailTo", "Label7", "LblX"})
            QVERIFY2(texts.contains(child(box, name)->text()), name);
        QCOMPARE(child(box, "Label7")->cursor().shape(), Qt::PointingHandCursor);
    }

    // Whatever the file says about the author line, the box shows the fixed
    // one after translating.
    void authorLineIsFixedOnceTranslated()
    {
        ProgramFolder folder;
        folder.write(QStringLiteral("Kvilant2.lng"),
                     QStringLiteral("[FrmAbout]\n"
                                    "Caption=About\n"
                                    "Label2.Caption=Someone else\n"));
        TFrmAbout box;
        box.show();
        QVERIFY(QTest::qWaitForWindowActive(&box));
        // The translated caption shows that the file was read, while Label2 still shows the fixed
        // line.
        QCOMPARE(box.windowTitle(), QStringLiteral("About"));
        QCOMPARE(child(box, "Label2")->text(), TFrmAbout::fixedAuthorLine());
    }

    void linksLightUpUnderTheMouse()
    {
        ProgramFolder folder;
        TFrmAbout box;
        box.show();
        QLabel* mail = child(box, "Label7");
        QLabel* web = child(box, "LblX");
        // Label7 is made bold first, so the test can see that lighting adds colour and underline
        // without clearing bold and that unlighting gives the label back its own weight.
        QFont bold = mail->font();
        bold.setBold(true);
        mail->setFont(bold);
        // Colour of an unlit label: the box's normal window-text colour.
        const QString normal = box.palette().color(QPalette::WindowText).name();

        moveOver(mail);
        QCOMPARE(look(mail), QStringLiteral("#0000ff underline 1 bold 1"));
        QCOMPARE(look(web), normal + QStringLiteral(" underline 0 bold 0"));
        moveOver(web);
        QCOMPARE(look(web), QStringLiteral("#0000ff underline 1 bold 0"));
        QCOMPARE(look(mail), normal + QStringLiteral(" underline 0 bold 1"));
        // Moving onto a label that is not a link turns the lit link off again.
        moveOver(child(box, "LblVersion"));
        QCOMPARE(look(web), normal + QStringLiteral(" underline 0 bold 0"));
        moveOver(web);
        // Moving onto the box itself, outside every label, also turns the link off.
        moveOver(&box);
        QCOMPARE(look(web), normal + QStringLiteral(" underline 0 bold 0"));
    }

    // Each row gives the language-file text (empty for no file), the label to click and the one
    // encoded address expected, or an empty string when nothing may open.
    void clicksOpenTheAddresses_data()
    {
        QTest::addColumn<QString>("languageFile");
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("opened");
        QTest::newRow("web") << ""
                             << "LblX"
                             << "https://kvilant2.example.org/";
        QTest::newRow("mail") << ""
                              << "Label7"
                              << "mailto:kv2@example.org";
        QTest::newRow("web without scheme") << "[FrmAbout]\nLblX.Caption=www.example.org"
                                            << "LblX"
                                            << "https://www.example.org";
        // A file URL in the web link's caption opens nothing.
        QTest::newRow("web: only web addresses") << "[FrmAbout]\nLblX.Caption=file:///bin/sh"
                                                 << "LblX"
                                                 << "";
        // The question mark is percent-encoded into the mail address, so it does not start a
        // query.
        QTest::newRow("mail: a query stays in the address")
            << "[FrmAbout]\nLabel7.Caption=a@b.org?attach=/etc/passwd"
            << "Label7"
            << "mailto:a@b.org%3Fattach=/etc/passwd";
    }

    void clicksOpenTheAddresses()
    {
        QFETCH(QString, languageFile);
        QFETCH(QString, link);
        QFETCH(QString, opened);
        ProgramFolder folder;
        if (!languageFile.isEmpty())
            folder.write(QStringLiteral("Kvilant2.lng"), languageFile);
        OpenedUrls urls;
        TFrmAbout box;
        box.show();
        QVERIFY(QTest::qWaitForWindowActive(&box));
        // The row holds the object name as a QString; child takes it as Latin-1 bytes.
        QTest::mouseClick(child(box, link.toLatin1().constData()), Qt::LeftButton);
        // Compares encoded forms, so the exact percent-encoding is checked rather than the decoded
        // display form.
        const QStringList seen = [&] {
            QStringList s;
            for (const QUrl& url : urls.urls)
                s << QString::fromUtf8(url.toEncoded());
            return s;
        }();
        // Exactly one address opened, or none for an empty row.
        QCOMPARE(seen, opened.isEmpty() ? QStringList() : QStringList{opened});
    }

    void keyboardOpensAFocusedLink()
    {
        ProgramFolder folder;
        OpenedUrls urls;
        TFrmAbout box;
        box.show();
        QVERIFY(QTest::qWaitForWindowActive(&box));
        QLabel* mail = child(box, "Label7");
        // Focus is given by hand; Space on the focused link then opens the same mail address that
        // a click does.
        mail->setFocus();
        QTest::keyClick(mail, Qt::Key_Space);
        QCOMPARE(urls.urls, QList<QUrl>{QUrl(QStringLiteral("mailto:kv2@example.org"))});
    }
};

QTEST_MAIN(AboutTest)
#include "AboutTest.moc"
