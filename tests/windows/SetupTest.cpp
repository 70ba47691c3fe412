/*
 * Exercises the setup dialog TFrmSetup through Qt Test: every case builds a fresh Setup, whose
 * temporary folder holds the configuration file and a "stat/" statistics folder, and then drives
 * the dialog's children found by object name. The cases check the dialog as built, what OK and
 * Save write (CRLF lines in CP1251), how stored numbers are brought into the spinner ranges, how
 * the folder text enables the buttons, and the server list filled from statistics servers
 * answering on loopback addresses. Modal boxes are answered by whenModal callbacks set up before
 * the click that opens them. init fixes KVILANT_PORT_BASE for every case, and initTestCase
 * registers the statistics classes once.
 */
#include "TestUtil.h"
#include "WindowTestUtil.h"

#include <foundation/Codec.h>
#include <foundation/Identity.h>
#include <station/engine/QuickStart.h>
#include <station/windows/FrmAbout.h>
#include <station/windows/FrmSetup.h>
#include <statistics/Scorehaller.h>
#include <statistics/StatMessages.h>
#include <widgets/OpenVerb.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QRegularExpression>
#include <QTabWidget>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>

#include <csignal>

using Station::TFrmSetup;
using TestUtil::ScopedEnv;
using WindowTest::ProgramFolder;
using WindowTest::whenModal;

namespace {

// Expected file contents are built through the same CP1251 encoder the dialog's output is compared
// in, so the Cyrillic texts compare byte for byte with what was written.
QByteArray cp1251(const QString& text)
{
    return Foundation::Codec::toCp1251(text);
}

// The setup dialog over a configuration file and a statistics folder of
// the test's own, with the topics TICKED on the login window.
struct Setup
{
    // A null CONFIGURATION leaves no file at all, so the dialog starts from its built-in defaults;
    // any non-null array, even just "[Options]\r\n", creates the file.
    explicit Setup(const QStringList& ticked = {}, const QByteArray& configuration = {})
    {
        if (!configuration.isNull())
            TestUtil::writeAll(configurationFile(), configuration);
        // filePath keeps the trailing "stat/", so statisticsFolder ends in a slash and file names
        // can be appended to it directly, as the statistics cases do.
        statisticsFolder = dir.filePath(QStringLiteral("stat/"));
        // The folder must exist before the dialog is made: a missing folder turns OK off, and the
        // as-built case expects OK on with this folder shown.
        QDir().mkpath(statisticsFolder);
        // The form is made last, so its constructor finds the configuration file and the folder
        // already in place.
        form = std::make_unique<TFrmSetup>(configurationFile(), statisticsFolder, ticked);
    }

    QString configurationFile() const { return dir.filePath(QStringLiteral("Kvilant2.ini")); }
    // A wrong name only logs a warning and returns null; callers use the result unchecked, so the
    // log names the widget before the case fails on it.
    template <typename T> T* child(const char* name)
    {
        T* found = form->findChild<T*>(QLatin1String(name));
        if (!found)
            qWarning("no %s", name);
        return found;
    }
    QCheckBox* check(const char* name) { return child<QCheckBox>(name); }
    QSpinBox* spin(const char* name) { return child<QSpinBox>(name); }
    QPushButton* button(const char* name) { return child<QPushButton>(name); }
    QLineEdit* path() { return child<QLineEdit>("PathEdit"); }
    QComboBox* server() { return child<QComboBox>("ServerBox"); }
    // Reads the combo box afresh on each call, so the QTRY loops in the server cases see items
    // added while they wait.
    QStringList serverItems()
    {
        QStringList items;
        for (int i = 0; i < server()->count(); ++i)
            items << server()->itemText(i);
        return items;
    }

    // Declared before form, so the form is destroyed first and the temporary folder is removed
    // only after the dialog is gone.
    QTemporaryDir dir;
    QString statisticsFolder;
    // Held by pointer so it can be made in the constructor body, after the file and folder it
    // reads exist.
    std::unique_ptr<TFrmSetup> form;
};

// Answers the next message box with OK, keeping its text in TEXT.
void takeBox(QString& text)
{
    // Only a QMessageBox is read and accepted; any other modal is left open and TEXT keeps its old
    // value, so a case comparing TEXT fails instead of hanging on the wrong box.
    whenModal([&text](QWidget* modal) {
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            text = box->text();
            box->accept();
        }
    });
}

} // namespace

class SetupTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Registered once before any case makes a TScorehaller or a dialog that searches for one.
    void initTestCase() { Statistics::registerStatisticsClasses(); }
    // Every case uses this port base, so the dialog's server search, the in-process TScorehaller
    // and the helper server in the server cases all meet on the same ports.
    void init() { qputenv("KVILANT_PORT_BASE", "33500"); }

    // Without a configuration file the defaults show: training mode, 5 questions within 3..100,
    // both time limits unticked with spinners of 5..120, the test's own statistics folder and "."
    // as the only server; the statistics buttons stay off because the folder holds no statistics
    // file.
    void asBuiltWithoutConfiguration()
    {
        ProgramFolder program;
        Setup setup;
        setup.form->show();
        QVERIFY(QTest::qWaitForWindowExposed(setup.form.get()));
        QCOMPARE(setup.form->objectName(), QStringLiteral("FrmSetup"));
        QCOMPARE(setup.form->windowTitle(), QStringLiteral("Настройка"));
        // Equal minimum and maximum sizes mean the dialog cannot be resized.
        QCOMPARE(setup.form->minimumSize(), setup.form->maximumSize());
        QVERIFY(setup.child<QRadioButton>("RadBtnTren")->isChecked());
        QCOMPARE(setup.child<QRadioButton>("RadBtnContr")->text(),
                 QStringLiteral("Контроль знаний          Задать не более"));
        for (const char* on : {"MixQst", "MixAns", "CBShowRightAns"})
            QVERIFY2(setup.check(on)->isChecked(), on);
        for (const char* off : {"CBHIdeMark", "CBHideQstNum", "CBHideDate", "CBHideTime",
                                "CBHideQstTime", "CBHideTotalTime", "Limit", "GlobalLimit"})
            QVERIFY2(!setup.check(off)->isChecked(), off);
        QCOMPARE(setup.spin("Qst")->value(), 5);
        QCOMPARE(setup.spin("Qst")->minimum(), 3);
        QCOMPARE(setup.spin("Qst")->maximum(), 100);
        for (const char* limit : {"TimeLim", "GlobalTimeLim"}) {
            QCOMPARE(setup.spin(limit)->minimum(), 5);
            QCOMPARE(setup.spin(limit)->maximum(), 120);
        }
        QCOMPARE(setup.path()->text(), setup.statisticsFolder);
        QCOMPARE(setup.serverItems(), QStringList{QStringLiteral(".")});
        QCOMPARE(setup.server()->currentIndex(), 0);
        QVERIFY(setup.server()->isEditable());
        QVERIFY(setup.button("BtnOk")->isDefault());
        QVERIFY(setup.button("BtnOk")->isEnabled());
        QVERIFY(!setup.button("BtnShowStats")->isEnabled());
        QVERIFY(!setup.button("BtnClearStats")->isEnabled());
        QCOMPARE(setup.spin("TimeLim")->accessibleName(),
                 QStringLiteral("Ограничить время ответа на вопрос до (сек)"));
        QCOMPARE(setup.server()->accessibleName(),
                 QStringLiteral("Компьютер, на котором запущен сервер статистики"));
    }

    // OK writes the fifteen keys in their order; an unticked limit is 0
    // whatever its spinner shows; the folder gets its "/" and becomes the
    // statistics folder at once.
    void okWritesTheOptionsInOrder()
    {
        ProgramFolder program;
        Setup setup;
        // Control mode is what gives "Mode=1" in the expected file below.
        setup.child<QRadioButton>("RadBtnContr")->setChecked(true);
        setup.spin("Qst")->setValue(12);
        setup.check("Limit")->setChecked(true);
        setup.spin("TimeLim")->setValue(30);
        // The global spinner is set to 40 while GlobalLimit stays unticked, so the file gets
        // GlobalTimeLimit=0 and not 40.
        setup.spin("GlobalTimeLim")->setValue(40);
        setup.check("MixAns")->setChecked(false);
        setup.check("CBHideDate")->setChecked(true);
        // A folder given without its trailing slash, so the comparison below shows the slash being
        // added on OK.
        const QString folder = setup.dir.filePath(QStringLiteral("lesson"));
        QDir().mkpath(folder);
        setup.path()->setText(folder);
        setup.server()->setEditText(QStringLiteral("TEACHER"));
        QTest::mouseClick(setup.button("BtnOk"), Qt::LeftButton);
        QVERIFY(!setup.form->isVisible());
        // The whole file is compared, so a changed key order, a missing CRLF or a changed encoding
        // fails here.
        QCOMPARE(TestUtil::readAll(setup.configurationFile()),
                 cp1251(QStringLiteral("[Options]\r\nHideMark=0\r\nHideDate=1\r\nHideTime=0\r\n"
                                       "HideQstNum=0\r\nHideQstTime=0\r\nHideTotalTime=0\r\n"
                                       "Mode=1\r\nMixQst=1\r\nMixAns=0\r\nShowRightAnswers=1\r\n"
                                       "TimeLimit=30\r\nQstLimit=12\r\nGlobalTimeLimit=0\r\n"
                                       "UsePath=%1/\r\nScorehall=TEACHER\r\n")
                            .arg(folder)));
        // The dialog writes back into the very QString it was handed at construction, which is why
        // the Setup field itself now holds the new folder.
        QCOMPARE(setup.statisticsFolder, folder + u'/');
    }

    void storedValuesAndSpinnerRanges_data()
    {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<bool>("limitTicked");
        QTest::addColumn<int>("timeShown");
        QTest::addColumn<int>("qstShown");
        // Each listed line must appear in the file after OK, whatever else is written.
        QTest::addColumn<QByteArrayList>("saved"); // lines written back
        // A zero limit leaves Limit unticked and the spinner at its minimum 5; an absent QstLimit
        // shows the default 5.
        QTest::newRow("no limit") << QByteArray("TimeLimit=0\r\n") << false << 5 << 5
                                  << QByteArrayList{"TimeLimit=0", "QstLimit=5"};
        // "0x10" is read with its base prefix, showing 16, and is written back in decimal as
        // "QstLimit=16".
        QTest::newRow("in range") << QByteArray("TimeLimit=45\r\nQstLimit=0x10\r\n") << true << 45
                                  << 16 << QByteArrayList{"TimeLimit=45", "QstLimit=16"};
        // Values past the maxima are shown and saved clamped: 500 becomes 120, 150 becomes 100.
        QTest::newRow("beyond") << QByteArray("TimeLimit=500\r\nQstLimit=150\r\n") << true << 120
                                << 100 << QByteArrayList{"TimeLimit=120", "QstLimit=100"};
        // A nonzero limit below the range still ticks Limit and is raised to the minimum: 2
        // becomes 5, 1 becomes 3.
        QTest::newRow("below") << QByteArray("TimeLimit=2\r\nQstLimit=1\r\n") << true << 5 << 3
                               << QByteArrayList{"TimeLimit=5", "QstLimit=3"};
    }

    void storedValuesAndSpinnerRanges()
    {
        QFETCH(QByteArray, stored);
        QFETCH(bool, limitTicked);
        QFETCH(int, timeShown);
        QFETCH(int, qstShown);
        QFETCH(QByteArrayList, saved);
        ProgramFolder program;
        // The stored lines follow the section header the dialog reads them from.
        Setup setup({}, "[Options]\r\n" + stored);
        QCOMPARE(setup.check("Limit")->isChecked(), limitTicked);
        QCOMPARE(setup.spin("TimeLim")->value(), timeShown);
        QCOMPARE(setup.spin("Qst")->value(), qstShown);
        QTest::mouseClick(setup.button("BtnOk"), Qt::LeftButton);
        // Splitting on '\n' leaves the '\r' of each CRLF at the end of every line, hence the "+
        // '\r'" in the lookup below.
        const QByteArrayList written = TestUtil::readAll(setup.configurationFile()).split('\n');
        for (const QByteArray& line : saved)
            QVERIFY2(written.contains(line + '\r'), line.constData());
    }

    void folderCheck_data()
    {
        QTest::addColumn<QString>("text"); // "<dir>" stands for the test's folder
        QTest::addColumn<bool>("statistics");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<bool>("statisticsButtons");
        // An empty folder text turns off OK as well as both statistics buttons.
        QTest::newRow("empty") << QString() << false << false << false;
        QTest::newRow("missing") << QStringLiteral("<dir>/missing") << false << false << false;
        // A folder without its final slash is accepted; OK adds the slash later, as the OK case
        // shows.
        QTest::newRow("no slash") << QStringLiteral("<dir>/stat") << false << true << false;
        QTest::newRow("slash") << QStringLiteral("<dir>/stat/") << false << true << false;
        // The statistics column writes STAT_KV2.TXT into the folder first, and only that file
        // turns on both statistics buttons.
        QTest::newRow("with the file") << QStringLiteral("<dir>/stat") << true << true << true;
        // A path naming a file rather than a folder turns OK off.
        QTest::newRow("a file, not a folder") << QStringLiteral("<dir>/Kvilant2.ini") << false
                                              << false << false;
    }

    void folderCheck()
    {
        QFETCH(QString, text);
        QFETCH(bool, statistics);
        QFETCH(bool, ok);
        QFETCH(bool, statisticsButtons);
        ProgramFolder program;
        // A configuration is written here so that Kvilant2.ini exists in the folder for the "a
        // file, not a folder" row.
        Setup setup({}, "[Options]\r\n");
        if (statistics)
            TestUtil::writeAll(setup.statisticsFolder + QStringLiteral("STAT_KV2.TXT"), "x");
        // The "<dir>" placeholder is replaced in place; setText alone triggers the check, with no
        // OK click.
        setup.path()->setText(text.replace(QStringLiteral("<dir>"), setup.dir.path()));
        QCOMPARE(setup.button("BtnOk")->isEnabled(), ok);
        QCOMPARE(setup.button("BtnShowStats")->isEnabled(), statisticsButtons);
        QCOMPARE(setup.button("BtnClearStats")->isEnabled(), statisticsButtons);
    }

    // A key that cannot be written: the error is shown, the dialog closes,
    // the folder still serves this run.
    void writeErrorIsShownAndTheDialogCloses()
    {
        ProgramFolder program;
        Setup setup;
        // Whatever file is there is removed, and a folder made at the same path, so opening the
        // configuration for writing fails.
        QFile::remove(setup.configurationFile());
        QVERIFY(QDir().mkpath(setup.configurationFile())); // a folder in the file's place
        setup.form->show();
        QString shown;
        // Set up before the click, because the box opens inside the click's handling.
        takeBox(shown);
        QTest::mouseClick(setup.button("BtnOk"), Qt::LeftButton);
        QCOMPARE(shown, QStringLiteral("Unable to write to %1").arg(setup.configurationFile()));
        QVERIFY(!setup.form->isVisible());
        // The dialog is still accepted after the write failed, which is what lets the folder serve
        // the current run.
        QCOMPARE(setup.form->result(), int(QDialog::Accepted));
    }

    // Save asks for a file (".kqs" added to a bare name), writes the options
    // and the ticked topics as a comma text, keeps the file's other
    // sections, leaves the configuration file alone and closes.
    void quickStartSave()
    {
        ProgramFolder program;
        // Two ticked topics, one with a space in its name, to show that only names needing it are
        // quoted in the Files list.
        Setup setup({QStringLiteral("A B.QST"), QStringLiteral("C.QSZ")});
        const QString lesson = setup.dir.filePath(QStringLiteral("lesson"));
        // An existing file with a [Families] section and an old Files line: the first must survive
        // the save, the second must be replaced.
        TestUtil::writeAll(lesson + QStringLiteral(".kqs"), cp1251(QStringLiteral(
                                                       "[Families]\r\nCount=1\r\n1=Иванов Пётр\r\n"
                                                       "[Options]\r\nFiles=OLD.QST\r\n")));
        setup.child<QRadioButton>("RadBtnContr")->setChecked(true);
        setup.form->show();
        WindowTest::SaveDialogSeen seen;
        // The save dialog is answered with a bare name, so the ".kqs" found below was added by the
        // form.
        WindowTest::answerSaveDialog(lesson, seen, true);
        QTest::mouseClick(setup.button("BtnSave"), Qt::LeftButton);
        QCOMPARE(seen.title, QStringLiteral("Сохранить настройку"));
        QCOMPARE(seen.filters, (QStringList{QStringLiteral("Kvilant Quick Start (*.kqs)"),
                                       QStringLiteral("Все файлы (*)")}));
        const QString written =
            Foundation::Codec::fromCp1251(TestUtil::readAll(lesson + QStringLiteral(".kqs")));
        // The kept [Families] section comes first, then [Options] opens with the new Files line
        // and the options after it.
        QVERIFY2(written.startsWith(QStringLiteral(
                     "[Families]\r\nCount=1\r\n1=Иванов Пётр\r\n[Options]\r\n"
                     "Files=\"A B.QST\",C.QSZ\r\nHideMark=0\r\n")),
                 qPrintable(written));
        QVERIFY(written.contains(QStringLiteral("\r\nMode=1\r\n")));
        QVERIFY(!written.contains(QStringLiteral("OLD")));
        // No configuration was ever written for this Setup, so an existing file here could only
        // come from Save.
        QVERIFY(!QFile::exists(setup.configurationFile()));
        QVERIFY(!setup.form->isVisible());
    }

    // With no ticked topics Save only shows a message and closes the dialog; nothing is written
    // anywhere in the temporary folder.
    void quickStartSaveWithNothingTicked()
    {
        ProgramFolder program;
        Setup setup;
        setup.form->show();
        QString shown;
        takeBox(shown);
        QTest::mouseClick(setup.button("BtnSave"), Qt::LeftButton);
        QCOMPARE(shown, QStringLiteral("Перед сохранением параметров необходимо выбрать темы "
                                       "контроля в предыдущем диалоге"));
        QVERIFY(!setup.form->isVisible());
        // Only files are listed, so the "stat/" folder does not count; an empty list means no file
        // was written.
        QCOMPARE(QDir(setup.dir.path()).entryList(QDir::Files), QStringList());
    }

    // Clear sends the file to the trash of the desktop, where it can be
    // restored.
    void clearMovesTheFileToTheTrash()
    {
        ProgramFolder program;
        Setup setup;
        // HOME and XDG_DATA_HOME point into the temporary folder, so the desktop trash, kept under
        // the data home, lands in "data/Trash" there.
        const ScopedEnv home("HOME", QFile::encodeName(setup.dir.path()));
        const ScopedEnv data("XDG_DATA_HOME",
                             QFile::encodeName(setup.dir.filePath(QStringLiteral("data"))));
        QVERIFY(QDir().mkpath(setup.dir.filePath(QStringLiteral("data"))));
        const QString file = setup.statisticsFolder + QStringLiteral("STAT_KV2.TXT");
        TestUtil::writeAll(file, "results");
        // The field already shows this folder; clearing it first makes the next setText a real
        // change, so the check runs again now that the file exists.
        setup.path()->clear();
        setup.path()->setText(setup.statisticsFolder);
        QVERIFY(setup.button("BtnClearStats")->isEnabled());
        QTest::mouseClick(setup.button("BtnClearStats"), Qt::LeftButton);
        QVERIFY(!QFile::exists(file));
        QCOMPARE(TestUtil::readAll(setup.dir.filePath(QStringLiteral("data/Trash/files/STAT_KV2.TXT"))),
                 QByteArray("results"));
        // With the file gone, both statistics buttons turn off at once.
        QVERIFY(!setup.button("BtnClearStats")->isEnabled());
        QVERIFY(!setup.button("BtnShowStats")->isEnabled());
    }

    // The statistics file goes to the spreadsheet program as a workbook of
    // its own; the file itself stays as it was.
    void showStatisticsOpensAWorkbook()
    {
        ProgramFolder program;
        Setup setup;
        const QString file = setup.statisticsFolder + QStringLiteral("STAT_KV2.TXT");
        // A statistics file in its table form: columns separated by "|" and a comma as the decimal
        // mark.
        const QByteArray bytes = cp1251(QStringLiteral(
            "Фамилия и Имя Учащегося       |Режим|Баллов\r\nИванов Пётр|К    |  4,50\r\n"));
        TestUtil::writeAll(file, bytes);
        setup.path()->clear();
        setup.path()->setText(setup.statisticsFolder);
        QStringList opened;
        // The open verb is replaced to record the path instead of opening it, and is reset
        // straight after the click so later cases get the normal one back.
        Widgets::setOpenVerb([&opened](const QString& path) { opened << path; });
        QTest::mouseClick(setup.button("BtnShowStats"), Qt::LeftButton);
        Widgets::setOpenVerb({});
        QCOMPARE(opened.size(), 1);
        // The workbook takes the statistics file's base name with an .xlsx extension, and must not
        // be empty.
        QVERIFY2(opened[0].endsWith(QStringLiteral("/STAT_KV2.xlsx")), qPrintable(opened[0]));
        QVERIFY(QFileInfo(opened[0]).size() > 0);
        // The statistics file itself is unchanged byte for byte.
        QCOMPARE(TestUtil::readAll(file), bytes);
        // The folder the workbook was made in is removed with everything in it, so the generated
        // file does not outlast the case.
        QDir(QFileInfo(opened[0]).path()).removeRecursively();
    }

    // The shipped English file leaves no Russian caption behind, and the
    // fields take their names from the translated captions.
    void englishFile()
    {
        ProgramFolder program(QStringLiteral("ENU"));
        Setup setup;
        setup.form->show();
        // Waiting until the window is active gives the translated captions time to be applied
        // before they are read.
        QVERIFY(QTest::qWaitForWindowActive(setup.form.get()));
        QCOMPARE(setup.form->windowTitle(), QStringLiteral("Setup"));
        QStringList texts;
        for (auto* button : setup.form->findChildren<QAbstractButton*>())
            texts << button->text();
        for (auto* label : setup.form->findChildren<QLabel*>())
            texts << label->text();
        for (auto* box : setup.form->findChildren<QGroupBox*>())
            texts << box->title();
        auto* tabs = setup.child<QTabWidget>("PageControl1");
        for (int i = 0; i < tabs->count(); ++i)
            texts << tabs->tabText(i);
        // Matches any character of the Cyrillic script; filter returns the offending captions, so
        // a failure lists them.
        const QRegularExpression cyrillic(QStringLiteral("\\p{Cyrillic}"));
        QCOMPARE(texts.filter(cyrillic), QStringList());
        QCOMPARE(setup.spin("TimeLim")->accessibleName(),
                 QStringLiteral("Limit the time per question to (s)"));
        QCOMPARE(setup.server()->accessibleName(),
                 QStringLiteral("Computer running the statistics server"));
    }

    void aboutOpensTheAboutBox()
    {
        ProgramFolder program;
        Setup setup;
        setup.form->show();
        QString opened;
        // Records which modal opened and closes it, so the click returns.
        whenModal([&opened](QWidget* modal) {
            opened = modal->objectName();
            modal->close();
        });
        QTest::mouseClick(setup.button("BtnAbout"), Qt::LeftButton);
        QCOMPARE(opened, QStringLiteral("FrmAbout"));
        // Closing the About box leaves the setup dialog open.
        QVERIFY(setup.form->isVisible());
    }

    // Two servers answer, one on this computer ("."), one on OTHERPC; each
    // is listed once, and the text shown before stays selected.
    void serversThatAnswerAreListed()
    {
        ProgramFolder program;
        const ScopedEnv computer("KVILANT_COMPUTER_NAME", "TESTPC");
        const ScopedEnv hosts("KVILANT_HOSTS", "TESTPC=127.0.0.1,OTHERPC=127.0.0.2");
        const ScopedEnv broadcast("KVILANT_BROADCAST", "127.0.0.1,127.0.0.2");
        const ScopedEnv bind("KVILANT_BIND_ADDRESS", "127.0.0.1");
        // The in-process server answering for this computer, listed as ".".
        Statistics::TScorehaller local;
        QProcess other;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("KVILANT_COMPUTER_NAME"), QStringLiteral("OTHERPC"));
        env.insert(QStringLiteral("KVILANT_BIND_ADDRESS"), QStringLiteral("127.0.0.2"));
        other.setProcessEnvironment(env);
        other.start(QStringLiteral(KV2_BINARY_DIR "/bin/kv2tool"),
                    {QStringLiteral("serve"), QStringLiteral("--seconds"), QStringLiteral("20")});
        QVERIFY(other.waitForStarted());
        QByteArray status;
        // Standard error is added to STATUS on each poll, so a "serving at" line read in pieces is
        // still found; the case waits for it before searching.
        QTRY_VERIFY_WITH_TIMEOUT((status += other.readAllStandardError()).contains("serving at"),
                                 5000);

        Setup setup;
        setup.form->show();
        // Opening the list starts the search for servers.
        setup.server()->showPopup();
        QTRY_COMPARE_WITH_TIMEOUT(setup.serverItems().size(), 2, 5000);
        QStringList items = setup.serverItems();
        // Sorted, since the order in which the two answers arrive can vary.
        std::sort(items.begin(), items.end());
        QCOMPARE(items, (QStringList{QStringLiteral("."), QStringLiteral("OTHERPC")}));
        // The search adds items without replacing the text shown, so "." stays the selected entry.
        QCOMPARE(setup.server()->currentText(), QStringLiteral("."));
        QVERIFY(setup.server()->currentIndex() >= 0);
        // Nobody is asked to start a server when one answered.
        QTest::qWait(1300);
        QCOMPARE(QApplication::activeModalWidget(), nullptr);
        other.kill();
        other.waitForFinished();
    }

    // No server answers within a second: on Yes the server program is
    // started (a stand-in that records its start) and "." is selected.
    void noServerStartsTheLocalOne()
    {
        ProgramFolder program;
        // Broadcasts go to an address where nothing listens, so no server answers.
        const ScopedEnv broadcast("KVILANT_BROADCAST", "127.0.0.9");
        // A stored server name TEACHER, which the search result replaces with "." alone.
        Setup setup({}, "[Options]\r\nScorehall=TEACHER\r\n");
        const QString bin = setup.dir.filePath(QStringLiteral("bin"));
        QDir().mkpath(bin);
        const QString started = setup.dir.filePath(QStringLiteral("started"));
        // A shell script that writes its process number into STARTED, so the case can see that the
        // server program was run.
        TestUtil::writeAll(bin + QStringLiteral("/Scorehall"),
                  QStringLiteral("#!/bin/sh\necho $$ > '%1'\n").arg(started).toUtf8());
        // Owner read, write and execute only, enough for the dialog to run it.
        QFile::setPermissions(bin + QStringLiteral("/Scorehall"),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // The dialog looks for the server program in this folder.
        setup.form->setServerProgramFolder(bin);
        setup.form->show();
        QString asked;
        // Records the question and answers Yes, which is what starts the server program.
        whenModal([&asked](QWidget* modal) {
            asked = modal->findChild<QLabel*>(QStringLiteral("LblConfirm"))->text();
            modal->findChild<QPushButton*>(QStringLiteral("BtnYes"))->click();
        });
        // The list is opened to start the search and closed at once; the search goes on, as the
        // wait below shows.
        setup.server()->showPopup();
        setup.server()->hidePopup();
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(started), 5000);
        QCOMPARE(setup.serverItems(), QStringList{QStringLiteral(".")});
        QCOMPARE(setup.server()->currentIndex(), 0);
        QVERIFY(asked.contains(QStringLiteral("Не найдено ни одного сервера статистики!")));
        // An empty or unreadable file gives 0 from toLongLong, and the pid > 0 check then sends no
        // signal.
        const qint64 pid = TestUtil::readAll(started).trimmed().toLongLong();
        if (pid > 0)
            ::kill(pid_t(pid), SIGKILL);
    }
};

// Creates the application object Qt Test needs for widgets and runs the private slots in order.
QTEST_MAIN(SetupTest)
#include "SetupTest.moc"
