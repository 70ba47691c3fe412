#include "FrmLogin.h"

#include "FrmSetup.h"
#include "WindowPictures.h"
#include "ui_FrmLogin.h"

#include <foundation/Error.h>
#include <station/engine/LoginRules.h>
#include <station/engine/QuickStart.h>
#include <widgets/FrmConfirm.h>
#include <widgets/Language.h>
#include <widgets/MessageBoxes.h>

#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QTimer>

namespace Station {

TFrmLogin::TFrmLogin(const Locations& locations, WorkRunner runWork, QWidget* parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::FrmLogin>()), m_lang(new Widgets::TLanguage(this)),
      m_locations(locations), m_configuration(locations.ConfigurationFile),
      m_runWork(std::move(runWork))
{
    registerWindowPictures();
    m_ui->setupUi(this);
    m_lang->declareForm();
    m_lang->setSeparator(QStringLiteral("."));
    // The message texts come from the language file from the first box on.
    m_lang->FindLanguageFile();
    setFixedSize(size());
    // No buttons in the caption bar: the window is left through Exit.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

    QLineEdit* nameEdit = m_ui->NameCombo->lineEdit();
    nameEdit->setMaxLength(MaxNameLength);
    // The name is exactly what the pupil typed or chose, never completed.
    m_ui->NameCombo->setCompleter(nullptr);
    // Typed keys reach the edit through the combo box, which has the focus;
    // every control that takes the focus is watched for repeated Enters.
    for (QWidget* control : findChildren<QWidget*>()) {
        if (control->focusPolicy() != Qt::NoFocus)
            control->installEventFilter(this);
    }

    fillTopics();
    if (!m_topics.isEmpty())
        fillNames();

    connect(m_ui->NameCombo, &QComboBox::editTextChanged, this, &TFrmLogin::UpdateStart);
    connect(m_ui->TopicBox, &QListWidget::itemChanged, this, &TFrmLogin::UpdateStart);
    connect(m_ui->BtnCheckAll, &QToolButton::clicked, this, [this] { tickAll(true); });
    connect(m_ui->BtnCheckNone, &QToolButton::clicked, this, [this] { tickAll(false); });
    connect(m_ui->BtnClose, &QPushButton::clicked, this, &TFrmLogin::reject);
    connect(m_ui->BtnStart, &QPushButton::clicked, this, &TFrmLogin::BtnStartClick);
    connect(m_ui->BtnSetup, &QPushButton::clicked, this, &TFrmLogin::BtnSetupClick);
    applyRules();
}

TFrmLogin::~TFrmLogin() = default;

void TFrmLogin::fillTopics()
{
    m_topics = listTopics(m_locations.ProgramFolder);
    for (const Topic& topic : m_topics) {
        auto* item = new QListWidgetItem(topic.Title, m_ui->TopicBox);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    if (m_locations.QuickStart) {
        const QString files = m_configuration.readString(Foundation::ConfigKey::Files);
        for (int index : quickStartTicks(m_topics, files))
            m_ui->TopicBox->item(index)->setCheckState(Qt::Checked);
    }
}

void TFrmLogin::fillNames()
{
    m_names = NamesList::read(m_configuration);
    m_ui->NameCombo->addItems(m_names.names());
    m_ui->NameCombo->setCurrentIndex(-1);
}

void TFrmLogin::tickAll(bool ticked)
{
    {
        const QSignalBlocker blocker(m_ui->TopicBox);
        for (int row = 0; row < m_ui->TopicBox->count(); ++row)
            m_ui->TopicBox->item(row)->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
    }
    UpdateStart();
}

QList<int> TFrmLogin::tickedTopics() const
{
    QList<int> ticked;
    for (int row = 0; row < m_ui->TopicBox->count(); ++row) {
        if (m_ui->TopicBox->item(row)->checkState() == Qt::Checked)
            ticked.append(row);
    }
    return ticked;
}

bool TFrmLogin::AnyTopicTicked() const
{
    return !tickedTopics().isEmpty();
}

void TFrmLogin::UpdateStart()
{
    m_ui->BtnStart->setEnabled(startAllowed(m_ui->NameCombo->currentText(), AnyTopicTicked()));
}

void TFrmLogin::applyRules()
{
    const bool unlocked = !m_locations.QuickStart;
    m_ui->TopicBox->setEnabled(unlocked);
    m_ui->BtnCheckAll->setEnabled(unlocked);
    m_ui->BtnCheckNone->setEnabled(unlocked);
    m_ui->BtnSetup->setEnabled(unlocked);
    UpdateStart();

    // The name box and the topic list are named by their frames' captions,
    // the picture buttons by their hints.
    m_ui->NameCombo->setAccessibleName(m_ui->GrpBoxName->title().trimmed());
    m_ui->TopicBox->setAccessibleName(m_ui->GrpBoxExams->title().trimmed());
    for (QToolButton* button : {m_ui->BtnCheckAll, m_ui->BtnCheckNone}) {
        button->setAccessibleName(button->toolTip());
        button->setAccessibleDescription(button->statusTip());
    }
}

bool TFrmLogin::event(QEvent* event)
{
    if (event->type() == QEvent::WindowActivate && m_lang->translateOwner())
        applyRules();
    return QDialog::event(event);
}

void TFrmLogin::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    // Reported over the window, which stays open with nothing to start,
    // with the folder searched, so the teacher knows where topics go.
    if (m_topics.isEmpty()) {
        QTimer::singleShot(0, this, [this] {
            showError(
                m_lang->text(Foundation::Msg::rsQstFilesNotFound) + QStringLiteral("\r\n") +
                m_lang->format(Foundation::Msg::rsQstFilesFolder, {m_locations.ProgramFolder}));
        });
    }
}

bool TFrmLogin::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // An Enter held down since it closed the summary of a work repeats
        // into this window: only a new press may start the next work.
        if (key->isAutoRepeat() && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter))
            return true;
        if (watched == m_ui->NameCombo && filterTyping(key))
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

// A typed character may become a capital or be dropped; what the filter
// changes is typed here in its place. Pasted or chosen text is not filtered.
bool TFrmLogin::filterTyping(QKeyEvent* key)
{
    const QString typed = key->text();
    if (typed.size() != 1 || !typed.front().isPrint())
        return false;
    QLineEdit* edit = m_ui->NameCombo->lineEdit();
    const qsizetype caret =
        edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition();
    const std::optional<QChar> filtered = filterTyped(edit->text(), caret, typed.front());
    if (filtered == typed.front())
        return false;
    if (filtered)
        edit->insert(QString(*filtered));
    return true;
}

// The setup dialog, made afresh each time; what it saves takes effect at the
// next Start.
void TFrmLogin::BtnSetupClick()
{
    QStringList ticked;
    for (int index : tickedTopics())
        ticked.append(m_topics[index].FileName);
    TFrmSetup setup(m_locations.ConfigurationFile, m_locations.StatisticsFolder, ticked, this);
    setup.exec();
}

void TFrmLogin::BtnStartClick()
{
    const QString typed = m_ui->NameCombo->currentText();
    addName(typed.trimmed());
    WorkStart start{*m_lang, m_configuration, m_topics,
                    StationWork::Request{
                        .Folder = m_locations.ProgramFolder,
                        .StatisticsFolder = m_locations.StatisticsFolder,
                        .PupilName = typed,
                        .Ticked = tickedTopics(),
                        .Seed = timeOfDaySeed(),
                    }};
    try {
        m_runWork(this, start);
    } catch (const Foundation::Error& e) {
        showError(e.message());
    }
}

// A new name joins the list at its sorted place and the list is written
// at once. A file that cannot be written does not keep the pupil from
// working: the error is shown the first time only, and the names stay
// listed for this run.
void TFrmLogin::addName(const QString& name)
{
    const qsizetype place = m_names.add(name);
    if (place < 0)
        return;
    {
        // The first item of an empty list would replace the typed text.
        const QSignalBlocker blocker(m_ui->NameCombo);
        const QString typed = m_ui->NameCombo->currentText();
        m_ui->NameCombo->insertItem(int(place), name);
        m_ui->NameCombo->setEditText(typed);
    }
    try {
        m_names.write(m_configuration);
    } catch (const Foundation::Error& e) {
        if (!m_namesErrorShown) {
            m_namesErrorShown = true;
            showError(e.message());
        }
    }
}

void TFrmLogin::showError(const QString& text)
{
    Widgets::showMessageBox(this, text, QMessageBox::Critical);
}

void TFrmLogin::reject()
{
    if (!m_closing && !Widgets::AskYesNo(m_lang->text(Foundation::Msg::rsConfirmClose)))
        return;
    m_closing = true;
    QDialog::reject();
}

} // namespace Station
