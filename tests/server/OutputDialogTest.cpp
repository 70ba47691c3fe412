// The output dialog over a table made by hand: its controls, how the
// destinations are chosen, and what each destination gets.
#include "TestUtil.h"
#include "spreadsheet/WorkbookReadBack.h"
#include "windows/WindowTestUtil.h"

#include <foundation/Codec.h>
#include <server/model/SessionTableModel.h>
#include <server/windows/FrmExport.h>
#include <widgets/OpenVerb.h>

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

using Server::OutputTable;
using Server::TFrmExport;
using TestUtil::ScopedEnv;
using TestUtil::u8;
using WindowTest::ProgramFolder;
using WindowTest::whenModal;

namespace {

// Two works, the second with an answer report.
OutputTable twoWorks()
{
    OutputTable table;
    for (int column = 0; column < Server::SessionTableModel::ColumnCount; ++column)
        table.headers << Server::SessionTableModel::builtInHeader(column);
    for (const char* pupil : {"Иванов Иван", "Петров Пётр"}) {
        OutputTable::Row row;
        row.texts << u8(pupil);
        for (int column = 1; column < Server::SessionTableModel::ColumnCount; ++column)
            row.texts << QStringLiteral("c%1").arg(column);
        row.values = QList<Spreadsheet::Cell>(row.texts.begin(), row.texts.end());
        row.values[Server::SessionTableModel::PointsColumn] = 2.5;
        table.rows << row;
    }
    table.rows[1].details << u8("1. Вопрос: верно");
    return table;
}

struct Output
{
    Output() : form(twoWorks()) {}

    template <typename T> T* child(const char* name)
    {
        return form.findChild<T*>(QLatin1String(name));
    }
    QRadioButton* radio(const char* name) { return child<QRadioButton>(name); }
    QCheckBox* details() { return child<QCheckBox>("CkBoxWithDetails"); }
    QLineEdit* fileName() { return child<QLineEdit>("EdtFileName"); }
    // Clicks a destination button on its caption, as a teacher does.
    void click(const char* name)
    {
        QRadioButton* button = radio(name);
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(8, button->height() / 2));
    }
    // OK, answering the box it may show; the box's text.
    QString ok()
    {
        QString shown;
        QTimer boxes;
        boxes.setInterval(10);
        QObject::connect(&boxes, &QTimer::timeout, [&shown] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                shown = box->text();
                box->accept();
            }
        });
        boxes.start();
        QTest::mouseClick(child<QPushButton>("BtnOk"), Qt::LeftButton);
        return shown;
    }

    TFrmExport form;
};

} // namespace

class OutputDialogTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        // No printer of the machine's reaches a test.
        qputenv("CUPS_SERVER", "/nonexistent/cups.sock");
    }

    void asBuilt()
    {
        ProgramFolder program;
        Output o;
        o.form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&o.form));
        QCOMPARE(o.form.objectName(), QStringLiteral("FrmExport"));
        QCOMPARE(o.form.windowTitle(), QStringLiteral("Вывод статистики"));
        QCOMPARE(o.form.minimumSize(), o.form.maximumSize());
        QCOMPARE(o.form.destination(), int(TFrmExport::Clipboard));
        QVERIFY(o.radio("RdBtnClipboard")->isChecked());
        QCOMPARE(o.radio("RdBtnExcel")->text(), QStringLiteral("В Excel"));
        QVERIFY(!o.details()->isChecked());
        QVERIFY(o.details()->isEnabled());
        QCOMPARE(o.details()->text(), QStringLiteral("Включить детальную статистику"));
        QCOMPARE(o.child<QToolButton>("SpdBtnFileName")->text(), QStringLiteral("..."));
        QVERIFY(o.fileName()->text().isEmpty());
        QVERIFY(o.child<QPushButton>("BtnOk")->isDefault());
    }

    // Each destination button chooses its number; the spreadsheet disables
    // the answer reports and keeps their tick; typing a file name and
    // picking a printer choose their destinations too.
    void destinations()
    {
        ProgramFolder program;
        Output o;
        o.form.show();
        o.details()->setChecked(true);
        o.click("RdBtnExcel");
        QCOMPARE(o.form.destination(), int(TFrmExport::Spreadsheet));
        QVERIFY(!o.details()->isEnabled());
        QVERIFY(o.details()->isChecked());
        o.click("RdBtnPrinter");
        QCOMPARE(o.form.destination(), int(TFrmExport::Printer));
        QVERIFY(o.details()->isEnabled());
        QTest::keyClicks(o.fileName(), QStringLiteral("x"));
        QCOMPARE(o.form.destination(), int(TFrmExport::File));
        QVERIFY(o.radio("RdBtnFile")->isChecked());
        QTest::mouseClick(o.child<QComboBox>("CBoxPrinter"), Qt::LeftButton);
        QCOMPARE(o.form.destination(), int(TFrmExport::Printer));
        QVERIFY(o.radio("RdBtnPrinter")->isChecked());
        o.form.selectPrinter();
        QCOMPARE(o.form.destination(), int(TFrmExport::Printer));
    }

    // The file gets the records in code page 1251 and nothing else; with
    // the answer reports ticked, each work's follow it.
    void toFile()
    {
        ProgramFolder program;
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("out.txt"));
        TestUtil::writeAll(path, QByteArray(10000, '.')); // longer than what is written
        Output o;
        o.form.show();
        QTest::keyClicks(o.fileName(), path);
        o.details()->setChecked(true);
        QCOMPARE(o.ok(), QString());
        QCOMPARE(TestUtil::readAll(path), Foundation::Codec::toCp1251(twoWorks().recordText(true)));
        QVERIFY(TestUtil::readAll(path).startsWith(
            Foundation::Codec::toCp1251(u8("                 ФИО: Иванов Иван\r\n"))));
        QVERIFY(!o.form.isVisible());
    }

    void fileErrorIsShownAndTheDialogCloses()
    {
        ProgramFolder program;
        Output o;
        o.form.show();
        QTest::keyClicks(o.fileName(), QStringLiteral("/nonexistent/folder/out.txt"));
        QCOMPARE(o.ok(), QStringLiteral("Ошибка при выводе статистики в файл!"));
        QVERIFY(!o.form.isVisible());
    }

    // The clipboard gets the records as Unicode text with LF line ends.
    void toClipboard()
    {
        ProgramFolder program;
        Output o;
        o.form.show();
        QGuiApplication::clipboard()->clear();
        QCOMPARE(o.ok(), QString());
        QString expected = twoWorks().recordText(false);
        expected.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        QCOMPARE(QGuiApplication::clipboard()->text(), expected);
    }

    // The delimited text goes to KV2_EXPT.TXT in the temporary folder; the
    // spreadsheet program is given a workbook written beside it.
    void toSpreadsheet()
    {
        ProgramFolder program;
        QTemporaryDir temp;
        const ScopedEnv tmpdir("TMPDIR", QFile::encodeName(temp.path()));
        QStringList opened;
        Widgets::setOpenVerb([&opened](const QString& path) { opened << path; });
        Output o;
        o.form.show();
        o.click("RdBtnExcel");
        QCOMPARE(o.ok(), QString());
        Widgets::setOpenVerb({});
        QCOMPARE(TestUtil::readAll(temp.filePath(QStringLiteral("KV2_EXPT.TXT"))),
                 Foundation::Codec::toCp1251(twoWorks().delimitedText()));
        QCOMPARE(opened.size(), 1);
        QVERIFY2(opened[0].startsWith(temp.path()) &&
                     opened[0].endsWith(QStringLiteral("/KV2_EXPT.xlsx")),
                 qPrintable(opened[0]));
        if (!ReadBack::openpyxlAvailable())
            QSKIP("python3-openpyxl is not installed");
        const ReadBack::Workbook book = ReadBack::read(opened[0]);
        QVERIFY2(book.failure.isEmpty(), qPrintable(book.failure));
        QCOMPARE(book.autofilter(), QStringLiteral("A1:O3"));
        QCOMPARE(book.text(0, 0), QStringLiteral("ФИО"));
        QCOMPARE(book.text(0, 14), QStringLiteral("Тема"));
        QCOMPARE(book.text(2, 0), QStringLiteral("Петров Пётр"));
        QCOMPARE(book.kind(1, 2), QStringLiteral("number"));
        QCOMPARE(book.value(1, 2).toDouble(), 2.5);
    }

    // No printer: the printer error, and the dialog closes.
    void printWithoutPrinter()
    {
        ProgramFolder program;
        Output o;
        o.form.selectPrinter();
        o.form.show();
        QCOMPARE(o.ok(), QStringLiteral("Ошибка при выводе статистики на печать!"));
        QVERIFY(!o.form.isVisible());
    }

    // The shipped English file leaves no Russian caption behind.
    void englishFile()
    {
        ProgramFolder program(QStringLiteral("ENU"));
        QCoreApplication::setApplicationName(QStringLiteral("Scorehall"));
        Output o;
        o.form.show();
        QVERIFY(QTest::qWaitForWindowActive(&o.form));
        QCOMPARE(o.form.windowTitle(), QStringLiteral("Statistics output"));
        QStringList texts{o.child<QGroupBox>("GrpBoxParams")->title()};
        for (auto* button : o.form.findChildren<QAbstractButton*>())
            texts << button->text();
        QCOMPARE(texts.filter(QRegularExpression(QStringLiteral("\\p{Cyrillic}"))), QStringList());
        QCOMPARE(o.radio("RdBtnExcel")->text(), QStringLiteral("To a spreadsheet"));
    }

    // "..." asks for a file with its title and filters; the name chosen
    // (".txt" added) fills the field and chooses the file.
    void fileNameFromTheSaveDialog()
    {
        ProgramFolder program;
        QTemporaryDir dir;
        Output o;
        o.form.show();
        WindowTest::SaveDialogSeen seen;
        WindowTest::answerSaveDialog(dir.filePath(QStringLiteral("lesson")), seen);
        QTest::mouseClick(o.child<QToolButton>("SpdBtnFileName"), Qt::LeftButton);
        QCOMPARE(seen.title, QStringLiteral("Введите имя файла для экспорта"));
        QCOMPARE(seen.filters, (QStringList{QStringLiteral("Текстовые файлы (*.txt)"),
                                       QStringLiteral("Все файлы (*)")}));
        QCOMPARE(o.fileName()->text(), dir.filePath(QStringLiteral("lesson.txt")));
        QCOMPARE(o.form.destination(), int(TFrmExport::File));
    }
};

QTEST_MAIN(OutputDialogTest)
#include "OutputDialogTest.moc"
