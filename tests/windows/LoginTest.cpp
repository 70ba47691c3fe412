/*
 * Tests the login window, where a pupil types a name and ticks topics before work starts. Each
 * test fills a fresh ProgramFolder with question sources, compressed files, a titles file or a
 * names file, then builds the window through Login. Login's Starts runner takes the place of
 * opening the test window: on each Start it builds the real StationWork from what the window
 * handed over and records the pupil, the statistics folder, the topic files and the loaded
 * question texts. Boxes accepts message boxes as they appear and keeps their texts, and type feeds
 * characters one at a time so the name filter sees keystrokes. A quick-start file passed as an
 * argument locks the topic choice and receives the names typed.
 */
#include "WindowTestUtil.h"
#include "station/SessionFixture.h"

#include <foundation/Codec.h>
#include <foundation/Error.h>
#include <station/engine/Locations.h>
#include <station/engine/StationWork.h>
#include <station/windows/FrmLogin.h>

#include <QComboBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using Station::Locations;
using Station::TFrmLogin;
using Station::WorkStart;
using WindowTest::accessibleNames;
using WindowTest::ProgramFolder;

namespace {

// Encodes UTF-8 text from the source code into the CP1251 bytes that the names and titles files
// hold.
QByteArray cp1251(const char* text)
{
    return Foundation::Codec::toCp1251(QString::fromUtf8(text));
}

// Writes the bytes to a path, replacing any existing file; a failure to open is recorded as a test
// failure.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Gives an empty array when the file cannot be opened, so a missing file compares equal to empty
// bytes.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A test source of one question with one right and one wrong variant.
QByteArray source(const char* question)
{
    // For question "N" this gives "?1\r\nN\r\n+1\r\n-2\r\n", with CRLF line ends like the sources
    // the program reads.
    return QByteArray("?1\r\n") + question + "\r\n+1\r\n-2\r\n";
}

// What each Start handed over, with the work it made: the real work is
// created (compiling and loading the ticked topics), as the test window
// would have it.
struct Starts
{
    struct Start
    {
        QString pupil;
        QString statisticsFolder;
        QStringList files; // the topic list's entries after the Start
        // Question texts of the built session, trimmed, in session order.
        QStringList questions;
    };

    // The runner captures this by pointer, so the Starts object must outlive the window that calls
    // it; Login meets this by holding both as members.
    Station::WorkRunner runner()
    {
        return [this](QWidget*, WorkStart& start) {
            FakeFrontEnd frontEnd;
            Station::StationWork work(frontEnd, start.Language, start.Configuration, start.Topics,
                                      start.Request);
            // Files are read from start.Topics as the window resolved them, so a source that has a
            // compressed file shows up under the compressed file's name.
            Start seen{start.Request.PupilName, start.Request.StatisticsFolder, {}, {}};
            for (const Station::Topic& topic : start.Topics)
                seen.files << topic.FileName;
            const auto& questions = work.session().Questions;
            for (int i = 0; i < questions.Count(); ++i)
                seen.questions << questions.GetQuestion(i)->Text.trimmed();
            // Appended only after the work was built and its questions read.
            starts << seen;
        };
    }

    QList<Start> starts;
};

// Takes every message box shown while it lives, recording its text, and
// closes it.
class Boxes : public QObject
{
public:
    // Every 10 ms takes the active modal widget and, only when it is a message box, records its
    // text and accepts it; other modal forms, such as confirmations, are left alone.
    Boxes()
    {
        m_timer.setInterval(10);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                texts << box->text();
                box->accept();
            }
        });
        m_timer.start();
    }
    QStringList texts;

private:
    // The timer also fires inside a message box's own modal event loop, which is how a box opened
    // by a blocking call gets closed.
    QTimer m_timer;
};

// Types TEXT into WIDGET one key at a time, as a keyboard would (QTest's
// key clicks carry Latin-1 letters only).
void type(QWidget* widget, const QString& text)
{
    // Each character goes as a press and a release with key code 0 and the character as text, so
    // Cyrillic letters reach the widget's input filter.
    for (QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &release);
    }
}

// The login window over a program folder (KVILANT_HOME) that a test fills
// first.
struct Login
{
    // Arguments pass through Locations::fix before the window gets them; a quick-start file path
    // is given this way.
    explicit Login(const QStringList& arguments = {})
        : form(Locations::fix(arguments), starts.runner())
    {}

    // Null when no child of type T has that object name.
    template <typename T> T* child(const char* name)
    {
        return form.findChild<T*>(QLatin1String(name));
    }
    QComboBox* names() { return child<QComboBox>("NameCombo"); }
    QListWidget* topics() { return child<QListWidget>("TopicBox"); }
    QPushButton* start() { return child<QPushButton>("BtnStart"); }
    // Topic titles in list row order.
    QStringList titles()
    {
        QStringList list;
        for (int row = 0; row < topics()->count(); ++row)
            list << topics()->item(row)->text();
        return list;
    }
    // Rows whose check box is ticked, in ascending order.
    QList<int> ticked()
    {
        QList<int> rows;
        for (int row = 0; row < topics()->count(); ++row) {
            if (topics()->item(row)->checkState() == Qt::Checked)
                rows << row;
        }
        return rows;
    }
    // Ticks through the item itself; startRule shows that this alone makes the window re-check
    // whether Start is enabled.
    void tick(int row) { topics()->item(row)->setCheckState(Qt::Checked); }
    QStringList nameItems()
    {
        QStringList list;
        for (int i = 0; i < names()->count(); ++i)
            list << names()->itemText(i);
        return list;
    }

    // Declared before form: members are built in declaration order, and form's initializer calls
    // starts.runner(), which captures starts.
    Starts starts;
    TFrmLogin form;
};

} // namespace

class LoginTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void asBuilt()
    {
        ProgramFolder folder;
        writeFile(folder.path(QStringLiteral("NATURAL.QST")), source("N"));
        // An empty compressed file still counts as a topic and is titled by its base name as
        // written.
        writeFile(folder.path(QStringLiteral("drobi.qsz")), QByteArray());
        // The titles file keys the source in lowercase, yet NATURAL.QST gets its title, so the
        // lookup ignores case.
        writeFile(folder.path(QStringLiteral("WHOISWHO.INI")),
                  cp1251("[Files]\r\nnatural.qst=Натуральные числа\r\n"));
        Login login;
        login.form.show();
        QVERIFY(QTest::qWaitForWindowActive(&login.form));
        QCOMPARE(login.form.objectName(), QStringLiteral("FrmLogin"));
        QCOMPARE(login.form.windowTitle(), QStringLiteral("Квилант II - Выбор темы занятий"));
        QCOMPARE(login.form.size(), QSize(364, 273));
        // No close button in the title bar; leaving goes through BtnClose or Escape, as exitAsks
        // shows.
        QVERIFY(!(login.form.windowFlags() & Qt::WindowCloseButtonHint));
        QCOMPARE(login.child<QGroupBox>("GrpBoxName")->title(),
                 QStringLiteral(" Введите, пожалуйста, Вашу фамилию и имя: "));
        QCOMPARE(login.child<QGroupBox>("GrpBoxExams")->title(),
                 QStringLiteral(" Выберите одну или несколько тем для работы:  "));
        QCOMPARE(login.child<QToolButton>("BtnCheckAll")->toolTip(), QStringLiteral("Все"));
        QCOMPARE(login.child<QToolButton>("BtnCheckAll")->statusTip(),
                 QStringLiteral("Выбрать все темы"));
        QCOMPARE(login.child<QToolButton>("BtnCheckNone")->toolTip(), QStringLiteral("Никакие"));
        QCOMPARE(login.child<QToolButton>("BtnCheckNone")->statusTip(),
                 QStringLiteral("Убрать отметку у всех тем"));
        // Start is the default button but stays disabled until a name and a topic are given.
        QVERIFY(login.start()->isDefault());
        QVERIFY(!login.start()->isEnabled());
        QVERIFY(login.child<QPushButton>("BtnSetup")->isEnabled());
        QVERIFY(login.names()->isEditable());
        QCOMPARE(login.names()->lineEdit()->maxLength(), 30);
        // The language object is a child named Lang, owned directly by the window.
        QCOMPARE(login.form.findChild<QObject*>(QStringLiteral("Lang"))->parent(), &login.form);
        QCOMPARE(login.titles(),
                 (QStringList{QStringLiteral("Натуральные числа"), QStringLiteral("drobi")}));
        QCOMPARE(login.ticked(), QList<int>());

        // Pictures and fields without captions of their own are named for
        // screen readers.
        QCOMPARE(
            accessibleNames(&login.form, QAccessible::Button),
            (QStringList{QStringLiteral("Все"), QStringLiteral("Никакие"), QStringLiteral("Выход"),
                         QStringLiteral("Настройка"), QStringLiteral("Начать работу")}));
        QCOMPARE(accessibleNames(&login.form, QAccessible::ComboBox),
                 QStringList{QStringLiteral("Введите, пожалуйста, Вашу фамилию и имя:")});
        QCOMPARE(accessibleNames(&login.form, QAccessible::List),
                 QStringList{QStringLiteral("Выберите одну или несколько тем для работы:")});
        // The status tip is also offered as the button's accessible description.
        QCOMPARE(QAccessible::queryAccessibleInterface(login.child<QToolButton>("BtnCheckAll"))
                     ->text(QAccessible::Description),
                 QStringLiteral("Выбрать все темы"));
    }

    // Start needs a first word of three letters (two are not enough), a second word and a ticked
    // topic.
    void startRule_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("tick");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("first word of two letters") << "Ян Ли" << true << false;
        QTest::newRow("first word of three letters") << "Яна Ли" << true << true;
        QTest::newRow("no topic ticked") << "Яна Ли" << false << false;
        QTest::newRow("one word never") << "Константинопольская" << true << false;
    }

    void startRule()
    {
        QFETCH(QString, name);
        QFETCH(bool, tick);
        QFETCH(bool, enabled);
        ProgramFolder folder;
        writeFile(folder.path(QStringLiteral("A.QST")), source("A"));
        writeFile(folder.path(QStringLiteral("B.QST")), source("B"));
        Login login;
        login.names()->setEditText(name);
        if (tick)
            login.tick(1);
        QCOMPARE(login.start()->isEnabled(), enabled);
    }

    void tickButtonsTickEveryTopic()
    {
        ProgramFolder folder;
        writeFile(folder.path(QStringLiteral("A.QST")), source("A"));
        writeFile(folder.path(QStringLiteral("B.QST")), source("B"));
        Login login;
        login.names()->setEditText(QStringLiteral("Яна Ли"));
        // Clicking All ticks both rows and, with a valid name already set, enables Start; None
        // clears them and disables it again.
        QTest::mouseClick(login.child<QToolButton>("BtnCheckAll"), Qt::LeftButton);
        QCOMPARE(login.ticked(), (QList<int>{0, 1}));
        QVERIFY(login.start()->isEnabled());
        QTest::mouseClick(login.child<QToolButton>("BtnCheckNone"), Qt::LeftButton);
        QCOMPARE(login.ticked(), QList<int>());
        QVERIFY(!login.start()->isEnabled());
    }

    // Capitals at the start and after a blank, the second blank dropped;
    // Enter then starts the work with the name as typed.
    void typedNameAndEnter()
    {
        ProgramFolder folder;
        writeFile(folder.path(QStringLiteral("A.QST")), source("A"));
        Login login;
        login.form.show();
        QVERIFY(QTest::qWaitForWindowActive(&login.form));
        login.names()->setFocus();
        // Two blanks are typed in a row; the result keeps one and capitalises both words.
        type(login.names(), QStringLiteral("иванов  петр"));
        QCOMPARE(login.names()->currentText(), QStringLiteral("Иванов Петр"));
        login.tick(0);
        // Enter in the name field starts the work, with the name exactly as it stands in the
        // field.
        QTest::keyClick(login.names(), Qt::Key_Return);
        QCOMPARE(login.starts.starts.size(), 1);
        QCOMPARE(login.starts.starts[0].pupil, QStringLiteral("Иванов Петр"));

        // An Enter held down since it closed the summary repeats into this
        // window: its repeats start nothing, in the name field or on Start.
        for (QWidget* focused :
             {static_cast<QWidget*>(login.names()), static_cast<QWidget*>(login.start())}) {
            focused->setFocus();
            // The last argument marks the press as an auto-repeat.
            QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QString(), true);
            QApplication::sendEvent(focused, &repeat);
        }
        QCOMPARE(login.starts.starts.size(), 1);

        // The filter acts on typed characters only, and a name holds 30.
        login.names()->setEditText(QStringLiteral("ёлкин  ян"));
        QCOMPARE(login.names()->currentText(), QStringLiteral("ёлкин  ян"));
        login.names()->clearEditText();
        // 35 characters typed and 30 kept: the first capitalised, the next 29 as typed.
        type(login.names(), QStringLiteral("щ").repeated(35));
        QCOMPARE(login.names()->currentText(),
                 QStringLiteral("Щ") + QStringLiteral("щ").repeated(29));
    }

    // A new name joins the sorted list and [Families] at Start; a name that
    // differs from a listed one only in case does not. The pupil's name
    // goes to the work as typed, the list's entry trimmed.
    void namesAddedOnceWithoutRegardToCase()
    {
        ProgramFolder folder;
        writeFile(folder.path(QStringLiteral("A.QST")), source("A"));
        // The file holds the names unsorted; the combo box shows them sorted.
        const QByteArray ini =
            cp1251("[Families]\r\nCount=2\r\n1=Петров Иван\r\n2=Алексеева Оля\r\n");
        writeFile(folder.path(QStringLiteral("Kvilant2.ini")), ini);
        Login login;
        QCOMPARE(login.nameItems(),
                 (QStringList{QStringLiteral("Алексеева Оля"), QStringLiteral("Петров Иван")}));
        // No name is preselected.
        QCOMPARE(login.names()->currentText(), QString());
        login.tick(0);

        // Matches a listed name in another case, so the file bytes and the list stay unchanged.
        login.names()->setEditText(QStringLiteral("ПЕТРОВ иван"));
        QTest::mouseClick(login.start(), Qt::LeftButton);
        QCOMPARE(readFile(folder.path(QStringLiteral("Kvilant2.ini"))), ini);
        QCOMPARE(login.names()->count(), 2);

        // The blanks around the name are trimmed for the list and the file, while the work
        // receives them.
        login.names()->setEditText(QStringLiteral(" Борисов Глеб "));
        QTest::mouseClick(login.start(), Qt::LeftButton);
        QCOMPARE(login.nameItems(),
                 (QStringList{QStringLiteral("Алексеева Оля"), QStringLiteral("Борисов Глеб"),
                              QStringLiteral("Петров Иван")}));
        QCOMPARE(login.names()->currentText(), QStringLiteral(" Борисов Глеб "));
        // The file is rewritten whole in sorted order with Count raised to 3, not appended to.
        QCOMPARE(readFile(folder.path(QStringLiteral("Kvilant2.ini"))),
                 cp1251("[Families]\r\nCount=3\r\n1=Алексеева Оля\r\n2=Борисов Глеб\r\n"
                        "3=Петров Иван\r\n"));
        QCOMPARE(login.starts.starts.size(), 2);
        QCOMPARE(login.starts.starts[1].pupil, QStringLiteral(" Борисов Глеб "));
    }

    // Characters the code page lacks become "?" in the file only.
    void nameBeyondTheCodePageIsAccepted()
    {
        ProgramFolder folder;
        writeFile(folder.path(QStringLiteral("A.QST")), source("A"));
        Login login;
        login.tick(0);
        login.names()->setEditText(QStringLiteral("Ōno Yōko"));
        QTest::mouseClick(login.start(), Qt::LeftButton);
        QCOMPARE(login.starts.starts.size(), 1);
        QCOMPARE(login.starts.starts[0].pupil, QStringLiteral("Ōno Yōko"));
        QCOMPARE(login.nameItems(), QStringList{QStringLiteral("Ōno Yōko")});
        // Each of the two letters outside CP1251 becomes one "?" in the bytes written.
        QCOMPARE(readFile(folder.path(QStringLiteral("Kvilant2.ini"))),
                 QByteArray("[Families]\r\nCount=1\r\n1=?no Y?ko\r\n"));
    }

    // A source and its compressed file are one topic; the source is
    // compiled at the first Start of the run only, and the next pupil reads
    // what it was compiled into, even after the source changed.
    void sourceWithItsCompressedFileListedOnceCompiledOncePerRun()
    {
        ProgramFolder folder;
        writeFile(folder.path(QStringLiteral("ALGEBRA.QST")), source("Old"));
        // The compressed file exists with contents that are not questions; the loaded question
        // comes from the source, so the first Start compiled it.
        writeFile(folder.path(QStringLiteral("ALGEBRA.QSZ")), QByteArray("stale"));
        writeFile(folder.path(QStringLiteral("WHOISWHO.INI")),
                  cp1251("[Files]\r\nALGEBRA.QST=Алгебра\r\n"));
        Login login;
        QCOMPARE(login.titles(), QStringList{QStringLiteral("Алгебра")});
        login.names()->setEditText(QStringLiteral("Яна Ли"));
        login.tick(0);
        QTest::mouseClick(login.start(), Qt::LeftButton);
        QVERIFY(QFile::exists(folder.path(QStringLiteral("ALGEBRA.log"))));
        writeFile(folder.path(QStringLiteral("ALGEBRA.QST")), source("New"));
        // ALGEBRA.log appears after the first Start; it is removed here and must not come back,
        // which shows the second Start did not compile again.
        QVERIFY(QFile::remove(folder.path(QStringLiteral("ALGEBRA.log"))));
        QTest::mouseClick(login.start(), Qt::LeftButton);

        QCOMPARE(login.starts.starts.size(), 2);
        for (const auto& start : login.starts.starts) {
            // Both works load the compressed file and both see the old question, although the
            // source now says "New".
            QCOMPARE(start.files, QStringList{QStringLiteral("ALGEBRA.QSZ")});
            QCOMPARE(start.questions, QStringList{QStringLiteral("Old")});
        }
        QVERIFY(!QFile::exists(folder.path(QStringLiteral("ALGEBRA.log"))));
        QCOMPARE(login.titles(), QStringList{QStringLiteral("Алгебра")});
    }

    void quickStartTicksTheNamedTopicsAndLocksThem_data()
    {
        QTest::addColumn<QString>("files");
        QTest::addColumn<QList<int>>("ticked");
        // Topics: A.QST, AA.QST, B C.QST, X.QST, Y.QSZ.
        QTest::newRow("a whole name, not a part of one") << "A.QST" << QList<int>{0};
        QTest::newRow("without regard to case") << "aa.qst" << QList<int>{1};
        // Quoted entries may contain a blank; entries are separated by commas.
        QTest::newRow("quoted name with a blank") << "\"B C.QST\",Y.QSZ" << QList<int>{2, 4};
        QTest::newRow("the compiled file names its source") << "X.QSZ" << QList<int>{3};
        QTest::newRow("nothing") << "" << QList<int>{};
    }

    void quickStartTicksTheNamedTopicsAndLocksThem()
    {
        QFETCH(QString, files);
        QFETCH(QList<int>, ticked);
        ProgramFolder folder;
        // Four sources and one compressed file without a source make the five topics named in the
        // data function.
        for (const char* name : {"A.QST", "AA.QST", "B C.QST", "X.QST"})
            writeFile(folder.path(QString::fromLatin1(name)), source(name));
        writeFile(folder.path(QStringLiteral("Y.QSZ")), QByteArray());
        QTemporaryDir lesson;
        const QString quickStart = lesson.filePath(QStringLiteral("lesson.kqs"));
        // A quick-start file whose Options section lists the row's files.
        writeFile(quickStart, "[Options]\r\nFiles=" + files.toLatin1() + "\r\n");
        Login login({quickStart});
        login.form.show();
        QVERIFY(QTest::qWaitForWindowActive(&login.form));
        QCOMPARE(login.ticked(), ticked);
        // The topic list, both tick buttons and Setup are disabled, whatever was ticked.
        for (const char* locked : {"TopicBox", "BtnCheckAll", "BtnCheckNone", "BtnSetup"})
            QVERIFY2(!login.child<QWidget>(locked)->isEnabled(), locked);
        login.names()->setEditText(QStringLiteral("Яна Ли"));
        // With a valid name, Start then depends only on whether anything was ticked.
        QCOMPARE(login.start()->isEnabled(), !ticked.isEmpty());
    }

    // The names typed go into the quick-start file, which is the
    // configuration of the whole run; a language file cannot lift the lock
    // or offer Start before its time.
    void quickStartRunKeepsItsFileAndLockOverTranslation()
    {
        ProgramFolder folder;
        // The language file tries to enable the locked controls and Start, and gives BtnCheckAll a
        // hint.
        folder.write(QStringLiteral("Kvilant2.lng"),
                     QStringLiteral("[FrmLogin]\nCaption=Login\nTopicBox.Enabled=True\n"
                                    "BtnCheckAll.Enabled=True\nBtnSetup.Enabled=True\n"
                                    "BtnStart.Enabled=True\nBtnCheckAll.Hint=All|Tick all\n"));
        writeFile(folder.path(QStringLiteral("A.QST")), source("A"));
        QTemporaryDir lesson;
        const QString quickStart = lesson.filePath(QStringLiteral("lesson.kqs"));
        writeFile(quickStart, "[Options]\r\nFiles=A.QST\r\nUsePath=/srv/lesson/\r\n");
        Login login({quickStart});
        login.form.show();
        QVERIFY(QTest::qWaitForWindowActive(&login.form));
        QCOMPARE(login.form.windowTitle(), QStringLiteral("Login"));
        // All stay disabled; Start too, because no name has been typed yet.
        for (const char* locked : {"TopicBox", "BtnCheckAll", "BtnSetup", "BtnStart"})
            QVERIFY2(!login.child<QWidget>(locked)->isEnabled(), locked);
        // The hint's part before '|' becomes the button's accessible name, as the tooltip does in
        // asBuilt.
        QCOMPARE(accessibleNames(&login.form, QAccessible::Button).front(), QStringLiteral("All"));

        login.names()->setEditText(QStringLiteral("Яна Ли"));
        QTest::mouseClick(login.start(), Qt::LeftButton);
        QCOMPARE(login.starts.starts.size(), 1);
        // UsePath from the quick-start file becomes the statistics folder.
        QCOMPARE(login.starts.starts[0].statisticsFolder, QStringLiteral("/srv/lesson/"));
        // The names section is appended after a blank line, and the program folder gets no names
        // file.
        QCOMPARE(readFile(quickStart), cp1251("[Options]\r\nFiles=A.QST\r\nUsePath=/srv/lesson/\r\n"
                                              "\r\n[Families]\r\nCount=1\r\n1=Яна Ли\r\n"));
        QVERIFY(!QFile::exists(folder.path(QStringLiteral("Kvilant2.ini"))));
    }

    // No topics: the error once, naming the folder searched, no names
    // offered, Start never enabled.
    void noQuestionFiles()
    {
        ProgramFolder folder;
        writeFile(folder.path(QStringLiteral("Kvilant2.ini")),
                  cp1251("[Families]\r\nCount=1\r\n1=Петров Иван\r\n"));
        // Absolute folder of the program files; the message names it followed by a slash.
        const QString searched =
            QFileInfo(folder.path(QStringLiteral("Kvilant2.ini"))).absolutePath();
        Boxes boxes;
        Login login;
        login.form.show();
        // The box appears only after showing, so the comparison is retried until it matches or
        // times out.
        QTRY_COMPARE(boxes.texts,
                     QStringList{QStringLiteral("Не найдено ни одного файла с вопросами\n"
                                                "Положите файлы с вопросами (*.QST или *.QSZ) "
                                                "в папку %1/ и запустите программу снова.")
                                     .arg(searched)});
        // Shown and activated again, as after a work: no second box.
        login.form.hide();
        login.form.show();
        login.form.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&login.form));
        // Leaves time for a second box to appear before the count is checked.
        QTest::qWait(50);
        QCOMPARE(boxes.texts.size(), 1);
        // The names file exists, but no names are loaded when there are no topics.
        QCOMPARE(login.names()->count(), 0);
        login.names()->setEditText(QStringLiteral("Яна Ли"));
        QTest::mouseClick(login.child<QToolButton>("BtnCheckAll"), Qt::LeftButton);
        QVERIFY(!login.start()->isEnabled());
    }

    // A names list that cannot be written is reported the first time only,
    // and every pupil's work starts all the same.
    void namesListThatCannotBeWrittenStopsNoWork()
    {
        ProgramFolder folder;
        writeFile(folder.path(QStringLiteral("A.QST")), source("A"));
        // A directory with the names file's name makes writing that file fail.
        QVERIFY(QDir().mkdir(
            folder.path(QStringLiteral("Kvilant2.ini")))); // no file can be written there
        Boxes boxes;
        Login login;
        login.tick(0);
        for (const QString& name : {QStringLiteral("Яна Ли"), QStringLiteral("Борис Глебов")}) {
            login.names()->setEditText(name);
            QTest::mouseClick(login.start(), Qt::LeftButton);
        }
        // Two Starts, but only one error box.
        QCOMPARE(boxes.texts, QStringList{QStringLiteral("Unable to write to ") +
                                          folder.path(QStringLiteral("Kvilant2.ini"))});
        QCOMPARE(login.starts.starts.size(), 2);
        // Both names still join the list on screen.
        QCOMPARE(login.names()->count(), 2);
    }

    // A source that cannot be compiled ends the Start with the compiler's
    // error.
    void compileFailureIsShown()
    {
        ProgramFolder folder;
        writeFile(folder.path(QStringLiteral("A.QST")), source("A"));
        Boxes boxes;
        Login login;
        // The source is removed after the window listed it, so compiling at Start fails.
        QVERIFY(QFile::remove(folder.path(QStringLiteral("A.QST"))));
        login.names()->setEditText(QStringLiteral("Яна Ли"));
        login.tick(0);
        QTest::mouseClick(login.start(), Qt::LeftButton);
        // The runner was never reached, so no work was recorded.
        QCOMPARE(login.starts.starts.size(), 0);
        QCOMPARE(boxes.texts.size(), 1);
        QVERIFY2(boxes.texts[0].contains(QStringLiteral("A.QST")), qPrintable(boxes.texts[0]));
    }

    void exitAsks_data()
    {
        QTest::addColumn<bool>("escape");
        QTest::addColumn<bool>("yes");
        QTest::newRow("Exit, Yes") << false << true;
        QTest::newRow("Exit, No") << false << false;
        QTest::newRow("Esc, Yes") << true << true;
        QTest::newRow("Esc, No") << true << false;
    }

    void exitAsks()
    {
        QFETCH(bool, escape);
        QFETCH(bool, yes);
        ProgramFolder folder;
        writeFile(folder.path(QStringLiteral("A.QST")), source("A"));
        Login login;
        login.form.show();
        QVERIFY(QTest::qWaitForWindowActive(&login.form));
        QString asked;
        // The confirmation is answered Yes with Return and No with Escape.
        WindowTest::whenModal([&](QWidget* confirm) {
            asked = confirm->findChild<QLabel*>(QStringLiteral("LblConfirm"))->text();
            QTest::keyClick(confirm, yes ? Qt::Key_Return : Qt::Key_Escape);
        });
        if (escape)
            QTest::keyClick(&login.form, Qt::Key_Escape);
        else
            QTest::mouseClick(login.child<QPushButton>("BtnClose"), Qt::LeftButton);
        QCOMPARE(asked, QStringLiteral("Вы действительно хотите завершить работу с программой?"));
        // Yes hides the window; No leaves it shown.
        QCOMPARE(login.form.isVisible(), !yes);
    }

    // The shipped English file translates every caption and hint.
    void englishFile()
    {
        // ENU selects the shipped English language file.
        ProgramFolder folder(QStringLiteral("ENU"));
        writeFile(folder.path(QStringLiteral("A.QST")), source("A"));
        Login login;
        login.form.show();
        QVERIFY(QTest::qWaitForWindowActive(&login.form));
        QCOMPARE(login.form.windowTitle(), QStringLiteral("Kvilant II - Choose the topics"));
        QCOMPARE(accessibleNames(&login.form, QAccessible::Button),
                 (QStringList{QStringLiteral("All"), QStringLiteral("None"), QStringLiteral("Exit"),
                              QStringLiteral("Setup"), QStringLiteral("Start")}));
        QCOMPARE(login.child<QToolButton>("BtnCheckNone")->statusTip(),
                 QStringLiteral("Untick all topics"));
        QCOMPARE(accessibleNames(&login.form, QAccessible::ComboBox),
                 QStringList{QStringLiteral("Please enter your surname and first name:")});
        QCOMPARE(accessibleNames(&login.form, QAccessible::List),
                 QStringList{QStringLiteral("Choose one or more topics to work on:")});
    }
};

QTEST_MAIN(LoginTest)
#include "LoginTest.moc"
