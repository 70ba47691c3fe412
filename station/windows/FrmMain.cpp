#include "FrmMain.h"

#include <QGuiApplication>
#include <QMessageBox>

#include <widgets/FrmConfirm.h>

namespace Station {

TFrmMain::TFrmMain(QWidget* parent) : QDialog(parent) {}

TFrmMain::~TFrmMain() = default;

void TFrmMain::setWork(std::unique_ptr<StationWork> work)
{
    m_work = std::move(work);
}

void TFrmMain::showSummary(const QString& text)
{
    QMessageBox::information(this, QGuiApplication::applicationDisplayName(), text);
}

bool TFrmMain::AskYesNo(const QString& question)
{
    return Widgets::AskYesNo(question);
}

} // namespace Station
