/*
 * Tests for TLanguage, which rewrites a dialog's texts, fonts, geometry, hints, flags, colours and
 * alignment from a language file of [form] sections and Object.Property=value keys. Each test
 * writes the file through ProgramFolder, builds a TestWindow (whose constructor calls
 * declareForm), calls translateOwner and then reads the window back. The data-driven oneKey case
 * puts a single key under [FrmTest] and compares the string a Reading lambda makes from the
 * window. The other tests cover section matching, which components the form declared, bad keys,
 * the separator, the translation signals, 1251-encoded bytes and a very long section.
 */
#include "WindowTestUtil.h"

#include <widgets/Language.h>

#include <QAction>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using Widgets::TLanguage;
using WindowTest::ProgramFolder;

namespace {

// A window with the kinds of components language files address; one of
// them is named like a property of the window.
struct TestWindow
{
    // Names every widget before declareForm runs, so the form is declared with these names. The
    // button gets a fixed 10,10 80x25 geometry so that the geometry rows can compare exact
    // numbers.
    TestWindow()
    {
        window.setObjectName(QStringLiteral("FrmTest"));
        window.setWindowTitle(QStringLiteral("Окно"));
        button->setObjectName(QStringLiteral("BtnYes"));
        button->setGeometry(10, 10, 80, 25);
        label->setObjectName(QStringLiteral("LblInfo"));
        edit->setObjectName(QStringLiteral("EdName"));
        action->setObjectName(QStringLiteral("ActExit"));
        // This label is named like the Font property, so "Font.Name" and "Font.Caption" keys are
        // ambiguous and test which meaning wins.
        propertyNamed->setObjectName(QStringLiteral("Font"));
        lang->setSeparator(QStringLiteral("."));
        lang->declareForm();
    }

    // Declared first so it is built before the member initialisers below, which pass &window as
    // the parent. The window then owns and deletes the raw child pointers.
    QDialog window;
    QPushButton* button = new QPushButton(QStringLiteral("&Да"), &window);
    QLabel* label = new QLabel(QStringLiteral("Метка"), &window);
    QLineEdit* edit = new QLineEdit(&window);
    QAction* action = new QAction(QStringLiteral("Выход"), &window);
    QLabel* propertyNamed = new QLabel(QStringLiteral("метка Font"), &window);
    // Created last, with the window as parent, so declareForm in the constructor sees all the
    // named children above.
    TLanguage* lang = new TLanguage(&window);
};

// What a key did to the test window, as text.
using Reading = std::function<QString(TestWindow&)>;

} // namespace

// Lets QTest::addColumn<Reading> and QFETCH carry a std::function through the test data table.
Q_DECLARE_METATYPE(Reading)

class WindowLanguageTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // With no language file written, translateOwner is expected to return false, the title to stay
    // as built and LanguageFile() to stay empty.
    void noFileLeavesTheWindowAsBuilt()
    {
        ProgramFolder folder;
        TestWindow w;
        QVERIFY(!w.lang->translateOwner());
        QCOMPARE(w.window.windowTitle(), QStringLiteral("Окно"));
        QVERIFY(w.lang->LanguageFile().isEmpty());
    }

    void oneKey_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<Reading>("read");
        QTest::addColumn<QString>("expected");

        const Reading title = [](TestWindow& w) { return w.window.windowTitle(); };
        const Reading buttonText = [](TestWindow& w) { return w.button->text(); };
        // Packs family, point size and the four style flags into one string, so one row checks
        // that a key changed only the intended part of the font.
        const Reading buttonFont = [](TestWindow& w) {
            const QFont f = w.button->font();
            return QStringLiteral("%1 %2pt b%3 i%4 u%5 s%6")
                .arg(f.family())
                .arg(f.pointSize())
                .arg(f.bold())
                .arg(f.italic())
                .arg(f.underline())
                .arg(f.strikeOut());
        };
        const Reading buttonGeometry = [](TestWindow& w) {
            const QRect g = w.button->geometry();
            return QStringLiteral("%1,%2 %3x%4")
                .arg(g.x())
                .arg(g.y())
                .arg(g.width())
                .arg(g.height());
        };
        const Reading hints = [](TestWindow& w) {
            return w.button->toolTip() + u'/' + w.button->statusTip();
        };
        const Reading flags = [](TestWindow& w) {
            return QStringLiteral("hidden %1 enabled %2")
                .arg(w.button->isHidden())
                .arg(w.button->isEnabled());
        };
        // Joins background and foreground colours so that each colour row also shows that the
        // other colour is unchanged.
        const Reading labelColors = [](TestWindow& w) {
            return w.label->palette().color(w.label->backgroundRole()).name() + u' ' +
                   w.label->palette().color(w.label->foregroundRole()).name();
        };

        // clang-format off
        QTest::newRow("window caption") << "Caption=Window" << title << "Window";
        QTest::newRow("component caption, any case") << "btnyes.CAPTION=&Yes" << buttonText << "&Yes";
        QTest::newRow("blanks around names") << " BtnYes . Caption =&Yes" << buttonText << "&Yes";
        // The key reaches the label named Font, not the window's font, so the window keeps the
        // application font family.
        QTest::newRow("component wins over property")
            << "Font.Name=Liberation Mono"
            << Reading([](TestWindow& w) { return w.window.font().family(); })
            << QApplication::font().family();
        QTest::newRow("component named like a property")
            << "Font.Caption=Метка 2" << Reading([](TestWindow& w) { return w.propertyNamed->text(); })
            << "Метка 2";
        QTest::newRow("label caption") << "LblInfo.Caption=Info"
            << Reading([](TestWindow& w) { return w.label->text(); }) << "Info";
        QTest::newRow("edit text") << "EdName.Text=Иванов"
            << Reading([](TestWindow& w) { return w.edit->text(); }) << "Иванов";
        QTest::newRow("action caption") << "ActExit.Caption=E&xit"
            << Reading([](TestWindow& w) { return w.action->text(); }) << "E&xit";
        QTest::newRow("accessible name") << "EdName.AccessibleName=Pupil's name"
            << Reading([](TestWindow& w) { return w.edit->accessibleName(); }) << "Pupil's name";
        QTest::newRow("font name: component, object, property")
            << "BtnYes.Font.Name=Liberation Mono" << buttonFont
            << QStringLiteral("Liberation Mono %1pt b0 i0 u0 s0").arg(QApplication::font().pointSize());
        QTest::newRow("font size") << "BtnYes.Font.Size=14" << buttonFont
            << QStringLiteral("%1 14pt b0 i0 u0 s0").arg(QApplication::font().family());
        QTest::newRow("font style set") << "BtnYes.Font.Style=[fsBold, fsItalic]" << buttonFont
            << QStringLiteral("%1 %2pt b1 i1 u0 s0").arg(QApplication::font().family())
                   .arg(QApplication::font().pointSize());
        // One unknown name in the style set rejects the whole set, so even fsBold is not applied
        // and the expected flags stay b0 i0 u0 s0.
        QTest::newRow("font style: unknown name") << "BtnYes.Font.Style=[fsBold,fsHuge]" << buttonFont
            << QStringLiteral("%1 %2pt b0 i0 u0 s0").arg(QApplication::font().family())
                   .arg(QApplication::font().pointSize());
        QTest::newRow("font size not a number") << "BtnYes.Font.Size=big" << buttonFont
            << QStringLiteral("%1 %2pt b0 i0 u0 s0").arg(QApplication::font().family())
                   .arg(QApplication::font().pointSize());
        QTest::newRow("font size too large") << "BtnYes.Font.Size=500" << buttonFont
            << QStringLiteral("%1 %2pt b0 i0 u0 s0").arg(QApplication::font().family())
                   .arg(QApplication::font().pointSize());
        // "$20" is read as hex, so Left becomes 32 and the button moves from 10,10 to 32,10 with
        // its 80x25 size kept.
        QTest::newRow("left, hex") << "BtnYes.Left=$20" << buttonGeometry << "32,10 80x25";
        QTest::newRow("width") << "BtnYes.Width=120" << buttonGeometry << "10,10 120x25";
        // Out-of-range values are ignored. Width 10001 and height -1 both leave the 80x25 size as
        // it was, just as font size 500 leaves the point size as it was.
        QTest::newRow("width too large") << "BtnYes.Width=10001" << buttonGeometry << "10,10 80x25";
        QTest::newRow("height below zero") << "BtnYes.Height=-1" << buttonGeometry << "10,10 80x25";
        QTest::newRow("hint short|long") << "BtnYes.Hint=Yes|Answers yes" << hints << "Yes/Answers yes";
        // Without a '|', the one text goes to both the tooltip and the status tip, giving
        // "Yes/Yes".
        QTest::newRow("hint without bar") << "BtnYes.Hint=Yes" << hints << "Yes/Yes";
        QTest::newRow("visible") << "BtnYes.Visible=False" << flags << "hidden 1 enabled 1";
        QTest::newRow("enabled, any case") << "BtnYes.Enabled=false" << flags << "hidden 0 enabled 0";
        // Only true/false in any case count as booleans. "no" leaves the button visible and
        // enabled.
        QTest::newRow("boolean that is not one") << "BtnYes.Visible=no" << flags << "hidden 0 enabled 1";
        // clRed sets the background to #ff0000. The foreground is expected to stay at a default
        // QLabel's WindowText colour.
        QTest::newRow("colours by name and number")
            << "LblInfo.Color=clRed" << labelColors
            << QStringLiteral("#ff0000 ") + QLabel().palette().color(QPalette::WindowText).name();
        // In $00BBGGRR the top colour byte is blue, so $00FF0000 yields #0000ff as the text colour
        // while the background keeps its default.
        QTest::newRow("font colour as $00BBGGRR") << "LblInfo.Font.Color=$00FF0000" << labelColors
            << QLabel().palette().color(QPalette::Window).name() + QStringLiteral(" #0000ff");
        QTest::newRow("alignment") << "LblInfo.Alignment=taRightJustify"
            << Reading([](TestWindow& w) { return QString::number(int(w.label->alignment())); })
            << QString::number(int(Qt::AlignRight | Qt::AlignVCenter));
        // Unknown properties, unknown components and empty values all leave the button text as
        // "&Да".
        QTest::newRow("property of nothing") << "BtnYes.Bogus=1" << buttonText << "&Да";
        QTest::newRow("object with no such component") << "BtnNo.Caption=No" << buttonText << "&Да";
        QTest::newRow("empty value cannot blank") << "BtnYes.Caption=" << buttonText << "&Да";
        // The window is shown in oneKey, so isHidden staying 0 shows that Visible=False on the
        // form itself is not applied.
        QTest::newRow("window cannot hide itself") << "Visible=False"
            << Reading([](TestWindow& w) { return QString::number(w.window.isHidden()); }) << "0";
        // clang-format on
    }

    void oneKey()
    {
        QFETCH(QString, line);
        QFETCH(Reading, read);
        QFETCH(QString, expected);
        ProgramFolder folder;
        // Every row gets a fresh file with one [FrmTest] section holding only that row's key.
        folder.write(QStringLiteral("Kvilant2.lng"), QStringLiteral("[FrmTest]\n") + line + u'\n');
        TestWindow w;
        // Shown before translating, so the rows about visibility read a real shown/hidden state
        // rather than the never-shown default.
        w.window.show();
        QVERIFY(w.lang->translateOwner());
        QCOMPARE(read(w), expected);
    }

    // A file reaches what the form declared: not what the window builds
    // later, nor the toolkit's own children.
    void onlyTheFormsComponents()
    {
        // BtnLater is created after the last declareForm, and qt_inner is a child of the button.
        // The file names both, and both are expected to keep their texts.
        ProgramFolder folder;
        folder.write(QStringLiteral("Kvilant2.lng"), QStringLiteral("[FrmTest]\n"
                                                                    "BtnLater.Caption=Later\n"
                                                                    "qt_inner.Caption=Inner\n"
                                                                    "BtnYes.Caption=&Yes\n"));
        TestWindow w;
        auto* inner = new QLabel(QStringLiteral("inner"), w.button);
        inner->setObjectName(QStringLiteral("qt_inner"));
        // A second declareForm runs after qt_inner exists. The label must still be left alone, so
        // being present at declaration is not enough.
        w.lang->declareForm();
        auto* later = new QPushButton(QStringLiteral("later"), &w.window);
        later->setObjectName(QStringLiteral("BtnLater"));
        QVERIFY(w.lang->translateOwner());
        QCOMPARE(w.button->text(), QStringLiteral("&Yes"));
        QCOMPARE(later->text(), QStringLiteral("later"));
        QCOMPARE(inner->text(), QStringLiteral("inner"));
    }

    // A key that does not fit changes nothing, and the keys after it apply.
    void badKeysSkipOnlyThemselves()
    {
        ProgramFolder folder;
        // The section header is lower case yet matches FrmTest. The Caption under [-Messages-]
        // must not reach the window's title.
        folder.write(QStringLiteral("Kvilant2.lng"), QStringLiteral("[frmtest]\n"
                                                                    "BtnYes.Width=wide\n"
                                                                    "Nothing.Caption=x\n"
                                                                    "BtnYes.Caption=&Yes\n"
                                                                    "[-Messages-]\n"
                                                                    "Caption=not this\n"));
        TestWindow w;
        QVERIFY(w.lang->translateOwner());
        // "wide" is not a number, so the width stays 80, and the unknown component "Nothing" does
        // not stop the later BtnYes key from applying.
        QCOMPARE(w.button->width(), 80);
        QCOMPARE(w.button->text(), QStringLiteral("&Yes"));
        QCOMPARE(w.window.windowTitle(), QStringLiteral("Окно"));
    }

    void separatorJoinsThePath()
    {
        ProgramFolder folder;
        folder.write(QStringLiteral("Kvilant2.lng"),
                     QStringLiteral("[FrmTest]\nBtnYes/Caption=&Yes\nLblInfo.Caption=x\n"));
        TestWindow w;
        // A separator of blanks is expected to read back as "/". Paths then split on '/', so
        // "LblInfo.Caption" no longer names the label and its text stays "Метка".
        w.lang->setSeparator(QStringLiteral("   "));
        QCOMPARE(w.lang->Separator(), QStringLiteral("/"));
        QVERIFY(w.lang->translateOwner());
        QCOMPARE(w.button->text(), QStringLiteral("&Yes"));
        QCOMPARE(w.label->text(), QStringLiteral("Метка"));
    }

    void eventsFramePassTranslation()
    {
        ProgramFolder folder;
        folder.write(QStringLiteral("Kvilant2.lng"), QStringLiteral("[FrmTest]\nCaption=Window\n"));
        TestWindow w;
        QStringList seen;
        QObject::connect(w.lang, &TLanguage::OnBeforeTranslation, &w.window,
                         [&] { seen << w.window.windowTitle(); });
        // The after signal passes the TLanguage itself. Recording the title in both handlers shows
        // the before signal fires with the old title and the after signal with the new one.
        QObject::connect(w.lang, &TLanguage::OnAfterTranslation, &w.window, [&](TLanguage* sender) {
            QCOMPARE(sender, w.lang);
            seen << w.window.windowTitle();
        });
        QVERIFY(w.lang->translateOwner());
        QCOMPARE(seen, (QStringList{QStringLiteral("Окно"), QStringLiteral("Window")}));
    }

    // Code page 1251 as the original language files are written.
    void codePage1251File()
    {
        ProgramFolder folder;
        QFile file(folder.path(QStringLiteral("Kvilant2.lng")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Raw bytes with CRLF line ends are written straight to the file, not through a QString,
        // so the reader has to decode them itself to produce the expected title.
        file.write("[FrmTest]\r\nCaption=\xCE\xEA\xED\xEE 2\r\n");
        file.close();
        TestWindow w;
        QVERIFY(w.lang->translateOwner());
        QCOMPARE(w.window.windowTitle(), QStringLiteral("Окно 2"));
    }

    // Thousands of keys, most naming nothing, take one pass each.
    void largeSectionAppliesWithinTheKeyListLimit()
    {
        ProgramFolder folder;
        QString text = QStringLiteral("[FrmTest]\nBtnYes.Caption=first\n");
        // 20000 keys that name nothing sit between the first key and the last one.
        for (int i = 0; i < 20000; ++i)
            text += QStringLiteral("Nothing%1.Caption=x\n").arg(i);
        text += QStringLiteral("LblInfo.Caption=beyond the key list\n");
        folder.write(QStringLiteral("Kvilant2.lng"), text);
        TestWindow w;
        QVERIFY(w.lang->translateOwner());
        // The first key applies, but the LblInfo key after 20001 earlier entries is expected not
        // to, so keys past some count in the section are dropped.
        QCOMPARE(w.button->text(), QStringLiteral("first"));
        QCOMPARE(w.label->text(), QStringLiteral("Метка"));
    }
};

// Creates the QApplication that the widgets and QApplication::font() need, then runs every private
// slot above.
QTEST_MAIN(WindowLanguageTest)
#include "WindowLanguageTest.moc"
