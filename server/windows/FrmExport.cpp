/*
 * Builds the output dialog over one OutputTable and sends the table to the destination the teacher
 * picks. The radio buttons, printer box, file name field and file button all go through choose,
 * which records the destination and greys the details tick for the spreadsheet. OK dispatches on
 * that recorded destination to one of four writers and then accepts the dialog. The clipboard,
 * file and printer writers use the record text, built with the details tick read at that moment.
 * The spreadsheet writer writes delimited text and a workbook.
 */
#include "FrmExport.h"

#include "RecordPrinter.h"
#include "ServerTexts.h"
#include "ui_FrmExport.h"

#include <foundation/Codec.h>
#include <foundation/Identity.h>
#include <foundation/LineEnds.h>
#include <widgets/FileDialogs.h>
#include <widgets/Language.h>
#include <widgets/MessageBoxes.h>
#include <widgets/OpenVerb.h>
#include <widgets/Placement.h>

#include <QButtonGroup>
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>

namespace Server {

TFrmExport::TFrmExport(OutputTable table, QWidget* parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::FrmExport>()), m_lang(new Widgets::TLanguage(this)),
      m_buttons(new QButtonGroup(this)), m_table(std::move(table))
{
    m_ui->setupUi(this);
    m_lang->declareForm();
    m_lang->setSeparator(QStringLiteral("."));
    // Fixes the dialog at the size the form gave it.
    setFixedSize(size());
    // Keeps only the title bar and close button.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);

    // The button ids are the Destination values, so idClicked hands choose a destination directly.
    m_buttons->addButton(m_ui->RdBtnClipboard, Clipboard);
    m_buttons->addButton(m_ui->RdBtnFile, File);
    m_buttons->addButton(m_ui->RdBtnExcel, Spreadsheet);
    m_buttons->addButton(m_ui->RdBtnPrinter, Printer);
    connect(m_buttons, &QButtonGroup::idClicked, this, &TFrmExport::choose);

    m_ui->CBoxPrinter->addItems(printerNames());
    // findText returns -1 when the default printer is not among the names, which leaves the box
    // with no current printer.
    m_ui->CBoxPrinter->setCurrentIndex(m_ui->CBoxPrinter->findText(defaultPrinterName()));
    // Picking a printer, or typing a file name, chooses its destination.
    m_ui->CBoxPrinter->installEventFilter(this);
    // activated fires only when an item is picked; the event filter also catches the press that
    // merely opens the list.
    connect(m_ui->CBoxPrinter, &QComboBox::activated, this, [this] { choose(Printer); });
    connect(m_ui->EdtFileName, &QLineEdit::textEdited, this, [this] { choose(File); });
    connect(m_ui->SpdBtnFileName, &QToolButton::clicked, this, &TFrmExport::SpdBtnFileNameClick);
    connect(m_ui->BtnPreview, &QPushButton::clicked, this, &TFrmExport::BtnPreviewClick);
    connect(m_ui->BtnOk, &QPushButton::clicked, this, &TFrmExport::BtnOkClick);
    connect(m_ui->BtnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // Matches the member's initial value and also checks the clipboard button and enables the
    // tick.
    choose(Clipboard);
}

TFrmExport::~TFrmExport() = default;

void TFrmExport::choose(int destination)
{
    m_destination = destination;
    // An id with no button still becomes the destination; nothing is checked then.
    if (QAbstractButton* button = m_buttons->button(destination))
        button->setChecked(true);
    // The workbook has no answer reports; the tick stays for the others.
    m_ui->CkBoxWithDetails->setEnabled(destination != Spreadsheet);
}

bool TFrmExport::event(QEvent* event)
{
    // After each successful translation the chosen button and the tick's enabled state are set
    // again from the recorded destination.
    if (event->type() == QEvent::WindowActivate && m_lang->translateOwner())
        choose(m_destination);
    return QDialog::event(event);
}

bool TFrmExport::eventFilter(QObject* watched, QEvent* event)
{
    // The press is not consumed, so the box still opens its list.
    if (watched == m_ui->CBoxPrinter && event->type() == QEvent::MouseButtonPress)
        choose(Printer);
    return QDialog::eventFilter(watched, event);
}

void TFrmExport::showEvent(QShowEvent* event)
{
    // Centred on the screen, not over the server window.
    Widgets::centreOnScreen(this);
    QDialog::showEvent(event);
}

void TFrmExport::SpdBtnFileNameClick()
{
    const QString path = Widgets::askSaveFileName(
        this, QStringLiteral("Введите имя файла для экспорта"),
        {QStringLiteral("Текстовые файлы (*.txt)"), QStringLiteral("Все файлы (*)")},
        QStringLiteral("txt"));
    // An empty path leaves both the file name and the destination as they were.
    if (!path.isEmpty()) {
        m_ui->EdtFileName->setText(path);
        choose(File);
    }
}

QString TFrmExport::recordText() const
{
    return m_table.recordText(m_ui->CkBoxWithDetails->isChecked());
}

void TFrmExport::BtnOkClick()
{
    switch (m_destination) {
    case Clipboard:
        toClipboard();
        break;
    case File:
        toFile();
        break;
    case Spreadsheet:
        toSpreadsheet();
        break;
    case Printer:
        toPrinter();
        break;
    default:
        break;
    }
    // Closes even when a writer failed; its error box has already been shown and dismissed.
    accept();
}

void TFrmExport::BtnPreviewClick()
{
    previewRecords(this, m_ui->CBoxPrinter->currentText(), recordText());
}

void TFrmExport::toClipboard()
{
    QGuiApplication::clipboard()->setText(Foundation::toLf(recordText()));
}

bool TFrmExport::writeText(const QString& path, const QString& text)
{
    QFile file(path);
    const QByteArray bytes = Foundation::Codec::toCp1251(text);
    // Any step failing, including a write shorter than the converted bytes, returns false; later
    // steps are skipped.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size() && file.flush();
}

void TFrmExport::toFile()
{
    if (!writeText(m_ui->EdtFileName->text(), recordText()))
        showError(serverText(*m_lang, ServerText::rsSrvFileError));
}

// The delimited text goes to the temporary folder as it always did; the
// spreadsheet program is given a workbook of typed cells made beside it,
// and the text file only when the workbook cannot be made.
void TFrmExport::toSpreadsheet()
{
    const QString textFile = Foundation::Identity::tempFolder() + QStringLiteral("KV2_EXPT.TXT");
    if (!writeText(textFile, m_table.delimitedText()))
        showError(serverText(*m_lang, ServerText::rsSrvFileError));
    // The text file is opened only when the workbook cannot be opened.
    if (!Widgets::openAsWorkbook(m_table.workbookTable(), QStringLiteral("KV2_EXPT.xlsx")))
        Widgets::openWithShell(textFile);
}

void TFrmExport::toPrinter()
{
    if (!printRecords(m_ui->CBoxPrinter->currentText(), recordText()))
        showError(serverText(*m_lang, ServerText::rsSrvPrintError));
}

void TFrmExport::showError(const QString& text)
{
    Widgets::showMessageBox(this, text, QMessageBox::Critical);
}

} // namespace Server
