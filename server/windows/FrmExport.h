#pragma once

#include <server/model/StatisticsOutput.h>

#include <QDialog>

#include <memory>

class QButtonGroup;

namespace Ui {
class FrmExport;
}

namespace Widgets {
class TLanguage;
}

namespace Server {

// The output dialog: writes the chosen works of the session table to the
// clipboard, a text file, a workbook opened in the spreadsheet program, or
// a printer. Made afresh for each command and shown modally; OK produces
// the output and closes, whatever happened.
class TFrmExport : public QDialog
{
    Q_OBJECT

public:
    // The destinations, numbered as their buttons.
    enum Destination
    {
        Clipboard = 1,
        File = 2,
        Spreadsheet = 3,
        Printer = 4,
    };

    explicit TFrmExport(OutputTable table, QWidget* parent = nullptr);
    ~TFrmExport() override;

    // Chooses the printer, as the print command does before showing it.
    void selectPrinter() { choose(Printer); }
    int destination() const { return m_destination; }

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void choose(int destination);
    void SpdBtnFileNameClick();
    void BtnOkClick();
    void BtnPreviewClick();
    QString recordText() const;
    void toClipboard();
    void toFile();
    void toSpreadsheet();
    void toPrinter();
    // Writes TEXT in code page 1251 to PATH, emptied first; false on failure.
    static bool writeText(const QString& path, const QString& text);
    void showError(const QString& text);

    std::unique_ptr<Ui::FrmExport> m_ui;
    Widgets::TLanguage* m_lang;
    QButtonGroup* m_buttons;
    OutputTable m_table;
    int m_destination = Clipboard;
};

} // namespace Server
