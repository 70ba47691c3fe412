/*
 * Drives the test window TFrmMain through pieces of a pupil's work: most cases build a Work, which
 * writes a topic and a configuration into a program folder, makes a StationWork from them and
 * gives it to the window, then show it and act by mouse, keyboard and the window's one-second
 * timer. The timer's timeout is fired by hand through tick, so second counts are exact, and Next,
 * offered after the third tick, is reached through pressNext. Modal boxes are answered by
 * whenModal callbacks set before the action that opens them; answerConfirm, confirmSummary and
 * breakOff chain these for the Esc question and the summary. The cases cover captions, placement,
 * fonts, rows, review signs, countdowns, gauges, pictures, indicators, accessibility, a language
 * file and live reports to a TScorehaller.
 */
#include "TestUtil.h"
#include "WindowTestUtil.h"

#include <foundation/Configuration.h>
#include <foundation/Language.h>
#include <questions/pictures/Pictures.h>
#include <station/engine/StationWork.h>
#include <station/engine/Topics.h>
#include <station/windows/AnswerRow.h>
#include <station/windows/FrmMain.h>
#include <station/windows/VerticalGauge.h>
#include <statistics/Scorehaller.h>
#include <statistics/SlotPath.h>
#include <statistics/StatMessages.h>
#include <widgets/MessageBoxes.h>

#include <QAccessible>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <memory>
#include <optional>

using namespace Station;
using WindowTest::accessibleNames;
using WindowTest::ProgramFolder;
using WindowTest::whenModal;

namespace {

// Three questions of a right variant and two wrong ones, in this order
// (the options below keep both orders).
const QByteArray ThreeQuestions = "?1\r\nСколько будет 2 + 2?\r\n+Четыре\r\n-Пять\r\n-Три\r\n"
                                  "?2\r\nСтолица России?\r\n+Москва\r\n-Казань\r\n-Тверь\r\n"
                                  "?3\r\nСколько сторон у квадрата?\r\n+4\r\n-3\r\n-5\r\n";

// What a case starts its work with.
struct Setup
{
    // The right answer is always the first of each question's three in this file order, which the
    // cases rely on when they index rows.
    QByteArray topic = ThreeQuestions; // the only topic
    const char* topicName = "TOPIC.QST";
    // Appended after the fixed MixQst=0 and MixAns=0 lines, under the same [Options] header.
    QByteArray options; // lines of [Options]
    // The default 1024-pixel width gives the 14-point text the font case expects for that width.
    QSize screen{1024, 768};
    // Passed on as the request's ReportLive, which the live-report case turns on.
    bool reportLive = false;
    QList<std::pair<QByteArray, QByteArray>> files; // beside the topic
    // The summary is expected to start with this name followed by "!".
    QString pupil = QStringLiteral("Иванов Пётр");

    Setup& withTopic(const QByteArray& text, const char* name = "TOPIC.QST")
    {
        topic = text;
        topicName = name;
        return *this;
    }
    // The comma expression assigns and then yields *this, so the calls chain like the others.
    Setup& withOptions(const QByteArray& lines) { return options = lines, *this; }
    Setup& onScreen(const QSize& size) { return screen = size, *this; }
    Setup& reportingLive() { return reportLive = true, *this; }
    Setup& forPupil(const QString& name) { return pupil = name, *this; }
    // A name may hold folders, as in "pics/shapes.bmp"; write makes them.
    Setup& withFile(const QByteArray& name, const QByteArray& bytes)
    {
        files.append({name, bytes});
        return *this;
    }
};

// A program folder holding one topic and the configuration a case needs,
// and a test window with the work a Start makes of them.
class Work
{
public:
    explicit Work(const Setup& setup = {})
    {
        // The extra files go in before the topic and the configuration, which are written last and
        // so win on a clash of names.
        for (const auto& [name, bytes] : setup.files)
            write(name, bytes);
        // A test source names its pictures from the working folder, which
        // is the program folder at the station.
        QDir::setCurrent(folder.path(QString()));
        write(setup.topicName, setup.topic);
        // MixQst=0 and MixAns=0 keep questions and answers in file order, so rows()[0] is the
        // first answer of the file.
        write("Kvilant2.ini", "[Options]\r\nMixQst=0\r\nMixAns=0\r\n" + setup.options);
        // The topic list comes from the folder just written; Ticked {0} below picks its first
        // entry, the only topic.
        topics = listTopics(folder.path(QString()));
        // Both folders end in '/', and a fixed seed keeps any random choice the same from run to
        // run.
        const StationWork::Request request{
            .Folder = folder.path(QString()) + u'/',
            .StatisticsFolder = folder.path(QString()) + u'/',
            .PupilName = setup.pupil,
            .Ticked = {0},
            .Seed = 1,
            .ReportLive = setup.reportLive,
        };
        form.setScreenSize(setup.screen);
        form.setWork(std::make_unique<StationWork>(form, language, configuration, topics, request));
    }

    // Puts back the working folder the constructor changed, so later cases do not resolve names in
    // a folder that has been removed.
    ~Work() { QDir::setCurrent(m_savedFolder); }

    void write(const QByteArray& name, const QByteArray& bytes) const
    {
        // The name is taken as UTF-8 and placed under the program folder; QVERIFY here only ends
        // this call, not the case.
        QFile file(folder.path(QString::fromUtf8(name)));
        QVERIFY(QDir().mkpath(QFileInfo(file).path()));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    // Shows the window and waits for the first question.
    void show()
    {
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        // QTRY polls until the work has put up its first question.
        QTRY_COMPARE(session().QuestionNo(), 1);
    }

    TTestSession& session() const { return form.work()->session(); }

    template <typename T = QWidget> T* child(const char* name) const
    {
        return form.findChild<T*>(QLatin1String(name));
    }
    QPushButton* next() const { return child<QPushButton>("NextQst"); }
    // The timer is found by its object name; tick uses it to fire timeouts directly.
    QTimer* timer() const { return form.findChild<QTimer*>(QStringLiteral("Timer")); }

    // The rows of the question on show, top to bottom.
    QList<AnswerRow*> rows() const
    {
        // Rows of earlier questions may still exist as children but hidden, so only visible ones
        // count.
        QList<AnswerRow*> shown;
        for (AnswerRow* row : form.findChildren<AnswerRow*>()) {
            if (!row->isHidden())
                shown.append(row);
        }
        // Sorted by position, so index 0 is the topmost row whatever the creation order.
        std::sort(shown.begin(), shown.end(),
                  [](AnswerRow* a, AnswerRow* b) { return a->y() < b->y(); });
        return shown;
    }
    QStringList selected() const
    {
        QStringList texts;
        for (AnswerRow* row : rows()) {
            if (row->isSelected())
                texts.append(row->text());
        }
        return texts;
    }

    // One timeout of the window's one-second timer.
    void tick() const { QVERIFY(QMetaObject::invokeMethod(timer(), "timeout")); }
    void ticks(int count) const
    {
        for (int i = 0; i < count; ++i)
            tick();
    }
    // Next, once it is offered again.
    void pressNext() const
    {
        // Next is offered from the third tick on, so three ticks always suffice; the QVERIFY
        // catches a case where it still is not.
        ticks(3);
        QVERIFY(next()->isEnabled());
        QTest::mouseClick(next(), Qt::LeftButton);
    }

    // Where the mouse goes in the window for a spot of a widget.
    QPoint at(QWidget* widget, QPoint spot = {}) const
    {
        // A null SPOT means the widget's centre; the point is mapped into window coordinates for
        // mouse events sent to the window.
        return widget->mapTo(&form, spot.isNull() ? widget->rect().center() : spot);
    }

    QString statisticsFile() const { return folder.path(QStringLiteral("STAT_KV2.TXT")); }

    // Declared first, so it is read before any member or the constructor body changes the working
    // folder.
    const QString m_savedFolder = QDir::currentPath();
    // Declared before configuration, which is built from a path inside it.
    ProgramFolder folder;
    Foundation::TLanguage language{QStringLiteral("/nonexistent/Kvilant2")};
    Foundation::Configuration configuration{folder.path(QStringLiteral("Kvilant2.ini"))};
    QList<Topic> topics;
    // Declared last, so the window is destroyed before the topics, configuration, language and
    // folder it was given.
    TFrmMain form;
};

// A plain coloured bitmap of the given size, encoded as BMP bytes, for pictures named in a topic.
QByteArray bitmap(const QSize& size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(40, 120, 200));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "BMP");
    return bytes;
}

// Answers the box that opens next with its button BUTTON ("BtnYes",
// "BtnNo"), recording its text; then runs THEN.
void answerConfirm(const char* button, QString* text = nullptr, std::function<void()> then = {})
{
    // Captures by value, so TEXT and THEN stay usable after answerConfirm returns; THEN runs after
    // the click, where it can set up the handler for the box that follows.
    whenModal([=](QWidget* box) {
        if (text)
            *text = box->findChild<QLabel*>(QStringLiteral("LblConfirm"))->text();
        QTest::mouseClick(box->findChild<QPushButton*>(QLatin1String(button)), Qt::LeftButton);
        if (then)
            then();
    });
}

// Confirms the summary box that opens next, recording its caption and
// text; runs WHILE_OPEN before.
void confirmSummary(QString* caption, QString* text, std::function<void()> whileOpen = {})
{
    // WHILE_OPEN runs with the box still up, so it can look at the window as it is during the
    // summary; OK then closes the box.
    whenModal([=](QWidget* box) {
        auto* message = qobject_cast<QMessageBox*>(box);
        QVERIFY(message);
        *caption = message->windowTitle();
        *text = message->text();
        if (whileOpen)
            whileOpen();
        message->button(QMessageBox::Ok)->click();
    });
}

// Esc, answered Yes, then the summary confirmed.
void breakOff(TFrmMain& form, QString* caption, QString* summary,
              std::function<void()> atSummary = {})
{
    // The summary's handler is set only once the Esc question has been answered, so each whenModal
    // serves one box in turn.
    answerConfirm("BtnYes", nullptr, [=] { confirmSummary(caption, summary, atSummary); });
    QTest::keyClick(&form, Qt::Key_Escape);
}

// Closes and counts every modal box that opens while it lives: for the
// calls that must not ask anything.
class UnexpectedBoxes
{
public:
    UnexpectedBoxes()
    {
        // A 10 ms poll, so the 50 ms waits that follow its use give several chances to catch a
        // box.
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            // Counts and closes whatever modal is active on each poll; the timer stops when the
            // object is destroyed.
            if (QWidget* box = QApplication::activeModalWidget()) {
                ++count;
                box->close();
            }
        });
        m_timer.start();
    }
    int count = 0;

private:
    QTimer m_timer;
};

QAccessibleInterface* accessible(QObject* object)
{
    return QAccessible::queryAccessibleInterface(object);
}

} // namespace

class TestWindowTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // Picture classes are needed for topics naming pictures with "@" lines.
        Pictures::registerPictureClasses();
        // The program title is the start of the window caption and the caption of the summary box.
        Widgets::setProgramTitle(QStringLiteral("Квилант II"));
    }

    void captionAndPlacementByMode_data()
    {
        QTest::addColumn<QByteArray>("options");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<bool>("fullScreen");
        // Control mode fills the whole screen; training takes the available area without
        // full-screen state.
        QTest::newRow("control") << QByteArray("Mode=1\r\n")
                                 << QStringLiteral("Квилант II - Контроль знаний") << true;
        QTest::newRow("training") << QByteArray("Mode=0\r\n")
                                  << QStringLiteral("Квилант II - Тренажёр") << false;
    }

    void captionAndPlacementByMode()
    {
        QFETCH(QByteArray, options);
        QFETCH(QString, caption);
        QFETCH(bool, fullScreen);
        Work work(Setup().withOptions(options));
        work.show();
        QCOMPARE(work.form.windowTitle(), caption);
        QCOMPARE(work.form.objectName(), QStringLiteral("FrmMain"));
        // Frameless and kept on top in both modes.
        QVERIFY(work.form.windowFlags() & Qt::FramelessWindowHint);
        QVERIFY(work.form.windowFlags() & Qt::WindowStaysOnTopHint);
        QCOMPARE(bool(work.form.windowState() & Qt::WindowFullScreen), fullScreen);
        const QScreen* screen = work.form.screen();
        QCOMPARE(work.form.geometry(),
                 fullScreen ? screen->geometry() : screen->availableGeometry());

        // The end of the work gives up the place on top before its boxes.
        bool onTopAtSummary = true;
        QString summaryCaption, summary;
        breakOff(work.form, &summaryCaption, &summary,
                 [&] { onTopAtSummary = work.form.windowFlags() & Qt::WindowStaysOnTopHint; });
        QTRY_VERIFY(!work.form.isVisible());
        QVERIFY(!onTopAtSummary);
        // The platform window's flags are checked too, so the window really stopped being on top.
        QVERIFY(!(work.form.windowHandle()->flags() & Qt::WindowStaysOnTopHint));
    }

    void textSizeByScreenWidth_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("points");
        // 640, 800 and 1024 pixels wide give 10, 12 and 14 points; the height is three quarters of
        // the width, e.g. 800x600.
        QTest::newRow("640") << 640 << 10;
        QTest::newRow("800") << 800 << 12;
        QTest::newRow("1024") << 1024 << 14;
    }

    void textSizeByScreenWidth()
    {
        QFETCH(int, width);
        QFETCH(int, points);
        Work work(Setup().onScreen(QSize(width, width * 3 / 4)));
        work.show();
        // The question text and every answer row share the same family and size.
        const QFont question = work.child<QPlainTextEdit>("QstMemo")->font();
        QCOMPARE(question.family(), QStringLiteral("Arial"));
        QCOMPARE(question.pointSize(), points);
        for (AnswerRow* row : work.rows()) {
            QCOMPARE(row->font().family(), QStringLiteral("Arial"));
            QCOMPARE(row->font().pointSize(), points);
        }
    }

    // The parts of a row: the text and the mark toggle, the review sign and
    // the row's edge do nothing; a double click toggles twice.
    void mouseOnARow_data()
    {
        QTest::addColumn<QString>("part");
        QTest::addColumn<bool>("doubleClick");
        QTest::addColumn<Qt::MouseButton>("button");
        QTest::addColumn<bool>("selected");
        QTest::newRow("click on the text") << "Answer" << false << Qt::LeftButton << true;
        QTest::newRow("click on the mark") << "SEL" << false << Qt::LeftButton << true;
        QTest::newRow("click on the sign") << "ANS" << false << Qt::LeftButton << false;
        // An empty part means a spot on the row's top edge, half way across, outside its labels.
        QTest::newRow("click on the edge") << "" << false << Qt::LeftButton << false;
        QTest::newRow("right click on the text") << "Answer" << false << Qt::RightButton << false;
        // A double click toggles twice, so the row ends unselected.
        QTest::newRow("double click on the text") << "Answer" << true << Qt::LeftButton << false;
        QTest::newRow("double click on the mark") << "SEL" << true << Qt::LeftButton << false;
    }

    void mouseOnARow()
    {
        QFETCH(QString, part);
        QFETCH(bool, doubleClick);
        QFETCH(Qt::MouseButton, button);
        QFETCH(bool, selected);
        Work work;
        work.show();
        // The second row, "Пять", a wrong answer.
        AnswerRow* row = work.rows().at(1);
        const QPoint spot = part.isEmpty() ? work.at(row, QPoint(row->width() / 2, 0))
                                           : work.at(row->findChild<QLabel*>(part));
        // Events go to the window, so the click reaches whichever child lies under the spot.
        QWindow* window = work.form.windowHandle();
        if (doubleClick)
            QTest::mouseDClick(window, button, {}, spot);
        else
            QTest::mouseClick(window, button, {}, spot);
        QCOMPARE(row->isSelected(), selected);
        // The session's answer follows the row's state.
        QCOMPARE(work.session().CurrentAnswers().at(1).Selected, selected);
    }

    void reviewShowsSignsAndClicksChangeNothing()
    {
        Work work;
        work.show();
        QList<AnswerRow*> rows = work.rows();
        // Chooses "Три", a wrong answer, and leaves the right one unchosen.
        QTest::mouseClick(rows[2]->findChild<QLabel*>(QStringLiteral("Answer")), Qt::LeftButton);
        QVERIFY(!work.child("RightAnswersMsg")->isVisible());
        // The first Next checks the answer and puts up the review instead of moving on.
        work.pressNext();

        QVERIFY(work.session().Checked());
        QVERIFY(work.child("RightAnswersMsg")->isVisible());
        QVERIFY(work.child("SolNo")->isVisible());
        QVERIFY(work.child("SolOk")->isVisible());
        // Only the unchosen right answer gets a sign; the chosen wrong one shows none here.
        QCOMPARE(rows[0]->sign(), ReviewSign::RightMissed);
        QCOMPARE(rows[1]->sign(), ReviewSign::None);
        QCOMPARE(rows[2]->sign(), ReviewSign::None);
        QVERIFY(!rows[0]->findChild<QLabel*>(QStringLiteral("ANS"))->pixmap().isNull());
        QVERIFY(rows[1]->findChild<QLabel*>(QStringLiteral("ANS"))->pixmap().isNull());

        // Clicks, a digit key and Space on a focused row all change nothing during review.
        QTest::mouseClick(rows[0]->findChild<QLabel*>(QStringLiteral("Answer")), Qt::LeftButton);
        QTest::mouseClick(rows[2]->findChild<QLabel*>(QStringLiteral("SEL")), Qt::LeftButton);
        QTest::keyClick(&work.form, Qt::Key_1);
        rows[1]->setFocus();
        QTest::keyClick(rows[1], Qt::Key_Space);
        QCOMPARE(work.selected(), QStringList{QStringLiteral("Три")});

        // The next question comes without signs and without the note.
        work.pressNext();
        QCOMPARE(work.session().QuestionNo(), 2);
        QVERIFY(!work.child("RightAnswersMsg")->isVisible());
        for (AnswerRow* row : work.rows())
            QCOMPARE(row->sign(), ReviewSign::None);
        // The number panel reads "№2 из 3" for the second of three questions.
        QCOMPARE(work.child<QLabel>("PnlQstNum")->text(), QStringLiteral("№2 из 3"));
    }

    void nextIsLockedUntilTheThirdTick()
    {
        Work work;
        work.show();
        QPushButton* next = work.next();
        // Two rounds: the first Next puts up the review of question 1, the second moves to
        // question 2.
        for (int round = 0; round < 2; ++round) {
            for (int tick = 1; tick <= 3; ++tick) {
                QVERIFY2(!next->isEnabled(), qPrintable(QStringLiteral("tick %1").arg(tick)));
                work.tick();
            }
            QVERIFY(next->isEnabled());
            QTest::mouseClick(next, Qt::LeftButton);
        }
        QCOMPARE(work.session().QuestionNo(), 2);
        QVERIFY(!next->isEnabled());
        // The disabled icon is drawn differently from the normal one, so the lock is visible.
        QVERIFY(next->icon().pixmap(20, QIcon::Disabled).toImage() !=
                next->icon().pixmap(20, QIcon::Normal).toImage());
    }

    void escapeAnsweredNoResumes_data()
    {
        QTest::addColumn<bool>("answerWithEsc");
        QTest::newRow("No button") << false;
        QTest::newRow("Esc key") << true;
    }

    void escapeAnsweredNoResumes()
    {
        QFETCH(bool, answerWithEsc);
        // A 20-second limit per question, so the timer runs and the last check can count a second.
        Work work(Setup().withOptions("TimeLimit=20\r\n"));
        work.show();
        QVERIFY(work.timer()->isActive());
        QString question;
        bool tickingMeanwhile = true;
        // Records the question and whether the timer still runs while the box is open, then
        // answers with No or Esc.
        whenModal([&](QWidget* box) {
            question = box->findChild<QLabel*>(QStringLiteral("LblConfirm"))->text();
            tickingMeanwhile = work.timer()->isActive();
            if (answerWithEsc)
                QTest::keyPress(box, Qt::Key_Escape);
            else
                QTest::mouseClick(box->findChild<QPushButton*>(QStringLiteral("BtnNo")),
                                  Qt::LeftButton);
        });
        QTest::keyClick(&work.form, Qt::Key_Escape);
        QCOMPARE(question,
                 QStringLiteral("Вы действительно хотите завершить работу с программой?"));
        QVERIFY(!tickingMeanwhile);
        // The box was answered with a press only; the release arrives at the window afterwards and
        // must not ask again.
        if (answerWithEsc) {
            // The release of the Esc that answered the box asks nothing.
            UnexpectedBoxes boxes;
            QTest::keyRelease(&work.form, Qt::Key_Escape);
            QTest::qWait(50);
            QCOMPARE(boxes.count, 0);
        }
        QVERIFY(QTest::qWaitForWindowActive(&work.form));
        // The timer resumes once the window is active again.
        QTRY_VERIFY(work.timer()->isActive());
        QVERIFY(!work.session().Ending());
        QVERIFY(work.form.isVisible());
        // One tick after resuming leaves 19 of 20 seconds, so no second was lost while asking.
        work.tick();
        QCOMPARE(work.session().view().QuestionTime.Left, 19);
    }

    void escapeAnsweredYesEndsWithTheSummaryAndClosesWithoutAsking()
    {
        Work work;
        work.show();
        QString caption, summary;
        breakOff(work.form, &caption, &summary);
        QTRY_VERIFY(!work.form.isVisible());
        // The summary's caption is the program title set in initTestCase.
        QCOMPARE(caption, QStringLiteral("Квилант II"));
        QVERIFY2(summary.startsWith(QStringLiteral("Иванов Пётр!\n\nВы прошли ")),
                 qPrintable(summary));
        // Line breaks in the summary are "\n" only, with no CR left over.
        QVERIFY(!summary.contains(u'\r'));
        QVERIFY(work.session().Finished());
        // Ending the work writes the pupil's line, and the statistics file appears in the program
        // folder.
        QVERIFY(work.form.work()->recorder().lineWritten());
        QVERIFY(QFile::exists(work.statisticsFile()));

        // The close command after the summary asks nothing.
        work.form.show();
        UnexpectedBoxes boxes;
        QVERIFY(work.form.close());
        QTest::qWait(50);
        QCOMPARE(boxes.count, 0);
    }

    void lastAnswerEndsTheWork()
    {
        // Without the review, one Next per question, so three answers end the work.
        Work work(Setup().withOptions("ShowRightAnswers=0\r\n"));
        work.show();
        QString caption, summary;
        for (int question = 1; question <= 3; ++question) {
            // Key 1 chooses the first row, the right answer of each question.
            QTest::keyClick(&work.form, Qt::Key_1);
            if (question == 3)
                confirmSummary(&caption, &summary);
            work.pressNext();
        }
        QTRY_VERIFY(!work.form.isVisible());
        QVERIFY(!summary.isEmpty());
        QVERIFY(work.session().completed());
        // Three right answers of three give 3 points and a full mark gauge.
        QCOMPARE(work.session().Points(), 3.0);
        const QString mark = work.child("GaugeMark")->toolTip();
        QVERIFY2(mark.contains(QStringLiteral("из 3")), qPrintable(mark));
        QCOMPARE(work.child<VerticalGauge>("GaugeMark")->percent(), 100);
    }

    // A pupil's name that looks like HTML (the Start rule lets it through)
    // is shown in the summary as typed, and loads nothing.
    void pupilNameInTheSummaryAsTyped()
    {
        WindowTest::HostileTexts texts;
        // Each text gets a fresh Work, so every name goes through a whole Esc, Yes and summary.
        for (const QString& name : texts.all()) {
            Work work(Setup().forPupil(name));
            work.show();
            QString shown;
            Qt::TextFormat format = Qt::AutoText;
            answerConfirm("BtnYes", nullptr, [&] {
                whenModal([&](QWidget* box) {
                    // The standard message box keeps its text in a label of this object name.
                    auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
                    shown = label->text();
                    format = label->textFormat();
                    static_cast<QMessageBox*>(box)->button(QMessageBox::Ok)->click();
                });
            });
            QTest::keyClick(&work.form, Qt::Key_Escape);
            QTRY_VERIFY(!work.form.isVisible());
            QVERIFY2(shown.startsWith(name + QStringLiteral("!\n")), qPrintable(shown));
            // Plain text format means markup in the name is shown as characters and never
            // interpreted.
            QCOMPARE(format, Qt::PlainText);
        }
        QVERIFY(!texts.opened());
    }

    void closeBeforeTheEndAsksAndLeavesNoTrace()
    {
        Work work;
        work.show();
        QString question;
        // No answers the close question, so close returns false and the window stays.
        answerConfirm("BtnNo", &question);
        QVERIFY(!work.form.close());
        QCOMPARE(question,
                 QStringLiteral("Вы действительно хотите завершить работу с программой?"));
        QVERIFY(work.form.isVisible());
        QVERIFY(QTest::qWaitForWindowActive(&work.form));
        QTRY_VERIFY(work.timer()->isActive());

        // Yes closes the window without a summary.
        std::optional<UnexpectedBoxes> boxes;
        // The box counter starts only after Yes, so it counts only a summary or other box that
        // would follow.
        answerConfirm("BtnYes", nullptr, [&] { boxes.emplace(); });
        QVERIFY(work.form.close());
        QTest::qWait(50);
        QVERIFY(!work.form.isVisible());
        QCOMPARE(boxes->count, 0);
        // Closing with Yes ends without a summary, without finishing the session, and with no
        // statistics file written.
        QVERIFY(!work.session().Finished());
        QVERIFY(!work.timer()->isActive());
        QVERIFY(!QFile::exists(work.statisticsFile()));
    }

    void inactiveWindowStopsBothCountdowns()
    {
        // TimeLimit is in seconds and GlobalTimeLimit in minutes: one tick leaves 19 of 20 seconds
        // (95%) and 59 of 60 (98%).
        Work work(Setup().withOptions("TimeLimit=20\r\nGlobalTimeLimit=1\r\n"));
        work.show();
        QVERIFY(work.timer()->isActive());
        work.tick();
        QCOMPARE(work.session().view().QuestionTime.Left, 19);
        QCOMPARE(work.session().view().WorkTime.Left, 59);
        QCOMPARE(work.child<VerticalGauge>("TimeGauge")->percent(), 95);
        QCOMPARE(work.child<VerticalGauge>("GlobalTimeGauge")->percent(), 98);

        QWidget other;
        other.show();
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        // Another window becoming active stops the timer, and with it both countdowns.
        QVERIFY(!work.timer()->isActive());

        work.form.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&work.form));
        QVERIFY(work.timer()->isActive());
    }

    void countdownColours()
    {
        // With 8 seconds: green at the start, yellow after 4 ticks with 4 left, red after 6 ticks
        // with 2 left, which is 25%.
        Work work(Setup().withOptions("TimeLimit=8\r\n"));
        work.show();
        auto* gauge = work.child<VerticalGauge>("TimeGauge");
        QCOMPARE(gauge->color(), QColor(0, 255, 0));
        work.ticks(4);
        QCOMPARE(gauge->color(), QColor(255, 255, 0));
        work.ticks(2);
        QCOMPARE(gauge->color(), QColor(255, 0, 0));
        QCOMPARE(gauge->percent(), 25);
    }

    void gaugeFillsFromTheBottom()
    {
        VerticalGauge gauge;
        gauge.resize(37, 33);
        gauge.setColor(Qt::red);
        // 15 left of 60 is 25%; in a gauge 33 pixels high that fills the bottom 8 rows, 25 to 32.
        gauge.setRange(60, 15);
        QCOMPARE(gauge.percent(), 25);
        const QImage image = gauge.grab().toImage();
        QCOMPARE(image.pixelColor(1, 32), QColor(Qt::red));
        QCOMPARE(image.pixelColor(1, 25), QColor(Qt::red));
        // Row 23 lies above the fill; row 24, at the border, is not checked.
        QVERIFY(image.pixelColor(1, 23) != QColor(Qt::red));
        QVERIFY(image.pixelColor(1, 0) != QColor(Qt::red));
        // 90 of 60 is clamped to the maximum, so the gauge shows 100% and its top row is filled.
        gauge.setRange(60, 90); // kept within the maximum
        QCOMPARE(gauge.percent(), 100);
        QCOMPARE(gauge.grab().toImage().pixelColor(1, 0), QColor(Qt::red));
    }

    void rowsFollowTheHeightRule()
    {
        const QString longText = QStringLiteral("очень длинный вариант ответа ").repeated(20);
        Work work(
            Setup().withTopic("?1\r\nВопрос\r\n+Да\r\n-" + longText.toUtf8() + "\r\n-Нет\r\n"));
        work.show();
        const QList<AnswerRow*> rows = work.rows();
        QCOMPARE(rows.size(), 3);
        auto* box = work.child<QScrollArea>("AnswersScrollBox");
        const int scrollBar = box->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr,
                                                        box->verticalScrollBar());
        // Rows take the box's width less the vertical scroll bar and 2 pixels.
        const int width = box->contentsRect().width() - scrollBar - 2;
        const QFontMetrics metrics(rows[0]->font());
        int y = 0;
        // Rows are stacked top to bottom with no gap between them.
        for (AnswerRow* row : rows) {
            QCOMPARE(row->width(), width);
            QCOMPARE(row->y(), y);
            y += row->height();
        }
        // A one-line row is at least a line plus 20 pixels and under two lines plus 20.
        QVERIFY(rows[0]->height() >= metrics.height() + 20);
        QVERIFY(rows[0]->height() < 2 * metrics.lineSpacing() + 20);
        QVERIFY(rows[1]->height() >= 3 * metrics.lineSpacing() + 20);
        QCOMPARE(rows[1]->height(), AnswerRow::heightFor(longText, rows[1]->font(), width));
        // The answer text gets the row width less 80 pixels.
        QCOMPARE(rows[1]->findChild<QLabel*>(QStringLiteral("Answer"))->width(), width - 80);

        // Text lower than the review picture leaves the row at its height
        // plus 4.
        QFont tiny(QStringLiteral("Arial"));
        tiny.setPixelSize(6);
        QCOMPARE(AnswerRow::heightFor(QStringLiteral("Да"), tiny, width), 36);
    }

    void pictureSizes_data()
    {
        QTest::addColumn<QSize>("screen");
        QTest::addColumn<QSize>("picture");
        // In these rows the normal size is the picture capped at two thirds of the screen each
        // way, plus 6 in height: 600x400 on 640x480 gives 426 and 320+6; the enlarged size is
        // three quarters of the screen, 480x360.
        QTest::addColumn<QSize>("normal");   // box client width, area client height
        QTest::addColumn<QSize>("enlarged"); // box client width, area height
        QTest::newRow("small picture")
            << QSize(640, 480) << QSize(300, 200) << QSize(300, 206) << QSize(480, 360);
        QTest::newRow("large picture")
            << QSize(640, 480) << QSize(600, 400) << QSize(426, 326) << QSize(480, 360);
        QTest::newRow("screen 700x500")
            << QSize(700, 500) << QSize(500, 400) << QSize(466, 339) << QSize(525, 375);
    }

    void pictureSizes()
    {
        QFETCH(QSize, screen);
        QFETCH(QSize, picture);
        QFETCH(QSize, normal);
        QFETCH(QSize, enlarged);
        Work work(Setup()
                      .withTopic("?1\r\nЧто на рисунке?\r\n@pic.bmp\r\n+Квадрат\r\n-Круг\r\n"
                                 "?2\r\nБез рисунка\r\n+Да\r\n-Нет\r\n")
                      .withOptions("ShowRightAnswers=0\r\n")
                      .onScreen(screen)
                      .withFile("pic.bmp", bitmap(picture)));
        work.show();
        auto* box = work.child<QScrollArea>("ScrBoxImage");
        auto* image = work.child<QLabel>("QstImage");
        QWidget* area = work.child("PnlQuest");
        QVERIFY(box->isVisible());
        QCOMPARE(image->pixmap().size(), picture);
        QCOMPARE(image->cursor().shape(), Qt::PointingHandCursor);
        QTRY_COMPARE(box->contentsRect().width(), normal.width());
        QTRY_COMPARE(area->contentsRect().height(), normal.height());
        // When the picture fits, the box is its size plus 6 in height and shows no scroll bars.
        if (normal == picture + QSize(0, 6)) // it fits: no scroll bars
            QTRY_COMPARE(box->viewport()->size(), box->contentsRect().size());

        // A click enlarges the picture, the next one gives the normal size.
        for (const QSize& expected : {enlarged, normal, enlarged}) {
            QTest::mouseClick(image, Qt::LeftButton);
            QCOMPARE(work.form.pictureEnlarged(), expected == enlarged);
            QTRY_COMPARE(box->contentsRect().width(), expected.width());
            if (expected == enlarged)
                QTRY_COMPARE(area->height(), expected.height());
            else
                QTRY_COMPARE(area->contentsRect().height(), expected.height());
        }
        // From the keyboard, with an answer focused: - gives the normal size
        // and + enlarges.
        for (const auto& [key, expected] :
             {std::pair{Qt::Key_Minus, normal}, std::pair{Qt::Key_Plus, enlarged}}) {
            // The keys are sent to the focused answer row, which must hold the focus.
            QVERIFY(qobject_cast<AnswerRow*>(QApplication::focusWidget()));
            QTest::keyClick(QApplication::focusWidget(), key);
            QCOMPARE(work.form.pictureEnlarged(), expected == enlarged);
            QTRY_COMPARE(box->contentsRect().width(), expected.width());
        }

        // A question without a picture: the text takes the whole width and
        // the area keeps its height.
        work.pressNext();
        QCOMPARE(work.session().QuestionNo(), 2);
        QVERIFY(box->isHidden());
        QVERIFY(!work.form.pictureEnlarged());
        // The area keeps the enlarged height it had last, and the question text takes the whole
        // width of Splitter2.
        QTRY_COMPARE(area->height(), enlarged.height());
        QTRY_COMPARE(work.child("QstMemo")->width(), work.child("Splitter2")->width());
    }

    // Page Up and Page Down scroll a question too long for its area, while
    // the answer keeps the focus.
    void longQuestionScrollsFromTheAnswers()
    {
        QByteArray text = "?1\r\n";
        // Sixty lines of question text, more than its area shows at once.
        for (int line = 1; line <= 60; ++line)
            text += "Строка условия номер " + QByteArray::number(line) + "\r\n";
        Work work(Setup().withTopic(text + "+Да\r\n-Нет\r\n"));
        work.show();
        QScrollBar* bar = work.child<QPlainTextEdit>("QstMemo")->verticalScrollBar();
        QTRY_VERIFY(bar->maximum() > 0);
        QCOMPARE(bar->value(), 0);
        AnswerRow* focused = work.rows().first();
        QTRY_COMPARE(QApplication::focusWidget(), focused);
        // Page keys sent to the answer row scroll the question text, and the focus stays on the
        // row.
        QTest::keyClick(focused, Qt::Key_PageDown);
        QVERIFY(bar->value() > 0);
        QTest::keyClick(focused, Qt::Key_PageUp);
        QCOMPARE(bar->value(), 0);
        QCOMPARE(QApplication::focusWidget(), focused);
    }

    // Metafiles are drawn by the helper program: a sound one is shown at
    // its size, a damaged one leaves its question without a picture.
    void metafilePictures()
    {
        const QByteArray circle =
            TestUtil::readAll(QStringLiteral(KV2_TEST_DATA "/../../samples/pics/circle.emf"));
        const QByteArray damaged = TestUtil::readAll(
            QStringLiteral(KV2_TEST_DATA "/bad-metafiles/emf-dib-brush-past-the-data.emf"));
        Work work(Setup()
                      .withTopic("?1\r\nЧто на рисунке?\r\n@circle.emf\r\n+Круг\r\n-Квадрат\r\n"
                                 "?2\r\nПовреждённый рисунок\r\n@damaged.emf\r\n+Да\r\n-Нет\r\n")
                      .withOptions("ShowRightAnswers=0\r\n")
                      .withFile("circle.emf", circle)
                      .withFile("damaged.emf", damaged));
        work.show();
        QVERIFY(work.child("ScrBoxImage")->isVisible());
        // The sample circle metafile is shown at its size of 320x240.
        QCOMPARE(work.child<QLabel>("QstImage")->pixmap().size(), QSize(320, 240));
        work.pressNext();
        QCOMPARE(work.session().QuestionNo(), 2);
        // The damaged metafile gives no picture, and the picture box is hidden for that question.
        QVERIFY(work.child("ScrBoxImage")->isHidden());
    }

    void hiddenIndicators_data()
    {
        QTest::addColumn<QByteArray>("options");
        QTest::addColumn<QStringList>("hidden");
        // Without time limits both countdown gauges are hidden.
        QTest::newRow("no time limits")
            << QByteArray()
            << QStringList{QStringLiteral("GlobalTimeGauge"), QStringLiteral("TimeGauge")};
        QTest::newRow("both time limits")
            << QByteArray("TimeLimit=20\r\nGlobalTimeLimit=5\r\n") << QStringList{};
        // HideQstTime and HideTotalTime hide the gauges even when limits are set.
        QTest::newRow("time indicators hidden")
            << QByteArray(
                   "TimeLimit=20\r\nGlobalTimeLimit=5\r\nHideQstTime=1\r\nHideTotalTime=1\r\n")
            << QStringList{QStringLiteral("GlobalTimeGauge"), QStringLiteral("TimeGauge")};
        // The remaining Hide options hide the mark, number, date and time panels.
        QTest::newRow("the others hidden")
            << QByteArray("TimeLimit=20\r\nGlobalTimeLimit=5\r\nHideMark=1\r\nHideQstNum=1\r\n"
                          "HideDate=1\r\nHideTime=1\r\n")
            << QStringList{QStringLiteral("Panel6"), QStringLiteral("PnlQstNum"),
                           QStringLiteral("PnlDate"), QStringLiteral("PnlTime")};
    }

    void hiddenIndicators()
    {
        QFETCH(QByteArray, options);
        QFETCH(QStringList, hidden);
        Work work(Setup().withOptions(options));
        work.show();
        for (const char* name :
             {"GlobalTimeGauge", "TimeGauge", "Panel6", "PnlQstNum", "PnlDate", "PnlTime"}) {
            const QString key = QLatin1String(name);
            // Each named indicator must be visible exactly when it is not in the hidden list.
            QVERIFY2(work.child(name)->isVisible() != hidden.contains(key), name);
        }
        // A hidden countdown's frame stays.
        QVERIFY(work.child("TimePanel")->isVisible());
        QVERIFY(work.child("GlobalTimePanel")->isVisible());
    }

    // A locale's longer time or date widens its panel rather than being cut.
    void panelsWidenForLongerTexts()
    {
        Foundation::Locale locale = Foundation::Locale::current();
        // The current locale is kept so it can be put back at the end.
        const Foundation::Locale saved = locale;
        locale.longTimeFormat = QStringLiteral("hh:nn:ss am/pm");
        locale.shortDateFormat = QStringLiteral("dddd, d mmmm yyyy");
        Foundation::Locale::setCurrent(locale);
        Work work;
        work.show();
        // A tick refreshes the clock, so the panels show texts in the new formats.
        work.tick();
        for (const char* name : {"PnlTime", "PnlDate"}) {
            auto* panel = work.child<QLabel>(name);
            QTRY_VERIFY2(panel->contentsRect().width() >=
                             panel->fontMetrics().horizontalAdvance(panel->text()),
                         name);
        }
        Foundation::Locale::setCurrent(saved);
    }

    void keyboardAnswering()
    {
        Work work;
        work.show();
        const QList<AnswerRow*> rows = work.rows();
        // The first row takes the focus when the question comes up.
        QTRY_COMPARE(QApplication::focusWidget(), rows[0]);
        // The question text hands the focus on to the answers.
        rows[2]->setFocus();
        // Clicking the question text passes the focus to the first row, even from another row.
        QTest::mouseClick(work.child<QPlainTextEdit>("QstMemo")->viewport(), Qt::LeftButton);
        QTRY_COMPARE(QApplication::focusWidget(), rows[0]);

        // Digit keys toggle the row with that number: 2 and 3 on, 3 off again, 9 ignored with
        // three rows; Space toggles the focused first row.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_2);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_3);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_3);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_9); // no such row
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        QCOMPARE(work.selected(), (QStringList{QStringLiteral("Четыре"), QStringLiteral("Пять")}));
        // A digit with Ctrl changes nothing.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_1, Qt::ControlModifier);
        QCOMPARE(work.selected().size(), 2);

        // Tab: row by row, then Next once it is offered, then the first row
        // again.
        work.ticks(3);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), rows[1]);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        QCOMPARE(work.selected(), QStringList{QStringLiteral("Четыре")});
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), work.next());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), rows[0]);

        // Enter presses Next only while it is offered.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QVERIFY(work.session().Checked());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QVERIFY(work.session().Checked());
        QCOMPARE(work.session().QuestionNo(), 1);
        // Only "Четыре", the right answer, was chosen, giving 1 point.
        QCOMPARE(work.session().Points(), 1.0);
        work.ticks(3);
        // The keypad Enter also presses Next, and the new question's first row takes the focus.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Enter, Qt::KeypadModifier);
        QCOMPARE(work.session().QuestionNo(), 2);
        QTRY_COMPARE(QApplication::focusWidget(), work.rows().at(0));
    }

    void accessibility()
    {
        Work work(Setup().withOptions("TimeLimit=20\r\nGlobalTimeLimit=5\r\n"));
        work.show();
        QCOMPARE(
            accessibleNames(&work.form, QAccessible::CheckBox),
            (QStringList{QStringLiteral("Четыре"), QStringLiteral("Пять"), QStringLiteral("Три")}));
        // Three progress bars: the mark and, with both limits set, the two countdowns.
        QCOMPARE(accessibleNames(&work.form, QAccessible::ProgressBar),
                 (QStringList{QStringLiteral("Оценка, полученная при ответе"),
                              QStringLiteral("Время, отведённой для ответа на вопрос"),
                              QStringLiteral("Время, отведённое на всю работу")}));

        const QList<AnswerRow*> rows = work.rows();
        QAccessibleInterface* first = accessible(rows[0]);
        // The row is presented as one checkable element with no children.
        QCOMPARE(first->childCount(), 0);
        QVERIFY(first->state().checkable);
        QVERIFY(!first->state().checked);
        // The toggle action selects the row as a click would.
        first->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
        QVERIFY(first->state().checked);
        QVERIFY(rows[0]->isSelected());
        QCOMPARE(first->text(QAccessible::Description), QString());

        work.pressNext();
        // After the review the chosen right answer describes itself with SolOk's tool tip; a wrong
        // unchosen row has no description.
        QCOMPARE(first->text(QAccessible::Description), work.child("SolOk")->toolTip());
        QCOMPARE(accessible(rows[1])->text(QAccessible::Description), QString());
        QAccessibleInterface* mark = accessible(work.child("GaugeMark"));
        QCOMPARE(mark->text(QAccessible::Name),
                 QStringLiteral("Набрано баллов:     1 из 3\nВаша оценка:  1") +
                     Foundation::Locale::current().decimalSeparator + u'7');
        QCOMPARE(mark->text(QAccessible::Value), QStringLiteral("100%"));

        QAccessibleInterface* time = accessible(work.child("TimeGauge"));
        QCOMPARE(time->valueInterface()->maximumValue().toInt(), 20);
        // 17 of 20 seconds after the three ticks pressNext spent, which is 85%.
        QCOMPARE(time->valueInterface()->currentValue().toInt(), 17); // three ticks to Next
        QCOMPARE(time->text(QAccessible::Value), QStringLiteral("85%"));
    }

    // The English file as shipped translates the window; what the window
    // decides itself (caption by mode, indicators hidden by the options, a
    // withdrawn Next) no language file changes.
    void languageFileTranslatesButDecidesNothing()
    {
        QFile shipped(QStringLiteral(KV2_BINARY_DIR "/share/kvilant2/Kvilant2.ENU"));
        QVERIFY(shipped.open(QIODevice::ReadOnly));
        // Keys are added to the shipped file's [FrmMain] section that try to set the caption, show
        // the countdown and the note, and enable Next.
        const QByteArray english = shipped.readAll().replace(
            "[FrmMain]\n", "[FrmMain]\nCaption=Hello\nTimeGauge.Visible=True\n"
                           "NextQst.Enabled=True\nRightAnswersMsg.Visible=True\n");
        Work work(Setup().withFile("Kvilant2.lng", english));
        work.show();
        QCOMPARE(work.next()->text(), QStringLiteral("Next question"));
        // The caption follows the mode, training by default, and not the file's "Hello".
        QCOMPARE(work.form.windowTitle(), QStringLiteral("Kvilant II - Training"));
        QCOMPARE(work.child<QLabel>("PnlQstNum")->text(), QStringLiteral("No. 1 of 3"));
        QVERIFY(!work.child("TimeGauge")->isVisible());
        QVERIFY(!work.next()->isEnabled());
        QVERIFY(!work.child("RightAnswersMsg")->isVisible());
        // Without time limits only the mark gauge remains.
        QCOMPARE(accessibleNames(&work.form, QAccessible::ProgressBar),
                 QStringList{QStringLiteral("Mark for your answers")});

        work.pressNext();
        QCOMPARE(work.child<QLabel>("RightAnswersMsg")->text(),
                 QStringLiteral("  The right answers are marked with the signs "));
        QCOMPARE(work.rows().at(0)->signDescription(),
                 QStringLiteral("A right answer that was not chosen"));
        // The faces follow the translated note.
        QLabel* note = work.child<QLabel>("RightAnswersMsg");
        // The review faces start right after the translated note's text, so their place follows
        // its width.
        QCOMPARE(work.child("SolNo")->x(), note->fontMetrics().horizontalAdvance(note->text()));
    }

    // A sample topic with pictures from its first question to the summary.
    // With KV2_SCREENSHOTS set to a folder (and a real display), the screen
    // is saved there as question.png, review.png and summary.png.
    void sampleTopicToTheSummary()
    {
        const QString samples = QStringLiteral(KV2_TEST_DATA "/../../samples/");
        const QString shots = qEnvironmentVariable("KV2_SCREENSHOTS");
        // Without a folder in KV2_SCREENSHOTS nothing is grabbed and no time is spent waiting.
        const auto grab = [&](const char* name) {
            if (shots.isEmpty())
                return;
            QTest::qWait(300);
            // Window 0 stands for the whole screen.
            const QPixmap screen = QGuiApplication::primaryScreen()->grabWindow(0);
            QVERIFY(screen.save(shots + u'/' + QLatin1String(name)));
        };
        Setup setup;
        setup.withTopic(TestUtil::readAll(samples + QStringLiteral("FIGURY.QST")), "FIGURY.QST")
            .withOptions("Mode=1\r\nQstLimit=3\r\nTimeLimit=60\r\nGlobalTimeLimit=10\r\n")
            .onScreen(QGuiApplication::primaryScreen()->size())
            .withFile("WHOISWHO.INI", TestUtil::readAll(samples + QStringLiteral("WHOISWHO.INI")));
        // The pictures go into a "pics" folder beside the topic, where its "@" lines name them.
        for (const char* picture : {"shapes.bmp", "triangle.jpg", "right_triangle.wmf"})
            setup.withFile(
                QByteArray("pics/") + picture,
                TestUtil::readAll(samples + QStringLiteral("pics/") + QLatin1String(picture)));
        Work work(setup);
        work.show();
        // Seven ticks before the first screenshot, so the countdowns have moved.
        work.ticks(7);
        QVERIFY(work.child("ScrBoxImage")->isVisible());
        QVERIFY(!work.child<QLabel>("QstImage")->pixmap().isNull());
        grab("question.png");

        QTest::keyClick(&work.form, Qt::Key_1);
        QTest::keyClick(&work.form, Qt::Key_3);
        work.pressNext();
        grab("review.png");

        work.pressNext();
        QTest::keyClick(&work.form, Qt::Key_1);
        work.pressNext();
        work.pressNext();
        QTest::keyClick(&work.form, Qt::Key_1);
        work.pressNext();
        QString caption, summary;
        // Set up before the last Next, which opens the summary; the screenshot is taken while it
        // shows.
        confirmSummary(&caption, &summary, [&] { grab("summary.png"); });
        work.pressNext();
        QTRY_VERIFY(!work.form.isVisible());
        QVERIFY2(summary.contains(QStringLiteral("Геометрические фигуры (с рисунками)")),
                 qPrintable(summary));
        QCOMPARE(work.session().Points(),
                 2.25); // a half of the right shapes and a wrong one, then two right
    }

    void liveReportsAndTheServersMessages()
    {
        // These settings point the window and the in-process server at the same loopback ports and
        // name this computer TESTPC.
        qputenv("KVILANT_PORT_BASE", "9410");
        qputenv("KVILANT_BROADCAST", "127.255.255.255");
        qputenv("KVILANT_COMPUTER_NAME", "TESTPC");
        qputenv("KVILANT_HOSTS", "TESTPC=127.0.0.1");
        Statistics::registerStatisticsClasses();
        Statistics::TScorehaller server;
        Work work(Setup().reportingLive());
        work.show();
        // The server sees one session once the window starts reporting.
        QTRY_COMPARE(server.Sessions().size(), size_t(1));

        QString caption, text;
        bool tickingMeanwhile = true;
        // Records the message box and whether the timer still runs, then answers Yes.
        whenModal([&](QWidget* box) {
            caption = box->windowTitle();
            text = box->findChild<QLabel*>(QStringLiteral("LblConfirm"))->text();
            tickingMeanwhile = work.timer()->isActive();
            QTest::mouseClick(box->findChild<QPushButton*>(QStringLiteral("BtnYes")),
                              Qt::LeftButton);
        });
        auto message = std::make_unique<Statistics::TSMTextMessage>();
        message->MessageText = QStringLiteral("Осталось пять минут");
        // The message goes to the client slot of TESTPC, where the window listens.
        server.Send(Statistics::MakeSlotPath(QStringLiteral("TESTPC"), Statistics::ClientSubName),
                    std::move(message));
        QTRY_COMPARE(text, QStringLiteral("Осталось пять минут"));
        // The box's caption names the slot path of the sending server.
        QCOMPARE(caption, QStringLiteral("Сообщение от \\\\TESTPC\\mailslot\\kv2stat\\srvr"));
        // The timer stops while the message is shown and resumes once the window is active again.
        QVERIFY(!tickingMeanwhile);
        QVERIFY(QTest::qWaitForWindowActive(&work.form));
        QTRY_VERIFY(work.timer()->isActive());
    }
};

// Creates the application object and runs the private slots in order.
QTEST_MAIN(TestWindowTest)
#include "TestWindowTest.moc"
