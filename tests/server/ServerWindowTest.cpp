// The server window against its own server endpoint, fed over loopback by
// stations in this process (each a computer of its own on 127.0.0.N) or by
// kv2tool play; and the Scorehall program itself, two of them on one
// computer.
#include "PlayStation.h"
#include "TestUtil.h"
#include "windows/WindowTestUtil.h"

#include <foundation/Codec.h>
#include <server/analysis/AnalysisModel.h>
#include <server/journal/LessonJournal.h>
#include <server/model/SessionTableModel.h>
#include <server/windows/AnalysisView.h>
#include <server/windows/FrmLesson.h>
#include <server/windows/FrmMain.h>
#include <server/windows/TrayIcon.h>
#include <statistics/Scorehaller.h>
#include <statistics/SlotPath.h>
#include <statistics/StatClient.h>
#include <statistics/StatMessages.h>

#include <QAction>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QStatusBar>
#include <QSystemTrayIcon>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QUdpSocket>

#include <functional>
#include <memory>

using Server::SessionTableModel;
using Server::TFrmMain;
using Server::TTrayIcon;
using TestUtil::ScopedEnv;
using WindowTest::ProgramFolder;
using WindowTest::whenModal;

namespace {

// The ports of this binary: below those the GoogleTest suites draw from.
constexpr const char* PortBase = "32200";

// The teacher's computer is 127.0.0.1; stations are computers of their own.
const QString ServerPath =
    Statistics::MakeSlotPath(QStringLiteral("TEACHER"), Statistics::ServerSubName);

// Sets an environment variable for as long as it lives.

// A testing station on its own computer: it sends what a station's live
// reports send and records the notices the server's messages show.
class Station : public Statistics::NoticeDisplay
{
public:
    // Keeps the station's computer name and loopback address for every later call, and makes the
    // endpoint inside as(), so it is created while KVILANT_COMPUTER_NAME and KVILANT_BIND_ADDRESS
    // name this station and not TEACHER from initTestCase.
    Station(QByteArray computer, QByteArray address)
        : m_computer(std::move(computer)), m_address(std::move(address))
    {
        as([this] {
            m_endpoint = std::make_unique<Statistics::TStatClient>();
            // Notices the server sends this station come back through ShowNotice and showMessage
            // below, which collect them in notices for the tests to compare.
            m_endpoint->setDisplay(this);
        });
    }

    // Starts a work; true once the server gave it its session id.
    bool start(const QString& pupil, const QString& mode = QStringLiteral("K"))
    {
        // The session request goes out under this station's name and address, like every other
        // message it sends.
        as([&] {
            auto init = std::make_unique<Statistics::TSMSessionInit>();
            init->PupilName = pupil;
            init->Mode = mode;
            init->Topics = QStringLiteral("Дроби");
            // Clearing the id first makes the wait below succeed only on a fresh id from the
            // server; a station that starts a second pupil would otherwise see its previous id and
            // return at once.
            m_endpoint->setSessionId(0);
            m_endpoint->Send(ServerPath, std::move(init));
        });
        // QTest::qWaitFor gives up after its default five seconds and then returns false, so a
        // server that never answers fails the caller's QVERIFY.
        return QTest::qWaitFor([this] { return m_endpoint->SessionId() != 0; });
    }

    // QUESTIONS, POINTS and MAXPOINTS are the work's totals so far, not increments: after
    // answer(1, 1, 1) and answer(3, 2.5, 3) the row shows 2,5 points, not 3,5.
    void answer(std::uint32_t questions, double points, double maxPoints, const QString& report)
    {
        auto update = std::make_unique<Statistics::TSMSessionUpdate>();
        update->QuestionNo = questions;
        update->Points = points;
        update->MaxPoints = maxPoints;
        // Every update carries the mark 4, which cellsFollowTheReports expects in column 6.
        update->SchoolMark = QStringLiteral("4");
        update->Details = report;
        // Goes through send(), so the update leaves under this station's environment.
        send(std::move(update));
    }

    // What a forged datagram from any computer may carry.
    void forceShutdown(const QString& text)
    {
        auto message = std::make_unique<Statistics::TSMForceShutdown>();
        // The text is shown by the server in a box; forgedTextIsShownAsWritten passes texts that
        // look like HTML here.
        message->MessageText = text;
        message->Code = 7;
        send(std::move(message));
    }

    // STATE 1 shows the completed picture and 2 the broken-off one, as cellsFollowTheReports
    // checks.
    void finish(std::uint8_t state)
    {
        auto done = std::make_unique<Statistics::TSMSessionDone>();
        done->State = state;
        send(std::move(done));
    }

    // Every notice shown, as "caption|text".
    QStringList notices;

    // Caption and text are joined with '|' so that a single string comparison checks both.
    void ShowNotice(const QString& caption, const QString& text) override
    {
        notices.append(caption + u'|' + text);
    }
    // Only the text is kept, without a separator, so a test can tell which of the two calls
    // arrived.
    void showMessage(const QString& text) override { notices.append(text); }

private:
    // Each ScopedEnv puts its variable back when it goes out of scope, so the window in this
    // process and the other stations see initTestCase's values again once ACT returns.
    template <typename Act> void as(Act act)
    {
        const ScopedEnv name("KVILANT_COMPUTER_NAME", m_computer);
        const ScopedEnv address("KVILANT_BIND_ADDRESS", m_address);
        act();
    }
    // The message is moved into the endpoint inside the lambda; after send() the caller's pointer
    // is empty.
    void send(std::unique_ptr<Statistics::TStatMessage> message)
    {
        as([&] { m_endpoint->Send(ServerPath, std::move(message)); });
    }

    QByteArray m_computer;
    QByteArray m_address;
    // Declared after the two arrays, so it is destroyed before them; it also holds this station as
    // its display, which it cannot outlive.
    std::unique_ptr<Statistics::TStatClient> m_endpoint;
};

// The program name Scorehall, its own empty program folder and data folder
// and a Russian locale with a decimal comma; then the window, shown (no test display has
// a notification area) and active.
class ServerWindow
{
public:
    // PREPARE, when given, is run with the data folder before the window is
    // made (to leave a journal there).
    explicit ServerWindow(const QString& abbreviation = QStringLiteral("RUS"),
                          const std::function<void(const QString&)>& prepare = {})
        : m_folder(abbreviation), m_scorehall(abbreviation, prepare)
    {
        // A box at start (the journal's) takes the activation for a while.
        QVERIFY(QTest::qWaitFor([this] {
            // The window is activated only while no modal box is up, so a box shown at start (the
            // journal's) keeps the activation until it is answered; the poll goes on for up to
            // five seconds.
            if (!window.isActiveWindow() && !QApplication::activeModalWidget())
                window.activateWindow();
            return window.isActiveWindow();
        }));
    }

    // The accessors find the window's controls by object name, the same names windowAsBuilt
    // checks.
    QTableView* table() const { return child<QTableView>("LVUsersReport"); }
    QListView* icons() const { return child<QListView>("LVUsersIcons"); }
    QPlainTextEdit* details() const { return child<QPlainTextEdit>("Details"); }
    QAction* action(const char* name) const { return child<QAction>(name); }
    // Dereferenced without a check: every test expects the window to have its session table.
    SessionTableModel& model() const { return *window.sessionTable(); }
    // The first system tray icon among the window's children; the tests that hide or close the
    // window check its visibility through it.
    QSystemTrayIcon* trayIcon() const { return window.findChild<QSystemTrayIcon*>(); }

    template <typename T> T* child(const char* name) const
    {
        return window.findChild<T*>(QLatin1String(name));
    }

    // Reads the display role, so numbers come back as the formatted strings the table shows, with
    // the locale's decimal comma.
    QString cell(int row, int column) const
    {
        return model().data(model().index(row, column)).toString();
    }
    // The column's cells in the model's current row order, which a sort changes.
    QStringList column(int c) const
    {
        QStringList cells;
        for (int r = 0; r < model().rowCount(); ++r)
            cells.append(cell(r, c));
        return cells;
    }
    // Sorted so that comparisons do not depend on the order in which rows became selected.
    QList<int> selectedRows() const
    {
        QList<int> rows;
        for (const QModelIndex& index : table()->selectionModel()->selectedRows())
            rows.append(index.row());
        std::sort(rows.begin(), rows.end());
        return rows;
    }
    // Clicks the centre of the row's first cell in the viewport; Ctrl as MODIFIERS toggles that
    // row's selection instead of replacing it.
    void click(int row, Qt::KeyboardModifiers modifiers = {}) const
    {
        QTest::mouseClick(table()->viewport(), Qt::LeftButton, modifiers,
                          table()->visualRect(table()->model()->index(row, 0)).center());
    }

private:
    // Declared after m_folder and before window, so the program name, locale and data folder are
    // in place when the window is built, and the locale is restored only after the window is gone.
    struct Scorehall
    {
        // The members are built first (saved, data, then dataHome), so when the body runs the data
        // folder exists and XDG_DATA_HOME already points at it.
        Scorehall(const QString& abbreviation, const std::function<void(const QString&)>& prepare)
            : saved(Foundation::Locale::current())
        {
            // Runs before the window exists, so whatever PREPARE leaves in the data folder is what
            // the window finds at start.
            if (prepare)
                prepare(data.path());
            QCoreApplication::setApplicationName(QStringLiteral("Scorehall"));
            // The decimal comma turns 2.5 into "2,5" in the cells; the date and time formats are
            // those of the print heading test.
            Foundation::Locale comma;
            comma.decimalSeparator = QStringLiteral(",");
            comma.dateSeparator = QStringLiteral(".");
            comma.shortDateFormat = QStringLiteral("dd/mm/yyyy");
            comma.longTimeFormat = QStringLiteral("h:nn:ss");
            // The abbreviation chooses the language: RUS by default, ENU in englishLocale.
            comma.languageAbbreviation = abbreviation;
            Foundation::Locale::setCurrent(comma);
        }
        // Puts the locale of before back, so the next test's window starts from the same state.
        ~Scorehall() { Foundation::Locale::setCurrent(saved); }
        Foundation::Locale saved;
        // A lesson journal of the window's own, so that no window brings
        // back another's lesson.
        QTemporaryDir data;
        // The window's journal lives under this folder; badJournalIsKeptAside plants a broken file
        // at kvilant2/scorehall/scorehall.sqlite below it.
        ScopedEnv dataHome{"XDG_DATA_HOME", QFile::encodeName(data.path())};
    };

    ProgramFolder m_folder;
    Scorehall m_scorehall;

public:
    // Built last and destroyed first, after and before the fixtures above it.
    TFrmMain window;
};

// The Russian window title, also expected as the tray hint and as the title of the about and setup
// boxes.
QString title()
{
    return QStringLiteral("Квилант II - Сервер статистики");
}

// Renders an icon at 16 by 16 pixels, so two icons compare by their pictures and not by object
// identity.
QImage picture(const QIcon& icon)
{
    return icon.pixmap(16, 16).toImage();
}

QImage picture(const char* file)
{
    return picture(QIcon(QLatin1String(file)));
}

// Answers the next modal box by pressing its button with TEXT, after
// recording its title, text and buttons into SEEN.
void answerBox(const QString& text, QStringList* seen = nullptr)
{
    // The buttons' texts are collected before any is pressed; the texts include their mnemonic
    // ampersand, as in "&Да".
    whenModal([text, seen](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        QVERIFY(box);
        QStringList buttons;
        for (QAbstractButton* button : box->buttons())
            buttons.append(button->text());
        if (seen)
            *seen << box->windowTitle() << box->text() << buttons.join(u'/');
        // Presses the first button whose text equals TEXT exactly.
        for (QAbstractButton* button : box->buttons()) {
            if (button->text() == text) {
                button->click();
                return;
            }
        }
        // No button matched: the box is rejected so it does not stay open and block the test.
        box->reject();
    });
}

// With KV2_SCREENSHOTS set to a folder (and a real display), saves WIDGET's
// picture there as NAME.
void screenshot(QWidget* widget, const char* name)
{
    // Without the variable no picture is taken and nothing is checked.
    const QString shots = qEnvironmentVariable("KV2_SCREENSHOTS");
    if (shots.isEmpty())
        return;
    // Gives the widget time to paint before it is grabbed.
    QTest::qWait(300);
    // A failed save fails the calling test.
    QVERIFY(widget->grab().save(shots + u'/' + QLatin1String(name)));
}

} // namespace

// Each test builds its own window and stations, so no session, selection or journal is carried
// from one test to the next.
class ServerWindowTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // The message classes are registered before any endpoint is made, so received datagrams
        // can be turned back into messages.
        Statistics::registerStatisticsClasses();
        // All endpoints of this process and of the programs it starts share this port base, since
        // child processes inherit the environment.
        qputenv("KVILANT_PORT_BASE", PortBase);
        qputenv("KVILANT_BROADCAST", "127.255.255.255");
        qputenv("KVILANT_HOSTS", "TEACHER=127.0.0.1,PCA=127.0.0.2,PCB=127.0.0.3");
        qputenv("KVILANT_COMPUTER_NAME", "TEACHER");
        // The user name column of every row shows this, as cellsFollowTheReports checks.
        qputenv("KVILANT_USER_NAME", "pupil");
        // Without a bind address of its own, the window in this process is not tied to a station's
        // address.
        qunsetenv("KVILANT_BIND_ADDRESS");
    }

    void windowAsBuilt()
    {
        ServerWindow s;
        TFrmMain& w = s.window;
        QCOMPARE(w.objectName(), QStringLiteral("FrmMain"));
        QCOMPARE(w.windowTitle(), title());
        QCOMPARE(w.size(), QSize(696, 508));
        QCOMPARE(w.trayIcon()->Hint(), title());
        QVERIFY(s.trayIcon()->isVisible());
        QCOMPARE(picture(s.trayIcon()->icon()), picture(":/images/scorehall.svg"));
        // The endpoint was able to open for receiving when the window was made.
        QVERIFY(w.endpoint()->canReceive());

        // Each menu as "caption:items", separators written as "-", so the whole menu bar is one
        // comparison.
        QStringList menus;
        for (QAction* menu : s.child<QMenuBar>("MainMenu")->actions()) {
            QStringList items;
            for (QAction* item : menu->menu()->actions())
                items.append(item->isSeparator() ? QStringLiteral("-") : item->objectName());
            menus.append(menu->text() + u':' + items.join(u' '));
        }
        QCOMPARE(menus, (QStringList{
                            QStringLiteral("&Сервер:SrvAbout - SrvSetup - SrvClose"),
                            QStringLiteral("С&татистика:StatPrint - StatExport - StatSelAll "
                                           "StatClear - StatOpenLesson"),
                            QStringLiteral("&Вид:ViewBigIcons ViewSmallIcons ViewList ViewTable - "
                                           "ViewDetails ViewAnalysis"),
                            QStringLiteral("Со&общение:MsgSend"),
                        }));
        // Each toolbar as "title:actions" in the order findChildren returns them.
        QStringList bars;
        for (QToolBar* bar : w.findChildren<QToolBar*>()) {
            QStringList buttons;
            for (QAction* a : bar->actions())
                buttons.append(a->objectName());
            bars.append(bar->windowTitle() + u':' + buttons.join(u' '));
        }
        QCOMPARE(bars, (QStringList{QStringLiteral("Сервер:SrvSetup SrvClose SrvAbout"),
                                    QStringLiteral("Статистика:StatPrint StatExport"),
                                    QStringLiteral("Сообщение:MsgSend")}));

        // The table: the report view, 152 pixels high, 15 columns each at
        // least 30 pixels wide, no row numbers and no sorting of its own.
        QCOMPARE(s.child<QStackedWidget>("LVUsers")->currentWidget(), s.table());
        // The table's fixed height in the window's layout.
        QCOMPARE(s.table()->height(), 152);
        QHeaderView* header = s.table()->horizontalHeader();
        QCOMPARE(header->count(), 15);
        // No column of the 15 is narrower than 30 pixels.
        for (int c = 0; c < header->count(); ++c)
            QVERIFY(header->sectionSize(c) >= 30);
        QVERIFY(!s.table()->verticalHeader()->isVisible());
        QVERIFY(!s.table()->isSortingEnabled());
        QVERIFY(s.table()->showGrid());
        QCOMPARE(s.table()->selectionBehavior(), QAbstractItemView::SelectRows);
        QCOMPARE(s.table()->selectionMode(), QAbstractItemView::ExtendedSelection);
        QCOMPARE(s.table()->editTriggers(), QAbstractItemView::NoEditTriggers);

        QPlainTextEdit* details = s.details();
        QVERIFY(details->isReadOnly());
        QCOMPARE(details->toPlainText(), QString());
        // The font asked for is Courier New; QFontInfo reports the family actually matched on the
        // test machine.
        QCOMPARE(details->font().family(), QStringLiteral("Courier New"));
        QCOMPARE(details->font().pointSize(), 10);
        QCOMPARE(QFontInfo(details->font()).family(), QStringLiteral("Liberation Mono"));
        QCOMPARE(details->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        QCOMPARE(s.child<QStatusBar>("StatusBar"), w.statusBar());
    }

    void commands_data()
    {
        // The hint column is the tool tip and the status tip joined with '|', so one value checks
        // both; an empty side means that tip is empty.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("picture");
        QTest::addColumn<QString>("shortcut");
        QTest::addColumn<QString>("hint");
        QTest::addColumn<bool>("enabled");
        // clang-format off
        QTest::newRow("about") << "SrvAbout" << "&О программе..." << ":/images/about.svg" << "F1"
            << "О программе|Дополнительные сведения о программе " << true;
        QTest::newRow("setup") << "SrvSetup" << "&Настройка" << ":/images/setup.svg" << "Ctrl+Y"
            << "Настройка|Настройка сервера статистики" << true;
        QTest::newRow("exit") << "SrvClose" << "В&ыход..." << ":/images/exit.svg" << "Ctrl+X"
            << "Закрыть|Закрыть сервер статистики" << true;
        QTest::newRow("print") << "StatPrint" << "&Печатать..." << ":/images/print.svg"
            << "Ctrl+P" << "Печать|Вывод статистики на принтер" << true;
        QTest::newRow("export") << "StatExport" << "&Экспорт..." << ":/images/export.svg"
            << "Ctrl+E" << "Экспорт|Вывод статистики в файл или в Excel" << true;
        QTest::newRow("select all") << "StatSelAll" << "Выделить все" << "" << "Ctrl+A"
            << "Выделить все|" << true;
        QTest::newRow("large icons") << "ViewBigIcons" << "&Крупные значки" << "" << ""
            << "Большие значки|Изменить режим вывода статистики" << true;
        QTest::newRow("small icons") << "ViewSmallIcons" << "&Мелкие значки" << "" << ""
            << "Малые значки|Изменить режим вывода статистики" << true;
        QTest::newRow("list") << "ViewList" << "&Список" << "" << ""
            << "Список|Изменить режим вывода статистики" << true;
        QTest::newRow("table") << "ViewTable" << "&Таблица" << "" << ""
            << "Таблица|Изменить режим вывода статистики" << true;
        // With no rows, nothing is selected and sending starts disabled.
        QTest::newRow("send, until a running row is selected") << "MsgSend" << "&Отправить..."
            << ":/images/send.svg" << "Ctrl+M" << "Отправить|Отправить сообщение" << false;
        // clang-format on
    }

    void commands()
    {
        QFETCH(QString, name);
        QFETCH(QString, caption);
        QFETCH(QString, picture);
        QFETCH(QString, shortcut);
        QFETCH(QString, hint);
        QFETCH(bool, enabled);
        ServerWindow s;
        // Looked up by object name; a missing action fails here rather than crashing below.
        QAction* a = s.action(name.toLatin1().constData());
        QVERIFY(a);
        QCOMPARE(a->text(), caption);
        QCOMPARE(a->shortcut().toString(), shortcut);
        QCOMPARE(a->toolTip() + u'|' + a->statusTip(), hint);
        QCOMPARE(a->isEnabled(), enabled);
        // An action has an icon exactly when its row names a picture.
        QCOMPARE(a->icon().isNull(), picture.isEmpty());
        if (!picture.isEmpty())
            QCOMPARE(::picture(a->icon()), ::picture(QIcon(picture)));
    }

    // A work without answers leaves the averages and the time per question
    // empty and has worked for midnight; three answers for 2.5 points of 3
    // fill them with the locale's decimal comma. Each row's picture is its
    // work's state.
    void cellsFollowTheReports()
    {
        // The window receives the station's datagrams over loopback, so every check after a
        // station call waits with QTRY or qWaitFor.
        ServerWindow s;
        Station pc(QByteArrayLiteral("PCA"), QByteArrayLiteral("127.0.0.2"));
        QVERIFY(pc.start(QStringLiteral("Иванов Иван")));
        QTRY_COMPARE(s.model().rowCount(), 1);
        QStringList cells;
        for (int c = 0; c < 15; ++c)
            cells.append(s.cell(0, c));
        // Before any answer: name, mode, 0 points, 0 questions and three empty cells.
        QCOMPARE(cells.mid(0, 7), (QStringList{QStringLiteral("Иванов Иван"), QStringLiteral("K"),
                                               QStringLiteral("0"), QStringLiteral("0"), QString(),
                                               QString(), QString()}));
        QCOMPARE(cells[8], QStringLiteral("0:00:00"));
        QCOMPARE(cells[9], QString());
        // Columns 12 to 14: the station's computer, the user name from initTestCase and the topics
        // sent by start().
        QCOMPARE(cells.mid(12), (QStringList{QStringLiteral("PCA"), QStringLiteral("pupil"),
                                             QStringLiteral("Дроби")}));
        const QModelIndex caption = s.table()->model()->index(0, 0);
        QCOMPARE(picture(caption.data(Qt::DecorationRole).value<QIcon>()),
                 picture(":/images/running.svg"));

        pc.answer(1, 1, 1, QStringLiteral("first"));
        pc.answer(3, 2.5, 3, QStringLiteral("third"));
        // 2.5 points on 3 questions: column 4 is 2.5 / 3 = 0.833, shown with two significant
        // digits as "0,83"; column 5 is 2.5 * 5 / 3 = 4.17, shown as "4,2".
        QTRY_COMPARE(s.cell(0, 2), QStringLiteral("2,5"));
        QCOMPARE(s.column(3), QStringList{QStringLiteral("3")});
        QCOMPARE(s.column(4), QStringList{QStringLiteral("0,83")});
        QCOMPARE(s.column(5), QStringList{QStringLiteral("4,2")});
        QCOMPARE(s.column(6), QStringList{QStringLiteral("4")});

        // State 1 turns the row's picture into the completed one.
        pc.finish(1);
        QTRY_COMPARE(picture(caption.data(Qt::DecorationRole).value<QIcon>()),
                     picture(":/images/completed.svg"));
        // The same station starts again; start() clears the old id, so this waits for the second
        // session's id.
        QVERIFY(pc.start(QStringLiteral("Иванов Иван")));
        QTRY_COMPARE(s.model().rowCount(), 2);
        pc.finish(2);
        // The state is awaited before its picture is compared, since the finish datagram arrives
        // later.
        QTRY_COMPARE(s.model().session(1)->State, std::uint8_t(2));
        QCOMPARE(picture(s.table()->model()->index(1, 0).data(Qt::DecorationRole).value<QIcon>()),
                 picture(":/images/brokenoff.svg"));
        // The same pupil twice: two rows, two sessions.
        QCOMPARE(s.column(0), QStringList(2, QStringLiteral("Иванов Иван")));
        QVERIFY(s.model().session(0) != s.model().session(1));
    }

    // The row whose selection a click changed decides: a finished work
    // disables sending, a running one enables it, whether it became
    // selected or, by Ctrl+click, unselected; the details pane shows that
    // work's reports and grows with a selected work.
    void selectionDecidesSendingAndDetails()
    {
        ServerWindow s;
        Station a(QByteArrayLiteral("PCA"), QByteArrayLiteral("127.0.0.2"));
        Station b(QByteArrayLiteral("PCB"), QByteArrayLiteral("127.0.0.3"));
        QVERIFY(a.start(QStringLiteral("Антонов Антон")));
        QVERIFY(b.start(QStringLiteral("Борисов Борис")));
        // The report's CRLF line ends reach the pane as LF, as the comparison below shows.
        a.answer(1, 1, 1, QStringLiteral("\r\n\r\nВопрос № 1\r\nA1"));
        b.answer(1, 0, 1, QStringLiteral("B1"));
        // Station b's work is finished, so row 1 is the one whose selection disables sending.
        b.finish(1);
        QTRY_COMPARE(s.model().rowCount(), 2);
        QTRY_COMPARE(s.model().session(1)->State, std::uint8_t(1));
        QAction* send = s.action("MsgSend");

        s.click(1);
        QVERIFY(!send->isEnabled());
        QCOMPARE(s.details()->toPlainText(), QStringLiteral("B1"));
        s.click(0);
        QVERIFY(send->isEnabled());
        QCOMPARE(s.details()->toPlainText(), QStringLiteral("\n\nВопрос № 1\nA1"));
        // Ctrl+click adds the finished row: sending turns off although the running row 0 stays
        // selected.
        s.click(1, Qt::ControlModifier);
        QCOMPARE(s.selectedRows(), (QList<int>{0, 1}));
        QVERIFY(!send->isEnabled());
        // Ctrl+click removes the running row 0: sending turns on although only the finished row is
        // still selected.
        s.click(0, Qt::ControlModifier);
        QCOMPARE(s.selectedRows(), QList<int>{1});
        QVERIFY(send->isEnabled());
        s.click(1, Qt::ControlModifier);
        QCOMPARE(s.selectedRows(), QList<int>());
        QVERIFY(!send->isEnabled());

        s.click(0);
        a.answer(2, 2, 2, QStringLiteral("A2"));
        // A selected work's new report is appended to the pane after a line break.
        QTRY_COMPARE(s.details()->toPlainText(), QStringLiteral("\n\nВопрос № 1\nA1\nA2"));
        // An unselected work's report does not reach the pane.
        b.answer(2, 0, 2, QStringLiteral("late"));
        // Waits 300 ms and expects the wait to fail, since the report of a work that is not
        // selected must never appear.
        QVERIFY(
            !QTest::qWaitFor([&] { return s.details()->toPlainText().contains(u"late"); }, 300));
    }

    // Only the upper of two selected rows gets the message, an empty text
    // included; Cancel sends nothing.
    void messageGoesToTheUpperSelectedRow_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("accept");
        QTest::newRow("empty text") << QString() << true;
        QTest::newRow("text") << QStringLiteral("Сдайте работу") << true;
        QTest::newRow("cancel") << QStringLiteral("Сдайте работу") << false;
    }

    void messageGoesToTheUpperSelectedRow()
    {
        QFETCH(QString, text);
        QFETCH(bool, accept);
        ServerWindow s;
        Station lower(QByteArrayLiteral("PCB"), QByteArrayLiteral("127.0.0.3"));
        Station upper(QByteArrayLiteral("PCA"), QByteArrayLiteral("127.0.0.2"));
        // The lower station starts first, yet its work ends in row 1, as the check on row 0 below
        // shows.
        QVERIFY(lower.start(QStringLiteral("Яковлев Яков")));
        QVERIFY(upper.start(QStringLiteral("Абрамов Абрам")));
        QTRY_COMPARE(s.model().rowCount(), 2);
        QCOMPARE(s.cell(0, 0), QStringLiteral("Абрамов Абрам"));
        // The lower row is clicked last and is the current one.
        s.click(0);
        s.click(1, Qt::ControlModifier);
        QVERIFY(s.action("MsgSend")->isEnabled());

        QStringList seen;
        // The dialog's title, label, initial text and button captions are recorded before the text
        // is typed.
        whenModal([&](QWidget* modal) {
            auto* dialog = qobject_cast<QInputDialog*>(modal);
            QVERIFY(dialog);
            seen << dialog->windowTitle() << dialog->labelText() << dialog->textValue()
                 << dialog->okButtonText() << dialog->cancelButtonText();
            // An empty TEXT inserts nothing; an accepted dialog still sends the empty message.
            dialog->findChild<QLineEdit*>()->insert(text);
            accept ? dialog->accept() : dialog->reject();
        });
        s.action("MsgSend")->trigger();
        QCOMPARE(seen, (QStringList{QStringLiteral("Отправить"), QStringLiteral("Сообщение:"),
                                    QString(), QStringLiteral("OK"), QStringLiteral("Отмена")}));
        if (accept) {
            // The notice's caption is "Сообщение от " and the server's slot path; every backslash
            // of that path is doubled in the C++ literal.
            QTRY_COMPARE(
                upper.notices,
                QStringList{QStringLiteral("Сообщение от \\\\TEACHER\\mailslot\\kv2stat\\srvr|") +
                            text});
        }
        // Time for any notice still on its way to arrive before they are counted, so a stray
        // second notice or one to the lower row would show.
        QTest::qWait(300);
        QCOMPARE(upper.notices.size(), accept ? 1 : 0);
        QCOMPARE(lower.notices, QStringList());
    }

    // A header click sorts ascending by that column's values, so 10 comes
    // after 9, and a second click sorts the same way again; the menu key in
    // the table offers the columns, and choosing one sorts as its header
    // does.
    void sortsByAColumnsValues_data()
    {
        QTest::addColumn<bool>("menu");
        QTest::newRow("header clicks") << false;
        QTest::newRow("menu key") << true;
    }

    void sortsByAColumnsValues()
    {
        QFETCH(bool, menu);
        ServerWindow s;
        Station pc(QByteArrayLiteral("PCA"), QByteArrayLiteral("127.0.0.2"));
        // Three pupils from one station, each with 4 questions out of 12 points, scoring 10, 9 and
        // 2.5.
        for (const auto& [pupil, points] :
             {std::pair{"Аверин", 10.0}, std::pair{"Борин", 9.0}, std::pair{"Волин", 2.5}}) {
            QVERIFY(pc.start(QString::fromUtf8(pupil)));
            pc.answer(4, points, 12, QStringLiteral("r"));
        }
        QTRY_COMPARE(s.column(2), (QStringList{QStringLiteral("10"), QStringLiteral("9"),
                                               QStringLiteral("2,5")}));
        // By value 2.5 < 9 < 10; sorted as text, "10" would come first.
        const QStringList ascending{QStringLiteral("2,5"), QStringLiteral("9"),
                                    QStringLiteral("10")};
        if (!menu) {
            QHeaderView* header = s.table()->horizontalHeader();
            // Both clicks leave the same ascending order, so a second click does not reverse the
            // sort.
            for (int click = 0; click < 2; ++click) {
                QTest::mouseClick(
                    header->viewport(), Qt::LeftButton, {},
                    QPoint(header->sectionViewportPosition(2) + 5, header->height() / 2));
                QCOMPARE(s.column(2), ascending);
                QCOMPARE(s.model().sortColumn(), 2);
            }
            return;
        }
        QStringList offered;
        // The menu runs its own event loop while sendEvent waits, so this timer is what reads its
        // entries and chooses the third, column 2.
        QTimer::singleShot(50, this, [&] {
            auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            QVERIFY(popup);
            for (QAction* action : popup->actions())
                offered.append(action->text());
            popup->actions().value(2)->trigger();
            popup->close();
        });
        s.table()->setFocus();
        // A keyboard context menu event, as the menu key sends, at a point inside the table.
        QContextMenuEvent key(QContextMenuEvent::Keyboard, QPoint(5, 5),
                              s.table()->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(s.table(), &key);
        // The menu offers one entry per column, captioned as that column's header.
        QCOMPARE(offered.size(), SessionTableModel::ColumnCount);
        QCOMPARE(offered.value(2), s.model().headerData(2, Qt::Horizontal).toString());
        QCOMPARE(s.model().sortColumn(), 2);
        QCOMPARE(s.column(2), ascending);
    }

    // Ctrl+A selects the details pane's text when it has the focus and
    // leaves the rows alone; in the table it selects every row, and the
    // pane shows the last one.
    void selectAllActsOnTheFocusedControl()
    {
        ServerWindow s;
        Station pc(QByteArrayLiteral("PCA"), QByteArrayLiteral("127.0.0.2"));
        for (const char* pupil : {"Аверин", "Борин", "Волин"}) {
            QVERIFY(pc.start(QString::fromUtf8(pupil)));
            pc.answer(1, 1, 1, QString::fromUtf8(pupil) + QStringLiteral(": report"));
        }
        // Waits until the last work's report has arrived.
        QTRY_COMPARE(s.model().session(2)->Details.size(), 1);
        s.click(0);
        s.details()->setFocus();
        // With the pane focused, Ctrl+A selects the pane's text and leaves the row selection as it
        // was.
        QTest::keyClick(s.details(), Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(s.details()->textCursor().selectedText(), QStringLiteral("Аверин: report"));
        QCOMPARE(s.selectedRows(), QList<int>{0});

        s.table()->setFocus();
        QTest::keyClick(s.table(), Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(s.selectedRows(), (QList<int>{0, 1, 2}));
        // After selecting all rows, the pane shows the last selected work's reports.
        QCOMPARE(s.details()->toPlainText(), QStringLiteral("Волин: report"));

        // From the menu, with the focus elsewhere: nothing.
        s.table()->clearSelection();
        // With the focus on the menu bar, the select-all command selects nothing.
        s.child<QMenuBar>("MainMenu")->setFocus();
        s.action("StatSelAll")->trigger();
        QCOMPARE(s.selectedRows(), QList<int>());
    }

    // The four view commands are one radio group over one selection.
    void viewsFormOneRadioGroup_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<int>("view");
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("flow");
        QTest::addColumn<int>("iconSize");
        // The large icons are 32 pixels in icon mode; the two other icon views use 16-pixel list
        // mode and differ in their flow.
        QTest::newRow("large icons")
            << "ViewBigIcons" << int(TFrmMain::View::BigIcons) << int(QListView::IconMode)
            << int(QListView::LeftToRight) << 32;
        QTest::newRow("small icons")
            << "ViewSmallIcons" << int(TFrmMain::View::SmallIcons) << int(QListView::ListMode)
            << int(QListView::LeftToRight) << 16;
        QTest::newRow("list") << "ViewList" << int(TFrmMain::View::List) << int(QListView::ListMode)
                              << int(QListView::TopToBottom) << 16;
    }

    void viewsFormOneRadioGroup()
    {
        QFETCH(QString, command);
        QFETCH(int, view);
        QFETCH(int, mode);
        QFETCH(int, flow);
        QFETCH(int, iconSize);
        ServerWindow s;
        Station pc(QByteArrayLiteral("PCA"), QByteArrayLiteral("127.0.0.2"));
        QVERIFY(pc.start(QStringLiteral("Аверин")));
        QVERIFY(pc.start(QStringLiteral("Борин")));
        QTRY_COMPARE(s.model().rowCount(), 2);
        // Row 1 is selected in the table before the view is switched.
        s.click(1);
        const QStringList views{QStringLiteral("ViewBigIcons"), QStringLiteral("ViewSmallIcons"),
                                QStringLiteral("ViewList"), QStringLiteral("ViewTable")};
        const auto ticked = [&] {
            QStringList out;
            for (const QString& name : views) {
                if (s.action(name.toLatin1().constData())->isChecked())
                    out.append(name);
            }
            return out;
        };

        // Every view but the table shows the same rows in the icon list.
        s.action(command.toLatin1().constData())->trigger();
        QCOMPARE(int(s.window.view()), view);
        // Triggering one view command unticks the other three.
        QCOMPARE(ticked(), QStringList{command});
        QCOMPARE(s.child<QStackedWidget>("LVUsers")->currentWidget(), s.icons());
        QCOMPARE(int(s.icons()->viewMode()), mode);
        QCOMPARE(int(s.icons()->flow()), flow);
        QCOMPARE(s.icons()->iconSize(), QSize(iconSize, iconSize));
        QCOMPARE(s.icons()->model()->index(1, 0).data().toString(), QStringLiteral("Борин"));
        // The icon list shares the table's selection, so row 1 is selected there too.
        QVERIFY(s.icons()->selectionModel()->isSelected(s.icons()->model()->index(1, 0)));

        s.action("ViewTable")->trigger();
        QCOMPARE(ticked(), QStringList{QStringLiteral("ViewTable")});
        QCOMPARE(s.child<QStackedWidget>("LVUsers")->currentWidget(), s.table());
        // Back in the table, row 1 is still the only selected row.
        QCOMPARE(s.selectedRows(), QList<int>{1});
    }

    // Every way of closing asks; only Yes closes, destroying the endpoint
    // with its sessions and removing the tray icon. A No changes nothing.
    void closingAsks_data()
    {
        QTest::addColumn<std::function<void(ServerWindow&)>>("close");
        QTest::addColumn<bool>("yes");
        using Close = std::function<void(ServerWindow&)>;
        // Three ways to close: the window's close, the exit shortcut Ctrl+X, and a right click on
        // the tray icon.
        const Close box = [](ServerWindow& s) { s.window.close(); };
        const Close exit = [](ServerWindow& s) {
            QTest::keyClick(&s.window, Qt::Key_X, Qt::ControlModifier);
        };
        const Close tray = [](ServerWindow& s) {
            // A right click on the tray icon arrives as an activation for the context menu.
            Q_EMIT s.trayIcon()->activated(QSystemTrayIcon::Context);
        };
        QTest::newRow("close box, no") << box << false;
        QTest::newRow("close box, yes") << box << true;
        QTest::newRow("exit command, no") << exit << false;
        QTest::newRow("exit command, yes") << exit << true;
        QTest::newRow("tray right click, no") << tray << false;
        QTest::newRow("tray right click, yes") << tray << true;
    }

    void closingAsks()
    {
        QFETCH(std::function<void(ServerWindow&)>, close);
        QFETCH(bool, yes);
        ServerWindow s;
        Station pc(QByteArrayLiteral("PCA"), QByteArrayLiteral("127.0.0.2"));
        QVERIFY(pc.start(QStringLiteral("Аверин")));
        QTRY_COMPARE(s.model().rowCount(), 1);
        s.click(0);

        QStringList seen;
        // The answer is armed before closing, since the question is a modal box that blocks until
        // answered.
        answerBox(yes ? QStringLiteral("&Да") : QStringLiteral("&Нет"), &seen);
        close(s);
        // The box's title, text and buttons come in as three entries.
        QTRY_COMPARE(seen.size(), 3);
        QCOMPARE(seen, (QStringList{QStringLiteral("Подтвердите"),
                                    QStringLiteral("Завершить работу сервера статистики?"),
                                    QStringLiteral("&Да/&Нет")}));
        if (yes) {
            // Yes leaves no endpoint, an empty table, no tray icon and no window.
            QCOMPARE(s.window.endpoint(), nullptr);
            QCOMPARE(s.model().rowCount(), 0);
            QVERIFY(!s.trayIcon()->isVisible());
            QVERIFY(!s.window.isVisible());
            return;
        }
        // No keeps the window, its tray icon, its selection and its send command as they were.
        QVERIFY(s.window.isVisible());
        QVERIFY(s.trayIcon()->isVisible());
        QCOMPARE(s.selectedRows(), QList<int>{0});
        QVERIFY(s.action("MsgSend")->isEnabled());
        // The endpoint still serves.
        pc.answer(1, 1, 1, QStringLiteral("after"));
        QTRY_COMPARE(s.details()->toPlainText(), QStringLiteral("after"));
    }

    // Enter answers the close question No, however it was asked: one
    // Enter after a stray right click must not lose the lesson's results.
    void closeQuestionDefaultsToNo()
    {
        ServerWindow s;
        QString pressed;
        whenModal([&](QWidget* modal) {
            // The default button's caption is read before Return presses it.
            pressed = qobject_cast<QMessageBox*>(modal)->defaultButton()->text();
            QTest::keyClick(modal, Qt::Key_Return);
        });
        Q_EMIT s.trayIcon()->activated(QSystemTrayIcon::Context);
        QCOMPARE(pressed, QStringLiteral("&Нет"));
        // Return answered No, so the endpoint and tray icon remain.
        QVERIFY(s.window.endpoint());
        QVERIFY(s.trayIcon()->isVisible());
    }

    // A force-shutdown datagram whose text looks like HTML is shown as
    // written, loads nothing it names, and the server serves on.
    void forgedTextIsShownAsWritten()
    {
        ServerWindow s;
        WindowTest::HostileTexts texts;
        Station pc(QByteArrayLiteral("PCA"), QByteArrayLiteral("127.0.0.2"));
        // Each hostile text goes out as a force-shutdown message, and its box is closed before the
        // next is sent.
        for (const QString& text : texts.all()) {
            QString shown;
            Qt::TextFormat format = Qt::AutoText;
            whenModal([&](QWidget* modal) {
                // The message box's label shows the text, followed by a blank and the sending
                // station's slot path.
                auto* label = modal->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
                shown = label->text();
                format = label->textFormat();
                modal->close();
            });
            pc.forceShutdown(text);
            QTRY_VERIFY(!shown.isEmpty());
            QVERIFY2(shown.startsWith(text + QStringLiteral(" \\\\PCA\\mailslot\\")),
                     qPrintable(shown));
            // Plain text format, so tags and entities in the message are shown and not
            // interpreted.
            QCOMPARE(format, Qt::PlainText);
        }
        // Nothing that a text named was opened while it was shown.
        QVERIFY(!texts.opened());
        // A new work is still accepted after all the boxes.
        QVERIFY(pc.start(QStringLiteral("Аверин")));
        QTRY_COMPARE(s.model().rowCount(), 1);
    }

    // A right click answered No leaves a window hidden behind the icon as
    // it was; a left click brings it back restored and focused.
    void trayIconShowsAndHidesTheWindow()
    {
        ServerWindow s;
        TTrayIcon* tray = s.window.trayIcon();
        // The test display has no notification area, so the tray icon is not available.
        QVERIFY(!TTrayIcon::available());
        // Without a notification area a minimised window stays reachable.
        s.window.setWindowState(Qt::WindowMinimized);
        QTest::qWait(50);
        QVERIFY(s.window.isVisible());
        QVERIFY(!tray->HideApp());

        // Hiding the application hides the window.
        tray->SetHideApp(true);
        QVERIFY(!s.window.isVisible());
        answerBox(QStringLiteral("&Нет"));
        // A right click answered No leaves the window hidden and the endpoint in place.
        Q_EMIT s.trayIcon()->activated(QSystemTrayIcon::Context);
        QVERIFY(!s.window.isVisible());
        QVERIFY(tray->HideApp());
        QVERIFY(s.window.endpoint());

        // A left click shows the window again, not minimised and active, and clears both hide
        // flags.
        Q_EMIT s.trayIcon()->activated(QSystemTrayIcon::Trigger);
        QVERIFY(QTest::qWaitForWindowActive(&s.window));
        QVERIFY(!s.window.isMinimized());
        QVERIFY(!tray->HideApp());
        QVERIFY(!tray->HideMainForm());
        // Neither a double nor a middle click does anything.
        tray->SetHideMainForm(true);
        Q_EMIT s.trayIcon()->activated(QSystemTrayIcon::DoubleClick);
        Q_EMIT s.trayIcon()->activated(QSystemTrayIcon::MiddleClick);
        QVERIFY(!s.window.isVisible());
    }

    void trayEventsReportTheMouseMessages()
    {
        ServerWindow s;
        QList<int> messages;
        // Collects every tray event the icon reports, in the order the activations are sent.
        connect(s.window.trayIcon(), &TTrayIcon::OnTrayEvent, this,
                [&](int message) { messages.append(message); });
        // The window is hidden first, so the activations below act on a hidden window.
        s.window.trayIcon()->SetHideMainForm(true);
        for (auto reason :
             {QSystemTrayIcon::Trigger, QSystemTrayIcon::DoubleClick, QSystemTrayIcon::MiddleClick})
            Q_EMIT s.trayIcon()->activated(reason);
        // One message per activation, each activation kind giving its own number.
        QCOMPARE(messages, (QList<int>{513, 515, 519}));
    }

    void tooltipIsCutTo63Characters()
    {
        ServerWindow s;
        TTrayIcon* tray = s.window.trayIcon();
        // An 80-character hint: Hint() keeps all of it, the tool tip shown gets only the first 63.
        const QString hint = QStringLiteral("0123456789").repeated(8);
        tray->SetHint(hint);
        QCOMPARE(tray->Hint(), hint);
        QCOMPARE(tray->toolTip(), hint.left(63));
        QCOMPARE(s.trayIcon()->toolTip(), hint.left(63));
    }

    void aboutAndSetupBoxes_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("text");
        QTest::newRow("about") << "SrvAbout"
                               << "Сервер статистики для Квиланта II\nВерсия 1.00 бета\n"
                                  "© 2001 Квилант II";
        QTest::newRow("setup") << "SrvSetup"
                               << "В этой версии настройка не предусмотрена!";
    }

    void aboutAndSetupBoxes()
    {
        QFETCH(QString, command);
        QFETCH(QString, text);
        ServerWindow s;
        QStringList seen;
        // The answer is armed before the command, since the box is modal.
        answerBox(QStringLiteral("OK"), &seen);
        s.action(command.toLatin1().constData())->trigger();
        QCOMPARE(seen, (QStringList{title(), text, QStringLiteral("OK")}));
    }

    // The status bar shows two blanks and the long part of a control's
    // hint; between hints it shows what the server's limits refused.
    void statusBar()
    {
        ServerWindow s;
        QStatusBar* bar = s.window.statusBar();
        QToolButton* exit = nullptr;
        // Finds the toolbar button that carries the exit command, to hover it.
        for (QToolButton* button : s.window.findChildren<QToolButton*>()) {
            if (button->defaultAction() == s.action("SrvClose"))
                exit = button;
        }
        QVERIFY(exit);
        QTest::mouseMove(exit);
        // Hovering shows two blanks and the status tip; moving to the pane clears the message.
        QTRY_COMPARE(bar->currentMessage(), QStringLiteral("  Закрыть сервер статистики"));
        QTest::mouseMove(s.details());
        QTRY_COMPARE(bar->currentMessage(), QString());

        auto* state = s.child<QLabel>("LblServerState");
        QCOMPARE(state->text(), QString());
        // A report larger than one work may hold: no datagram carries it.
        Statistics::TSMSessionInit init;
        Statistics::TSMSessionUpdate update;
        update.SessionId = s.window.endpoint()->openSession(init)->Id;
        // One character more than a session's report may hold, so the endpoint refuses the update
        // and counts it.
        update.Details = QString(Statistics::SessionBook::MaxReportCharsPerSession + 1, u'x');
        s.window.endpoint()->updateSession(update);
        // The server state label counts the refusals: no refused works and one refused answer
        // report.
        QCOMPARE(state->text(),
                 QStringLiteral("Пределы сервера достигнуты: не принято работ 0, отчётов об "
                                "ответах 1"));
    }

    // An English locale finds the shipped language file: the window, its
    // table's headers, its tray tooltip and its close question speak
    // English.
    void englishLocale()
    {
        // The ENU abbreviation makes the window load the English language file.
        ServerWindow s(QStringLiteral("ENU"));
        QCOMPARE(s.window.windowTitle(), QStringLiteral("Kvilant II - Statistics server"));
        QCOMPARE(s.window.trayIcon()->Hint(), s.window.windowTitle());
        QCOMPARE(s.action("SrvClose")->text(), QStringLiteral("E&xit..."));
        QCOMPARE(s.action("SrvClose")->statusTip(), QStringLiteral("Close the statistics server"));
        QCOMPARE(s.child<QMenu>("MnuView")->title(), QStringLiteral("&View"));
        // Header texts come from the session table model, which follows the language too.
        const auto header = [&](int column) {
            return s.window.sessionTable()->headerData(column, Qt::Horizontal).toString();
        };
        QCOMPARE(header(0), QStringLiteral("Name"));
        QCOMPARE(header(14), QStringLiteral("Topic"));
        QStringList seen;
        // The English close question is answered No, so the window stays.
        answerBox(QStringLiteral("&No"), &seen);
        s.window.close();
        QTRY_COMPARE(seen, (QStringList{QStringLiteral("Confirm"),
                                        QStringLiteral("Shut the statistics server down?"),
                                        QStringLiteral("&Yes/&No")}));
    }

    // Clearing the table asks first, saying how many works still run; No
    // keeps every row, Yes lets the finished works go and keeps the running
    // one, which reports on to its row, in a new lesson of the journal.
    void clearTableKeepsRunningWorks()
    {
        ServerWindow s;
        Station done(QByteArrayLiteral("PCA"), QByteArrayLiteral("127.0.0.2"));
        Station running(QByteArrayLiteral("PCB"), QByteArrayLiteral("127.0.0.3"));
        QVERIFY(done.start(QStringLiteral("Андреев")));
        done.finish(1);
        QVERIFY(running.start(QStringLiteral("Борисов")));
        // Both rows must exist and the first work be finished before the table is cleared.
        QTRY_VERIFY(s.model().rowCount() == 2 && s.model().session(0)->State == 1);
        s.click(0);

        QStringList seen;
        // No keeps both rows; the question counts the one running work.
        answerBox(QStringLiteral("&Нет"), &seen);
        s.action("StatClear")->trigger();
        QCOMPARE(s.model().rowCount(), 2);
        QCOMPARE(seen.value(1), QStringLiteral("Очистить таблицу и начать новый урок? Завершённые "
                                               "работы уйдут из таблицы и останутся в журнале "
                                               "уроков. Ещё идёт работ: 1, они останутся в таблице."));
        QCOMPARE(seen.value(2), QStringLiteral("&Да/&Нет"));

        // Yes removes the finished work and keeps the running one, and the pane is emptied.
        answerBox(QStringLiteral("&Да"));
        s.action("StatClear")->trigger();
        QCOMPARE(s.column(0), QStringList{QStringLiteral("Борисов")});
        QVERIFY(s.details()->toPlainText().isEmpty());
        // The running work keeps reporting to its row after the clear.
        running.answer(1, 1, 1, QStringLiteral("ответ"));
        QTRY_COMPARE(s.cell(0, SessionTableModel::PointsColumn), QStringLiteral("1"));
        // The journal now holds two lessons: the one before the clear and the new one.
        QCOMPARE(s.window.journal()->lessons().size(), 2);
    }

    // A journal that is not a database is kept aside, said once in a box and
    // in the status bar, and the lesson is recorded in a fresh journal.
    void badJournalIsKeptAside()
    {
        // Armed before the window is made, since the journal's box appears while the window
        // starts.
        QStringList seen;
        answerBox(QStringLiteral("OK"), &seen);
        // Writes 4096 bytes of one filler value where the window looks for its journal, before the
        // window is made.
        ServerWindow s(QStringLiteral("RUS"), [](const QString& data) {
            QVERIFY(QDir().mkpath(data + QStringLiteral("/kvilant2/scorehall")));
            QFile bad(data + QStringLiteral("/kvilant2/scorehall/scorehall.sqlite"));
            QVERIFY(bad.open(QIODevice::WriteOnly));
            bad.write(QByteArray(4096, '\x5a'));
        });
        // The box shows the journal's title and the opening failure's reason, also shown in the
        // state label.
        QTRY_COMPARE(seen.size(), 3);
        QCOMPARE(seen[0], QStringLiteral("Журнал уроков"));
        const QString reason = s.window.journal()->opening().reason;
        QVERIFY(!reason.isEmpty());
        QCOMPARE(seen[1], reason);
        QVERIFY(s.child<QLabel>("LblServerState")->text().contains(reason));
        // The broken file was moved aside and not deleted.
        QVERIFY(QFileInfo::exists(s.window.journal()->opening().keptAside));

        Station pc(QByteArrayLiteral("PCA"), QByteArrayLiteral("127.0.0.2"));
        QVERIFY(pc.start(QStringLiteral("Андреев")));
        // Flushed, the fresh journal holds one event for the lesson: the one work started.
        s.window.journal()->flush();
        QCOMPARE(s.window.journal()->lessons().value(0).eventCount, 1);
    }

    // An earlier lesson opens in a window of its own with the same rows.
    void openLessonShowsItsWorks()
    {
        ServerWindow s;
        Station pc(QByteArrayLiteral("PCA"), QByteArrayLiteral("127.0.0.2"));
        QVERIFY(pc.start(QStringLiteral("Андреев")));
        pc.answer(1, 1, 1, QStringLiteral("первый ответ"));
        pc.finish(1);
        QTRY_VERIFY(s.model().rowCount() == 1 && s.model().session(0)->State == 1);

        // The lesson chooser lists one lesson, which accepting picks.
        whenModal([](QWidget* modal) {
            auto* dialog = qobject_cast<QInputDialog*>(modal);
            QVERIFY(dialog);
            QCOMPARE(dialog->comboBoxItems().size(), 1);
            dialog->accept();
        });
        s.action("StatOpenLesson")->trigger();
        Server::TFrmLesson* lesson = nullptr;
        // The lesson window is a top-level window of its own, found among all of them.
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* found = qobject_cast<Server::TFrmLesson*>(top))
                lesson = found;
        QVERIFY(lesson);
        QVERIFY(lesson->windowTitle().startsWith(QStringLiteral("Урок ")));
        QCOMPARE(lesson->sessionTable()->rowCount(), 1);
        // Every column of the lesson's row equals the live table's.
        for (int column = 0; column < SessionTableModel::ColumnCount; ++column)
            QCOMPARE(lesson->sessionTable()->index(0, column).data(), s.model().index(0, column).data());
        auto* table = lesson->findChild<QTableView*>(QStringLiteral("LVUsersReport"));
        // Selecting the lesson's row shows that work's report in its own details pane.
        table->selectRow(0);
        QCOMPARE(lesson->findChild<QPlainTextEdit*>(QStringLiteral("Details"))->toPlainText(),
                 QStringLiteral("первый ответ"));
        screenshot(lesson, "lesson.png");
        // Deleted here so the lesson window does not stay open into the next test.
        delete lesson;
    }

#ifdef KV2TOOL
    // A work that kv2tool play reports, as a station does, ends up as one
    // complete row with its answer reports.
    void workReportedByAStationFillsItsRow()
    {
        ServerWindow s;
        QTemporaryDir station;
        TestUtil::writeArithmeticStation(station.path());
        QProcess play;
        // kv2tool runs as computer PC12 with a Russian locale, and inherits the port base and host
        // map from initTestCase.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("KVILANT_COMPUTER_NAME"), QStringLiteral("PC12"));
        env.insert(QStringLiteral("LC_ALL"), QStringLiteral("ru_RU.UTF-8"));
        play.setProcessEnvironment(env);
        // The answers R;W;R answer the three questions right, wrong and right.
        play.start(QStringLiteral(KV2TOOL),
                   {QStringLiteral("play"), station.path(), QStringLiteral("--pupil"),
                    QStringLiteral("Иванов Пётр"), QStringLiteral("--topics"),
                    QStringLiteral("MATH.QST"), QStringLiteral("--answers"),
                    QStringLiteral("R;W;R"), QStringLiteral("--report")});
        // Waits up to a minute for the whole work to be played.
        QVERIFY(QTest::qWaitFor([&] { return play.state() == QProcess::NotRunning; }, 60000));
        QCOMPARE(play.exitCode(), 0);
        QTRY_VERIFY(s.model().rowCount() == 1 && s.model().session(0)->State == 1);
        QCOMPARE(s.column(0), QStringList{QStringLiteral("Иванов Пётр")});
        QCOMPARE(s.column(1), QStringList{QStringLiteral("K")});
        // 2 points on 3 questions: 2 / 3 = 0.667 shows as "0,67", and 2 * 5 / 3 = 3.33 as "3,3".
        QCOMPARE(s.column(2), QStringList{QStringLiteral("2")});
        QCOMPARE(s.column(3), QStringList{QStringLiteral("3")});
        QCOMPARE(s.column(4), QStringList{QStringLiteral("0,67")});
        QCOMPARE(s.column(5), QStringList{QStringLiteral("3,3")});
        QCOMPARE(s.column(12), QStringList{QStringLiteral("PC12")});
        QCOMPARE(s.column(14), QStringList{QStringLiteral("Арифметика")});
        s.click(0);
        // The work is finished, so sending stays disabled with its row selected.
        QVERIFY(!s.action("MsgSend")->isEnabled());
        const QString details = s.details()->toPlainText();
        // One question heading per answered question.
        QCOMPARE(details.count(QStringLiteral("Вопрос №")), 3);
        QVERIFY(details.contains(QStringLiteral("Пять минус один?")));

        // The analysis tab has the work's three questions, the wrongly
        // answered one first; F7 shows it. Selected works only, with none
        // selected, leaves no question.
        s.action("ViewAnalysis")->trigger();
        auto* view = s.child<Server::AnalysisView>("AnalysisView");
        QVERIFY(view->isVisible());
        // The analysis lists the work's three questions, the wrongly answered one first.
        QTRY_COMPARE(view->model().rowCount(), 3);
        QCOMPARE(view->model().index(0, 0).data().toString().trimmed(), QStringLiteral("Три плюс три?"));
        // With the scope set to selected works, clearing the selection empties the analysis and
        // selecting the row fills it again.
        s.child<QRadioButton>("RBScopeSelected")->click();
        s.table()->clearSelection();
        QCOMPARE(view->model().rowCount(), 0);
        s.click(0);
        QCOMPARE(view->model().rowCount(), 3);
        view->findChild<QTableView*>()->selectRow(0);
        screenshot(&s.window, "server-analysis.png");
    }
#endif

#ifdef SCOREHALL
    // A second Scorehall on the computer prints the guard's error and shows
    // it in a box instead of its window (scorehall_on_x.sh presses its OK and
    // sees it end with status 1), and the first goes on serving.
    void secondServerStopsAndTheFirstServesOn()
    {
        // The environment comes from this process, so it carries the port base and host map set in
        // initTestCase.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        QTemporaryDir home;
        env.insert(QStringLiteral("KVILANT_HOME"), home.path());
        QProcess first;
        first.setProcessEnvironment(env);
        first.start(QStringLiteral(SCOREHALL));
        QVERIFY(first.waitForStarted());
        // Serving once its endpoint's mailslot is taken.
        const auto taken = [](int offset) {
            QUdpSocket probe;
            return !probe.bind(QHostAddress::AnyIPv4,
                               quint16(QByteArray(PortBase).toInt() + offset));
        };
        QVERIFY(QTest::qWaitFor([&] { return taken(0) && taken(1); }, 20000));

        QProcess second;
        second.setProcessEnvironment(env);
        second.start(QStringLiteral(SCOREHALL));
        QString error;
        // The guard's error on standard error begins with this text.
        const QString expected =
            QStringLiteral("Cannot create mailslot \\\\.\\mailslot\\k2stat\r\nError: ");
        QVERIFY2(QTest::qWaitFor(
                     [&] {
                         // Standard error is gathered across polls, since the text may arrive in
                         // pieces.
                         error += QString::fromLocal8Bit(second.readAllStandardError());
                         return error.contains(expected);
                     },
                     20000),
                 qPrintable(error));
        // The second program still runs, waiting on its box, so it is killed here.
        QCOMPARE(second.state(), QProcess::Running);
        second.kill();
        second.waitForFinished();

        // The first program is still running and gives a new work its session id.
        QCOMPARE(first.state(), QProcess::Running);
        Station pc(QByteArrayLiteral("PCA"), QByteArrayLiteral("127.0.0.2"));
        QVERIFY(pc.start(QStringLiteral("Аверин")));
        first.terminate();
        QVERIFY(first.waitForFinished(20000));
    }
#endif
};

// QTEST_MAIN makes the QApplication every test's window needs and runs the slots in order.
QTEST_MAIN(ServerWindowTest)
#include "ServerWindowTest.moc"
