// The item analysis view over a small lesson of fractions, its reports made
// by the station's own report builder: the questions and their variant
// bars, the live refresh, the scope choice, the outputs, the count of
// unreadable reports, plain text, and the English language file.
//
// With KV2_SCREENSHOTS set to a folder (and a real display), the filled
// view is saved there as analysis-view.png.
#include "AnswerFixture.h"
#include "TestUtil.h"
#include "spreadsheet/WorkbookReadBack.h"
#include "windows/WindowTestUtil.h"

#include <foundation/LineEnds.h>
#include <server/analysis/AnalysisModel.h>
#include <server/analysis/AnalysisTable.h>
#include <server/analysis/ItemAnalysis.h>
#include <server/windows/AnalysisView.h>
#include <server/windows/VariantBars.h>
#include <station/engine/TestSession.h>
#include <station/engine/WorkTexts.h>
#include <widgets/OpenVerb.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>

using Server::AnalysisModel;
using Server::AnalysisView;
using Server::ItemAnalysis;
using Server::VariantBars;
using TestUtil::u8;
using WindowTest::ProgramFolder;

namespace {

const QString Topics = u8("Дроби");

struct Question
{
    QString text;
    QList<std::pair<QString, bool>> variants;
};

const QList<Question> Lesson = {
    {u8("Сколько будет 1/2 + 1/3?"),
     {{u8("5/6"), true}, {u8("2/5"), false}, {u8("1/6"), false}, {u8("2/6"), false}}},
    {u8("Какая из дробей больше: 3/4 или 2/3?"),
     {{u8("3/4"), true}, {u8("2/3"), false}, {u8("Они равны"), false}}},
    {u8("Отметьте все дроби, которые равны одной второй. Верных ответов может быть "
        "несколько, неверно отмеченный снижает балл"),
     {{u8("2/4"), true}, {u8("3/6"), true}, {u8("4/6"), false}, {u8("5/8"), false}}},
    {u8("Сократите дробь 6/8"), {{u8("3/4"), true}, {u8("6/8"), false}, {u8("2/3"), false}}},
};

// The variants each of eight pupils chose, by question: half the class
// added the numerators and denominators in the first question.
const QList<QList<QList<int>>> Choices = {
    {{0}, {1}, {0}, {1}, {1}, {0}, {1}, {2}},
    {{0}, {0}, {1}, {0}, {0}, {0}, {2}, {0}},
    {{0, 1}, {0}, {0, 1}, {0, 2}, {0, 1}, {1}, {0, 1}, {0, 1, 3}},
    {{0}, {0}, {0}, {0}, {1}, {0}, {0}, {0}},
};

// The report a station sends for question Q answered with CHOSEN.
QString report(const Question& q, const QList<int>& chosen, int questionNo)
{
    Station::CheckedAnswer checked;
    checked.QuestionNo = questionNo;
    checked.QuestionText = q.text;
    for (int i = 0; i < int(q.variants.size()); ++i) {
        Station::CurrentAnswer variant;
        variant.Text = q.variants[i].first;
        variant.Flag = q.variants[i].second ? -1 : 0;
        variant.Selected = chosen.contains(i);
        checked.Answers.append(variant);
    }
    checked.QuestionPoints = Station::answerPoints(checked.Answers);
    return Station::WorkTexts::details(checked, AnswerFixture::withSeparator(QStringLiteral(",")));
}

// Feeds work W of the lesson as session W.
void feedWork(ItemAnalysis& analysis, int w)
{
    analysis.openSession(w, Topics);
    for (int q = 0; q < int(Lesson.size()); ++q)
        QVERIFY(analysis.addReport(w, report(Lesson[q], Choices[q][w], q + 1)));
}

void feedLesson(ItemAnalysis& analysis)
{
    for (int w = 0; w < 8; ++w)
        feedWork(analysis, w);
}

// A view of the lesson, shown at a usual size, under a locale with a
// decimal comma (the test's ProgramFolder restores the locale).
struct Fixture
{
    explicit Fixture(bool fed = true)
    {
        Foundation::Locale locale = Foundation::Locale::current();
        locale.decimalSeparator = QStringLiteral(",");
        Foundation::Locale::setCurrent(locale);
        if (fed)
            feedLesson(analysis);
        view = std::make_unique<AnalysisView>(analysis);
        view->resize(760, 560);
        view->show();
    }

    template <typename T = QWidget> T* child(const char* name) const
    {
        T* found = view->findChild<T*>(QLatin1String(name));
        if (!found)
            qFatal("no child %s", name);
        return found;
    }
    QTableView* table() const { return child<QTableView>("LVQuestions"); }
    VariantBars* bars() const { return child<VariantBars>("PnlVariants"); }
    const AnalysisModel& model() const { return view->model(); }
    QString currentText() const
    {
        const auto* q = model().question(table()->currentIndex().row());
        return q ? q->text : QString();
    }
    QStringList questionTexts() const
    {
        QStringList texts;
        for (const auto& q : model().questions())
            texts << q.text;
        return texts;
    }

    ItemAnalysis analysis;
    std::unique_ptr<AnalysisView> view;
};

} // namespace

class AnalysisViewTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Hardest first, the hardest current at first; its text and variants
    // below, each bar as long as its share, the right ones ticked in the
    // description, and painted green where the wrong ones are red.
    void questionsAndTheirBars()
    {
        ProgramFolder program;
        Fixture f;
        QVERIFY(QTest::qWaitForWindowExposed(f.view.get()));
        QCOMPARE(f.questionTexts(),
                 (QStringList{Lesson[0].text, Lesson[2].text, Lesson[1].text, Lesson[3].text}));
        QCOMPARE(f.currentText(), Lesson[0].text);
        QCOMPARE(f.child<QLabel>("LblQuestion")->text(), Lesson[0].text);
        QCOMPARE(f.child<QLabel>("LblTopics")->text(), Topics);

        VariantBars* bars = f.bars();
        // Variants in the order of their texts: 1/6 2/5 2/6 5/6.
        QCOMPARE(bars->variants().size(), 4);
        const QList<std::pair<QString, double>> shares = {
            {u8("1/6"), 12.5}, {u8("2/5"), 50}, {u8("2/6"), 0}, {u8("5/6"), 37.5}};
        for (int row = 0; row < int(shares.size()); ++row) {
            QCOMPARE(bars->variants()[row].text, shares[row].first);
            const QRect track = bars->trackRect(row);
            QVERIFY(track.width() > 100);
            QCOMPARE(bars->barRect(row).width(), qRound(track.width() * shares[row].second / 100));
        }
        QCOMPARE(bars->describe(1), u8("2/5 — неверный, 50,0\u00a0%"));
        QCOMPARE(bars->describe(3), u8("5/6 — верный, 37,5\u00a0%"));
        QCOMPARE(bars->accessibleName(), u8("Варианты ответов"));
        QCOMPARE(bars->accessibleDescription().split(u'\n').size(), 4);
        QCOMPARE(bars->focusPolicy(), Qt::StrongFocus);

        const QImage image = bars->grab().toImage();
        const auto colourAt = [&](int row) {
            return image.pixelColor(bars->barRect(row).center() * image.devicePixelRatio());
        };
        QCOMPARE(colourAt(1), VariantBars::wrongColor());
        QCOMPARE(colourAt(3), VariantBars::rightColor());

        // Another question picked: its variants.
        f.table()->setCurrentIndex(f.model().index(3, 0));
        QCOMPARE(f.child<QLabel>("LblQuestion")->text(), Lesson[3].text);
        QCOMPARE(bars->variants().size(), 3);
        QCOMPARE(bars->variants()[0].text, u8("2/3"));

        const QString shots = qEnvironmentVariable("KV2_SCREENSHOTS");
        if (!shots.isEmpty()) {
            f.table()->setCurrentIndex(f.model().index(0, 0));
            QTest::qWait(200);
            QVERIFY(f.view->grab().save(shots + QStringLiteral("/analysis-view.png")));
        }
    }

    // Reports arriving one by one repaint the table once, after the delay,
    // and the question the teacher picked stays current as it moves.
    void liveRefreshIsCoalesced()
    {
        ProgramFolder program;
        Fixture f;
        f.table()->setCurrentIndex(f.model().index(3, 2));
        QCOMPARE(f.currentText(), Lesson[3].text);
        QSignalSpy refreshed(&f.model(), &QAbstractItemModel::dataChanged);

        // Five more pupils who all fail question 4 only make it the hardest.
        for (int w = 8; w < 13; ++w) {
            f.analysis.openSession(w, Topics);
            for (int q = 0; q < int(Lesson.size()); ++q) {
                QVERIFY(f.analysis.addReport(w, report(Lesson[q], {q == 3 ? 1 : 0}, q + 1)));
                f.view->scheduleRefresh();
            }
        }
        QCOMPARE(f.model().questions()[0].answered, 8);
        QTRY_COMPARE(refreshed.size(), 1);
        QTest::qWait(2 * AnalysisView::RefreshDelayMs);
        QCOMPARE(refreshed.size(), 1);
        QCOMPARE(f.model().questions()[0].answered, 13);
        QCOMPARE(f.questionTexts().first(), Lesson[3].text);
        QCOMPARE(f.currentText(), Lesson[3].text);
        QCOMPARE(f.table()->currentIndex().column(), 2);
        QCOMPARE(f.child<QLabel>("LblQuestion")->text(), Lesson[3].text);
        // The bars follow the new figures: 6/8 chosen by 6 of 13.
        QCOMPARE(f.bars()->variants()[2].text, u8("6/8"));
        QCOMPARE(f.bars()->variants()[2].chosen, 6);
    }

    void scopeChoiceEmits()
    {
        ProgramFolder program;
        Fixture f;
        QSignalSpy scope(f.view.get(), &AnalysisView::scopeChanged);
        QVERIFY(f.child<QRadioButton>("RBScopeAll")->isChecked());
        QCOMPARE(f.child<QRadioButton>("RBScopeAll")->text(), u8("Все работы"));
        QCOMPARE(f.child<QRadioButton>("RBScopeSelected")->text(), u8("Выделенные работы"));
        QTest::mouseClick(f.child<QRadioButton>("RBScopeSelected"), Qt::LeftButton);
        QTest::mouseClick(f.child<QRadioButton>("RBScopeSelected"), Qt::LeftButton);
        QTest::mouseClick(f.child<QRadioButton>("RBScopeAll"), Qt::LeftButton);
        QCOMPARE(scope.size(), 2);
        QCOMPARE(scope[0][0].toBool(), true);
        QCOMPARE(scope[1][0].toBool(), false);
        // Chosen by the caller: no signal.
        f.view->setSelectedOnly(true);
        QVERIFY(f.view->selectedOnly());
        QCOMPARE(scope.size(), 2);

        // The caller's answer: the analysis of works 0 and 1 only.
        f.analysis.setScope(QSet<qsizetype>{0, 1});
        f.view->refresh();
        QCOMPARE(f.model().questions()[0].answered, 2);
    }

    // The clipboard gets analysisTable as analysisText, with LF line ends
    // as the statistics output puts them; a refresh still pending is made
    // first, so what just arrived goes out too.
    void copyPutsTheAnalysisOnTheClipboard()
    {
        ProgramFolder program;
        Fixture f(false);
        QVERIFY(!f.child<QPushButton>("BtnCopy")->isEnabled());
        feedLesson(f.analysis);
        f.view->scheduleRefresh();
        QGuiApplication::clipboard()->clear();
        f.view->copyToClipboard();
        const QString expected =
            Foundation::toLf(Server::analysisText(Server::analysisTable(f.analysis.questions())));
        QCOMPARE(QGuiApplication::clipboard()->text(), expected);
        QVERIFY(expected.startsWith(u8("Тема\tВопрос\tОтветов\t")));
        QVERIFY(expected.contains(u8("\t\t\t\t\t\t2/5\t\t50\n")));
        QVERIFY(f.child<QPushButton>("BtnCopy")->isEnabled());
        QGuiApplication::clipboard()->clear();
        QTest::mouseClick(f.child<QPushButton>("BtnCopy"), Qt::LeftButton);
        QCOMPARE(QGuiApplication::clipboard()->text(), expected);
    }

    // The workbook is analysisTable written by the one converter, in a
    // fresh folder under the temporary folder, opened with the open verb.
    void workbookOpensThroughTheOpenVerb()
    {
        ProgramFolder program;
        QTemporaryDir temp;
        const TestUtil::ScopedEnv tmpdir("TMPDIR", QFile::encodeName(temp.path()));
        QStringList opened;
        Widgets::setOpenVerb([&opened](const QString& path) { opened << path; });
        Fixture f;
        QTest::mouseClick(f.child<QPushButton>("BtnWorkbook"), Qt::LeftButton);
        Widgets::setOpenVerb({});
        QCOMPARE(opened.size(), 1);
        QVERIFY2(opened[0].startsWith(temp.path()) &&
                     opened[0].endsWith(QStringLiteral("/KV2_ANAL.xlsx")),
                 qPrintable(opened[0]));
        if (!ReadBack::openpyxlAvailable())
            QSKIP("python3-openpyxl is not installed");
        const ReadBack::Workbook book = ReadBack::read(opened[0]);
        QVERIFY2(book.failure.isEmpty(), qPrintable(book.failure));
        const Spreadsheet::Table table = Server::analysisTable(f.analysis.questions());
        QCOMPARE(book.rowCount(), table.rows.size() + 1);
        QCOMPARE(book.text(0, 1), u8("Вопрос"));
        QCOMPARE(book.text(1, 1), Lesson[0].text);
        QCOMPARE(book.value(1, 3).toDouble(), 37.5);
        QCOMPARE(book.text(3, 6), u8("2/5"));
    }

    void unreadableReportsAreCounted()
    {
        ProgramFolder program;
        Fixture f;
        QLabel* label = f.child<QLabel>("LblUnreadable");
        QVERIFY(!label->isVisible());
        QVERIFY(!f.analysis.addReport(0, QStringLiteral("garbage")));
        QVERIFY(!f.analysis.addReport(1, QStringLiteral("\r\n\r\nВопрос № x")));
        f.view->refresh();
        QVERIFY(label->isVisible());
        QCOMPARE(label->text(), u8("Нечитаемых отчётов: 2"));
        QCOMPARE(label->textFormat(), Qt::PlainText);
    }

    // Texts from the stations that look like HTML stay text: in the
    // question's labels, the bars and the topics' tooltip alike.
    void stationTextsArePlain()
    {
        ProgramFolder program;
        WindowTest::HostileTexts hostile;
        Fixture f(false);
        f.analysis.openSession(0, hostile.image());
        QVERIFY(f.analysis.addReport(
            0,
            report({hostile.image(), {{hostile.bold(), true}, {hostile.image(), false}}}, {1}, 1)));
        f.view->refresh();
        QVERIFY(QTest::qWaitForWindowExposed(f.view.get()));
        QCOMPARE(f.child<QLabel>("LblQuestion")->text(), hostile.image());
        QCOMPARE(f.child<QLabel>("LblQuestion")->textFormat(), Qt::PlainText);
        QCOMPARE(f.child<QLabel>("LblTopics")->textFormat(), Qt::PlainText);
        QWidget* viewport = f.table()->viewport();
        const QPoint at = f.table()->visualRect(f.model().index(0, 0)).center();
        QHelpEvent tip(QEvent::ToolTip, at, viewport->mapToGlobal(at));
        QCoreApplication::sendEvent(viewport, &tip);
        const QPoint bar = f.bars()->barRect(1).center();
        QHelpEvent barTip(QEvent::ToolTip, bar, f.bars()->mapToGlobal(bar));
        QCoreApplication::sendEvent(f.bars(), &barTip);
        f.view->grab();
        QTest::qWait(100);
        QVERIFY(!hostile.opened());
    }

    // The English file as built: every key of the view's section names one
    // of its components, and the captions, the headers of the table and of
    // the outputs, and the help speak English.
    void englishLanguageFile()
    {
        ProgramFolder program;
        QFile shipped(QStringLiteral(KV2_BINARY_DIR "/share/kvilant2/Scorehall.ENU"));
        QVERIFY(shipped.open(QIODevice::ReadOnly));
        const QByteArray english = shipped.readAll();
        program.write(QStringLiteral("Kvilant2.lng"), QString::fromUtf8(english));
        Fixture f;

        const QString text = QString::fromUtf8(english);
        const qsizetype from = text.indexOf(QStringLiteral("[AnalysisView]\n"));
        QVERIFY(from >= 0);
        const QString section = text.mid(from).section(QStringLiteral("\n["), 0, 0);
        for (const QString& line : section.split(u'\n').mid(1)) {
            const QString key = line.section(u'=', 0, 0);
            if (key.contains(u'.'))
                QVERIFY2(f.view->findChild<QObject*>(key.section(u'.', 0, 0)), qPrintable(key));
        }

        QCOMPARE(f.child<QPushButton>("BtnCopy")->text(), QStringLiteral("Copy"));
        QCOMPARE(f.child<QRadioButton>("RBScopeSelected")->text(),
                 QStringLiteral("Selected works"));
        QCOMPARE(f.model().headerData(AnalysisModel::FacilityColumn, Qt::Horizontal).toString(),
                 QStringLiteral("Facility, %"));
        QVERIFY(f.child<QWidget>("BtnHelp")->toolTip().contains(
            QStringLiteral("differ only in their picture count as one question")));
        QVERIFY(f.view->whatsThis().contains(QStringLiteral("Discrimination")));
        QCOMPARE(f.bars()->describe(1), QStringLiteral("2/5 — wrong, 50,0\u00a0%"));
        f.view->copyToClipboard();
        QVERIFY(QGuiApplication::clipboard()->text().startsWith(
            QStringLiteral("Topic\tQuestion\tAnswers\tFacility, %\t")));
    }
};

QTEST_MAIN(AnalysisViewTest)
#include "AnalysisViewTest.moc"
