// The printer destination of the statistics output: the page layout of the
// text channel on made-up metrics, the heading, the output without any
// printer (the printing system's socket is one where nothing listens), a
// printout made as a PDF file and read back, and the print preview.
#include "windows/WindowTestUtil.h"

#include <foundation/DateTime.h>
#include <server/windows/RecordPrinter.h>
#include <server/windows/TextPageLayout.h>

#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::Literals::StringLiterals;
using Server::TextRun;
using WindowTest::whenModal;

namespace {

// A character is 6 pixels wide and its text 10 high, so lines lie 12 apart.
const Server::TextMetrics Metrics{10, 6, [](QStringView text) { return 6 * int(text.size()); }};

// Each run as "page:x,y text", for readable comparisons.
QStringList describe(const QList<TextRun>& runs)
{
    QStringList lines;
    for (const TextRun& run : runs)
        lines << QStringLiteral("%1:%2,%3 %4").arg(run.page).arg(run.x).arg(run.y).arg(run.text);
    return lines;
}

// The record text of one work, as the output dialog makes it.
QString recordText()
{
    return QStringLiteral("                 ФИО: Иванов Пётр\r\n"
                          "      Название теста: Алгебра\tвариант 1\r\n"
                          "Ср.время на 1 вопрос: 00:00:12\r\n"
                          "\r\n");
}

} // namespace

class RecordPrinterTest : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;

private Q_SLOTS:
    void initTestCase()
    {
        // No printer: the printing system is asked at a socket where nothing
        // listens, whatever the computer has.
        QVERIFY(m_dir.isValid());
        qputenv("CUPS_SERVER", m_dir.filePath(QStringLiteral("cups.sock")).toUtf8());
    }

    void layOutText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QSize>("page");
        QTest::addColumn<QStringList>("runs");

        const QSize page(60, 200);
        QTest::newRow("lines lie text height plus 2 apart")
            << QStringLiteral("ab\r\ncd\ne") << page
            << QStringList{u"0:0,0 ab"_s, u"0:0,12 cd"_s, u"0:0,24 e"_s};
        QTest::newRow("an empty line takes its room, the last line end none")
            << QStringLiteral("a\r\n\r\nb\r\n") << page << QStringList{u"0:0,0 a"_s, u"0:0,24 b"_s};
        QTest::newRow("a wide line breaks after the last character that fits")
            << QStringLiteral("0123456789ABCDEFGHIJKL") << QSize(65, 200)
            << QStringList{u"0:0,0 0123456789"_s, u"0:0,12 ABCDEFGHIJ"_s, u"0:0,24 KL"_s};
        QTest::newRow("a letter with a combining mark stays whole")
            << QStringLiteral("abcdefghiи\u0306") << page
            << QStringList{u"0:0,0 abcdefghi"_s, QStringLiteral("0:0,12 и\u0306")};
        QTest::newRow("a page narrower than a character takes one a line")
            << QStringLiteral("abc") << QSize(4, 200)
            << QStringList{u"0:0,0 a"_s, u"0:0,12 b"_s, u"0:0,24 c"_s};

        // Tab stops every 8 * 6 = 48 pixels.
        const QSize wide(200, 200);
        QTest::newRow("a tab goes to the next stop")
            << QStringLiteral("ab\tc\td") << wide
            << QStringList{u"0:0,0 ab"_s, u"0:48,0 c"_s, u"0:96,0 d"_s};
        QTest::newRow("a tab on a stop goes to the next one")
            << QStringLiteral("abcdefgh\tc") << wide
            << QStringList{u"0:0,0 abcdefgh"_s, u"0:96,0 c"_s};
        QTest::newRow("tabs at the start of a line")
            << QStringLiteral("\t\tc") << wide << QStringList{u"0:96,0 c"_s};
        QTest::newRow("text after a tab past the edge goes on on the next line")
            << QStringLiteral("abcdefgh\tc") << QSize(60, 200)
            << QStringList{u"0:0,0 abcdefgh"_s, u"0:0,12 c"_s};
        QTest::newRow("a wide piece after a tab breaks at the edge")
            << QStringLiteral("a\tbcdefgh") << QSize(60, 200)
            << QStringList{u"0:0,0 a"_s, u"0:48,0 bc"_s, u"0:0,12 defgh"_s};

        // A new page when the next line would lie lower than the height less
        // two text heights: at most 72 on a page 92 high, 60 on one 91 high.
        const QString eight = QStringLiteral("1\n2\n3\n4\n5\n6\n7\n8");
        QTest::newRow("a line two text heights above the bottom stays")
            << eight << QSize(60, 92)
            << QStringList{u"0:0,0 1"_s,  u"0:0,12 2"_s, u"0:0,24 3"_s, u"0:0,36 4"_s,
                           u"0:0,48 5"_s, u"0:0,60 6"_s, u"0:0,72 7"_s, u"1:0,0 8"_s};
        QTest::newRow("a line closer to the bottom goes to the next page")
            << eight << QSize(60, 91)
            << QStringList{u"0:0,0 1"_s,  u"0:0,12 2"_s, u"0:0,24 3"_s, u"0:0,36 4"_s,
                           u"0:0,48 5"_s, u"0:0,60 6"_s, u"1:0,0 7"_s,  u"1:0,12 8"_s};
        QTest::newRow("a broken line goes on on the next page")
            << QStringLiteral("1\n2\n0123456789ABC") << QSize(60, 43)
            << QStringList{u"0:0,0 1"_s, u"0:0,12 2"_s, u"1:0,0 0123456789"_s, u"1:0,12 ABC"_s};
    }

    void layOutText()
    {
        QFETCH(QString, text);
        QFETCH(QSize, page);
        QFETCH(QStringList, runs);
        QCOMPARE(describe(Server::layOutText(text, Metrics, page)), runs);
    }

    void headingHasTheShortDateAndLongTime()
    {
        Foundation::Locale locale;
        locale.dateSeparator = QStringLiteral(".");
        locale.shortDateFormat = QStringLiteral("dd/mm/yyyy");
        locale.longTimeFormat = QStringLiteral("h:nn:ss");
        const double when =
            Foundation::DateTime::fromQDateTime(QDateTime(QDate(2024, 3, 5), QTime(9, 7, 2)));
        QCOMPARE(Server::printHeading(when, locale),
                 QStringLiteral("Напечатано из Сервера Статистики 05.03.2024 9:07:02"));
    }

    void withoutPrintersNothingPrints()
    {
        QCOMPARE(Server::printerNames(), QStringList());
        QCOMPARE(Server::defaultPrinterName(), QString());
        QVERIFY(!Server::printRecords(QStringLiteral("TEST"), recordText()));
        QVERIFY(!Server::printRecords(QString(), recordText()));
    }

    // What paintRecords draws, read back from a PDF: the heading, then the
    // lines in order, Cyrillic and leading blanks intact, a tab as blanks to
    // its stop, and a long text over several pages.
    void paintedTextReadsBack()
    {
        const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
        if (pdftotext.isEmpty())
            QSKIP("pdftotext is missing");
        QString text = recordText();
        for (int i = 1; i <= 120; ++i)
            text += QStringLiteral("Строка %1\r\n").arg(i);

        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        const QString pdf = m_dir.filePath(QStringLiteral("records.pdf"));
        printer.setOutputFileName(pdf);
        const QString heading =
            QStringLiteral("Напечатано из Сервера Статистики 05.03.2024 9:07:02");
        QVERIFY(Server::paintRecords(printer, heading, text));

        QProcess reader;
        reader.start(pdftotext, {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        QVERIFY(reader.waitForFinished(20000));
        QCOMPARE(reader.exitCode(), 0);
        const QString output = QString::fromUtf8(reader.readAllStandardOutput());
        QVERIFY2(output.count(u'\f') > 1, "the text should fill more than one page");

        QStringList lines = output.split(u'\n');
        for (QString& line : lines)
            line.remove(u'\f');
        lines.removeAll(QString());
        QCOMPARE(lines.mid(0, 4), (QStringList{heading, u"                 ФИО: Иванов Пётр"_s,
                                               u"      Название теста: Алгебра   вариант 1"_s,
                                               u"Ср.время на 1 вопрос: 00:00:12"_s}));
        QCOMPARE(lines.size(), 4 + 120);
        QCOMPARE(lines.last(), u"Строка 120"_s);
    }

    void previewShowsThePagesAndCloses_data()
    {
        QTest::addColumn<int>("extraLines");
        QTest::addColumn<bool>("severalPages");
        QTest::newRow("one record") << 0 << false;
        QTest::newRow("a long text") << 300 << true;
    }

    void previewShowsThePagesAndCloses()
    {
        QFETCH(int, extraLines);
        QFETCH(bool, severalPages);
        QString text = recordText();
        for (int i = 0; i < extraLines; ++i)
            text += QStringLiteral("Строка\r\n");

        int pages = -1;
        QWidget parent;
        whenModal([&pages](QWidget* modal) {
            auto* dialog = qobject_cast<QPrintPreviewDialog*>(modal);
            if (auto* view = dialog ? dialog->findChild<QPrintPreviewWidget*>() : nullptr)
                pages = view->pageCount();
            modal->close();
        });
        Server::previewRecords(&parent, QStringLiteral("TEST"), text);
        QVERIFY(pages >= 1);
        QCOMPARE(pages > 1, severalPages);
    }
};

QTEST_MAIN(RecordPrinterTest)
#include "RecordPrinterTest.moc"
