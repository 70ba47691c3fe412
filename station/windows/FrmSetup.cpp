/*
 * Edits the station's setup. The constructor reads the options from the configuration file, shows
 * them with the statistics folder passed in, and connects the buttons. OK writes the options back
 * to that file, and Save writes them to a quick-start file together with the ticked topics. Either
 * way the chosen folder is stored in m_statisticsFolder. Opening the server list clears it, asks
 * the statistics client to find servers, and fills the list from each answer. If nothing has
 * answered one second later, the dialog offers to start a local server program.
 */
#include "FrmSetup.h"

#include "FrmAbout.h"
#include "ui_FrmSetup.h"

#include <foundation/Error.h>
#include <foundation/Identity.h>
#include <foundation/LineEnds.h>
#include <station/engine/QuickStart.h>
#include <station/engine/ServerProgram.h>
#include <station/engine/SetupOptions.h>
#include <station/engine/StatisticsFile.h>
#include <statistics/StatClient.h>
#include <statistics/StatMessages.h>
#include <widgets/FileDialogs.h>
#include <widgets/FrmConfirm.h>
#include <widgets/Language.h>
#include <widgets/MessageBoxes.h>
#include <widgets/OpenVerb.h>
#include <widgets/Placement.h>

#include <QCoreApplication>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QStyle>
#include <QTimer>

namespace Station {
namespace {

// How long findServers waits for answers before TimerStatTimer checks whether the server list is
// still empty.
constexpr int ServerWaitMs = 1000;

} // namespace

TFrmSetup::TFrmSetup(const QString& configurationFile, QString& statisticsFolder,
                     QStringList ticked, QWidget* parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::FrmSetup>()), m_lang(new Widgets::TLanguage(this)),
      m_timerStat(new QTimer(this)), m_configurationFile(configurationFile),
      m_statisticsFolder(statisticsFolder), m_ticked(std::move(ticked)),
      m_serverFolder(QCoreApplication::applicationDirPath())
{
    // findChild finds the line edit inside each number spinner, and the edit is renamed so that it
    // carries the name a language file uses for that field.
    m_ui->setupUi(this);
    // The number fields a language file knows by the names of their edits.
    m_ui->Qst->findChild<QLineEdit*>()->setObjectName(QStringLiteral("QuestCount"));
    m_ui->TimeLim->findChild<QLineEdit*>()->setObjectName(QStringLiteral("TimeLimit"));
    m_ui->GlobalTimeLim->findChild<QLineEdit*>()->setObjectName(QStringLiteral("EdtGlobalTimeLim"));
    m_lang->declareForm();
    m_lang->setSeparator(QStringLiteral("."));
    // Locks the dialog at the size from the form design.
    setFixedSize(size());
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    m_ui->SBtnStatsPath->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));

    m_timerStat->setObjectName(QStringLiteral("TimerStat"));
    m_timerStat->setInterval(ServerWaitMs);
    m_timerStat->setSingleShot(true);
    connect(m_timerStat, &QTimer::timeout, this, &TFrmSetup::TimerStatTimer);

    connect(m_ui->BtnOk, &QPushButton::clicked, this, &TFrmSetup::BtnOkClick);
    connect(m_ui->BtnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_ui->BtnSave, &QPushButton::clicked, this, &TFrmSetup::BtnSaveClick);
    connect(m_ui->BtnAbout, &QPushButton::clicked, this, &TFrmSetup::BtnAboutClick);
    connect(m_ui->SBtnStatsPath, &QToolButton::clicked, this, &TFrmSetup::SBtnStatsPathClick);
    connect(m_ui->BtnShowStats, &QPushButton::clicked, this, &TFrmSetup::BtnShowStatsClick);
    connect(m_ui->BtnClearStats, &QPushButton::clicked, this, &TFrmSetup::BtnClearStatsClick);
    connect(m_ui->PathEdit, &QLineEdit::textChanged, this, &TFrmSetup::checkFolder);
    connect(m_ui->ServerBox, &ServerBox::droppingDown, this, &TFrmSetup::findServers);

    // The folder passed in replaces the one in the file, so the dialog opens on the folder the run
    // uses now.
    SetupOptions options = SetupOptions::read(Foundation::Configuration(m_configurationFile));
    options.UsePath = m_statisticsFolder;
    showOptions(options);
    // checkFolder already ran in showOptions; this call adds the accessible names from the
    // captions as they stand now.
    applyRules();
    // The keyboard starts at the mode, the first choice of the first page.
    (options.ControlMode ? m_ui->RadBtnContr : m_ui->RadBtnTren)->setFocus();

    // Each TSMAddServerName answer from this client rebuilds the server list in ClientMessage.
    m_client = std::make_unique<Statistics::TStatClient>();
    connect(m_client.get(), &Statistics::TStatistics::OnReceive, this, &TFrmSetup::ClientMessage);
}

TFrmSetup::~TFrmSetup() = default;

void TFrmSetup::showOptions(const SetupOptions& o)
{
    (o.ControlMode ? m_ui->RadBtnContr : m_ui->RadBtnTren)->setChecked(true);
    m_ui->MixQst->setChecked(o.MixQst);
    m_ui->MixAns->setChecked(o.MixAns);
    m_ui->CBHIdeMark->setChecked(o.HideMark);
    m_ui->CBHideDate->setChecked(o.HideDate);
    m_ui->CBHideTime->setChecked(o.HideTime);
    m_ui->CBHideQstNum->setChecked(o.HideQstNum);
    m_ui->CBHideQstTime->setChecked(o.HideQstTime);
    m_ui->CBHideTotalTime->setChecked(o.HideTotalTime);
    m_ui->CBShowRightAns->setChecked(o.ShowRightAnswers);
    // A value outside a spinner's range shows as the nearest one in it.
    m_ui->TimeLim->setValue(o.TimeLimit);
    // A limit of 0 or less leaves its box unticked, and shownOptions writes 0 for an unticked box,
    // so "no limit" survives a save and reload.
    m_ui->Limit->setChecked(o.TimeLimit > 0);
    m_ui->GlobalTimeLim->setValue(o.GlobalTimeLimit);
    m_ui->GlobalLimit->setChecked(o.GlobalTimeLimit > 0);
    m_ui->Qst->setValue(o.QstLimit);
    m_ui->PathEdit->setText(o.UsePath);
    checkFolder();
    // The saved server becomes the only entry until findServers lists the servers that answer.
    m_ui->ServerBox->clear();
    m_ui->ServerBox->addItem(o.Scorehall);
    m_ui->ServerBox->setCurrentIndex(0);
}

SetupOptions TFrmSetup::shownOptions() const
{
    SetupOptions o;
    o.HideMark = m_ui->CBHIdeMark->isChecked();
    o.HideDate = m_ui->CBHideDate->isChecked();
    o.HideTime = m_ui->CBHideTime->isChecked();
    o.HideQstNum = m_ui->CBHideQstNum->isChecked();
    o.HideQstTime = m_ui->CBHideQstTime->isChecked();
    o.HideTotalTime = m_ui->CBHideTotalTime->isChecked();
    o.ControlMode = m_ui->RadBtnContr->isChecked();
    o.MixQst = m_ui->MixQst->isChecked();
    o.MixAns = m_ui->MixAns->isChecked();
    o.ShowRightAnswers = m_ui->CBShowRightAns->isChecked();
    // An unticked limit is saved as 0, whatever number the spinner still shows.
    o.TimeLimit = m_ui->Limit->isChecked() ? m_ui->TimeLim->value() : 0;
    o.QstLimit = m_ui->Qst->value();
    o.GlobalTimeLimit = m_ui->GlobalLimit->isChecked() ? m_ui->GlobalTimeLim->value() : 0;
    o.UsePath = folder();
    o.Scorehall = m_ui->ServerBox->currentText();
    return o;
}

QString TFrmSetup::folder() const
{
    // The edit's text goes through statisticsFolder, the same function SBtnStatsPathClick applies
    // to a chosen folder.
    return statisticsFolder(m_ui->PathEdit->text());
}

QString TFrmSetup::statisticsFile() const
{
    // The file name is appended directly to the folder that folder() returns.
    return folder() + QString::fromUtf16(StatisticsFile::FileName);
}

bool TFrmSetup::SaveOptions(const QString& path)
{
    const SetupOptions options = shownOptions();
    // The folder the teacher chose serves this run even when the file
    // cannot keep it.
    m_statisticsFolder = options.UsePath;
    try {
        options.save(Foundation::Configuration(path));
        return true;
    } catch (const Foundation::Error& e) {
        // On a write error the message is shown and false is returned; nothing else is undone.
        Widgets::showMessageBox(this, e.message(), QMessageBox::Critical);
        return false;
    }
}

// OK is offered only for a folder that exists and can be entered; the
// buttons of the statistics file only while the file is there.
void TFrmSetup::checkFolder()
{
    const QString text = m_ui->PathEdit->text();
    const QFileInfo info(folder());
    m_ui->BtnOk->setEnabled(!text.isEmpty() && info.isDir() && info.isExecutable());
    const bool statistics = !text.isEmpty() && QFileInfo::exists(statisticsFile());
    m_ui->BtnShowStats->setEnabled(statistics);
    m_ui->BtnClearStats->setEnabled(statistics);
}

// What a language file must not change: the enabling rules and the
// accessible names of the fields taken from the captions on their lines.
void TFrmSetup::applyRules()
{
    checkFolder();
    const auto caption = [](const QString& text) { return text.simplified(); };
    m_ui->Qst->setAccessibleName(caption(m_ui->RadBtnContr->text()));
    m_ui->TimeLim->setAccessibleName(caption(m_ui->Limit->text()));
    m_ui->GlobalTimeLim->setAccessibleName(caption(m_ui->GlobalLimit->text()));
    m_ui->PathEdit->setAccessibleName(caption(m_ui->LblStatsPath->text()));
    m_ui->ServerBox->setAccessibleName(caption(m_ui->GrpBoxServer->title()));
    m_ui->SBtnStatsPath->setAccessibleName(m_lang->text(Foundation::Msg::rsSelectFolder));
}

void TFrmSetup::showEvent(QShowEvent* event)
{
    // Centred on the screen, not over the login window.
    Widgets::centreOnScreen(this);
    QDialog::showEvent(event);
}

bool TFrmSetup::event(QEvent* event)
{
    if (event->type() == QEvent::WindowActivate && m_lang->translateOwner())
        applyRules();
    return QDialog::event(event);
}

void TFrmSetup::BtnOkClick()
{
    // The result is not checked: OK accepts the dialog even if the file could not be written,
    // after SaveOptions has shown the error.
    SaveOptions(m_configurationFile);
    accept();
}

void TFrmSetup::BtnSaveClick()
{
    // If no topic is ticked, a quick-start file would name no topics, so the dialog shows an error
    // and closes without writing anything.
    if (m_ticked.isEmpty()) {
        Widgets::showMessageBox(this, Foundation::toLf(m_lang->text(Foundation::Msg::rsNothingSelected)),
                                QMessageBox::Critical);
        reject();
        return;
    }
    // A name typed without a suffix gets "kqs".
    const QString path = Widgets::askSaveFileName(
        this, QStringLiteral("Сохранить настройку"),
        {QStringLiteral("Kvilant Quick Start (*.kqs)"), QStringLiteral("Все файлы (*)")},
        QStringLiteral("kqs"));
    if (!path.isEmpty()) {
        // The topic list goes into the file only after the options were written; if they fail, the
        // Files key is not written at all.
        if (SaveOptions(path)) {
            try {
                Foundation::Configuration(path).writeString(Foundation::ConfigKey::Files,
                                                            commaText(m_ticked));
            } catch (const Foundation::Error& e) {
                Widgets::showMessageBox(this, e.message(), QMessageBox::Critical);
            }
        }
    }
    // Save always ends with a rejection, so the configuration file itself is not rewritten,
    // although m_statisticsFolder has already been updated.
    reject();
}

void TFrmSetup::BtnAboutClick()
{
    TFrmAbout about(this);
    about.exec();
}

void TFrmSetup::SBtnStatsPathClick()
{
    // The dialog opens at the folder typed in the edit.
    const QString chosen = QFileDialog::getExistingDirectory(
        this, m_lang->text(Foundation::Msg::rsSelectFolder), m_ui->PathEdit->text(),
        QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
    // Setting the text fires textChanged, so checkFolder updates OK and the statistics buttons.
    if (!chosen.isEmpty())
        m_ui->PathEdit->setText(statisticsFolder(chosen));
}

void TFrmSetup::BtnShowStatsClick()
{
    Widgets::showStatistics(statisticsFile());
}

// The file goes to the desktop's trash, where a slip of the mouse can be
// undone; where there is no trash it is deleted for good once confirmed.
void TFrmSetup::BtnClearStatsClick()
{
    const QString path = statisticsFile();
    // If moving to the trash fails and the file still exists, the pupil's results are deleted only
    // after a Yes. A file that is already gone asks nothing.
    if (!QFile::moveToTrash(path) && QFile::exists(path) &&
        Widgets::AskYesNo(Foundation::toLf(m_lang->text(Foundation::Msg::rsDeleteStatistics))))
        QFile::remove(path);
    // The statistics buttons are disabled once the file is gone.
    checkFolder();
}

void TFrmSetup::findServers()
{
    // Whatever is typed or selected is kept while the list is emptied, so the search does not lose
    // the current choice.
    const QString shown = m_ui->ServerBox->currentText();
    m_ui->ServerBox->clear();
    m_ui->ServerBox->setEditText(shown);
    m_client->FindServers();
    // Restarting the single-shot timer gives each search a full second before TimerStatTimer looks
    // at the list.
    m_timerStat->start();
}

// Lists every server that answered so far and selects the one the box
// showed; when none is that one, the text stays as it was.
void TFrmSetup::ClientMessage(Statistics::TStatMessage& message)
{
    // Every other kind of message from the client is ignored here.
    if (!dynamic_cast<Statistics::TSMAddServerName*>(&message))
        return;
    const QString shown = m_ui->ServerBox->currentText();
    // The whole list is rebuilt from every server the client knows, with this computer's name
    // passed to serverEntries, so it grows as more answers arrive.
    const QStringList entries =
        serverEntries(m_client->Servers(), Foundation::Identity::computerName());
    m_ui->ServerBox->clear();
    m_ui->ServerBox->addItems(entries);
    // If the shown text is not among the entries, indexOf gives -1 and the selection is cleared,
    // and the next step puts the text back.
    const int index = int(entries.indexOf(shown));
    m_ui->ServerBox->setCurrentIndex(index);
    if (index < 0)
        m_ui->ServerBox->setEditText(shown);
}

void TFrmSetup::TimerStatTimer()
{
    m_timerStat->stop();
    // One answer is enough: if any server filled the list, no local server is offered.
    if (m_ui->ServerBox->count() > 0)
        return;
    if (!Widgets::AskYesNo(Foundation::toLf(m_lang->text(Foundation::Msg::rsStartLocalServer))))
        return;
    // The program is looked for in the application's own folder. Only a successful start adds the
    // entry "." and selects it. Otherwise the box stays empty, with the text that was shown.
    if (startServerProgram(m_serverFolder)) {
        m_ui->ServerBox->addItem(QStringLiteral("."));
        m_ui->ServerBox->setCurrentIndex(m_ui->ServerBox->count() - 1);
    }
}

} // namespace Station
