#pragma once

#include <foundation/Configuration.h>
#include <station/engine/Locations.h>
#include <station/engine/NamesList.h>
#include <station/engine/StationWork.h>
#include <station/engine/Topics.h>

#include <QDialog>
#include <QList>

#include <functional>
#include <memory>

namespace Ui {
class FrmLogin;
}

namespace Widgets {
class TLanguage;
}

namespace Station {

// What a Start hands over to the test window: what its work is made of.
struct WorkStart
{
    const Foundation::TLanguage& Language;
    const Foundation::Configuration& Configuration;
    // The login window's topic list; the work's compiling replaces the
    // entries of the sources it compiles, for the rest of the run.
    QList<Topic>& Topics;
    StationWork::Request Request;
};

// Creates the work of a Start together with its test window (PARENT being
// the login window) and shows the window modally until it closes. A
// Foundation::Error thrown while the work is created (a test source that
// cannot be compiled) ends the Start; the login window shows it.
using WorkRunner = std::function<void(QWidget* parent, WorkStart& start)>;

// The login window, the station's main window for the whole run: the pupil
// types a surname and first name, ticks topics and starts a work; one pupil
// after another, until the window is closed after a confirmation. Started
// with a quick-start file, it ticks the topics that file names and keeps
// the ticks locked.
class TFrmLogin : public QDialog
{
    Q_OBJECT

public:
    TFrmLogin(const Locations& locations, WorkRunner runWork, QWidget* parent = nullptr);
    ~TFrmLogin() override;

    // Offers Start exactly when the name and the ticks allow a work.
    void UpdateStart();
    bool AnyTopicTicked() const;

public Q_SLOTS:
    // Esc, the Exit button and the window's close: asks, and closes on Yes.
    void reject() override;

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void fillTopics();
    void fillNames();
    void tickAll(bool ticked);
    QList<int> tickedTopics() const;
    // What neither a language file nor the pupil may change: the locks,
    // Start's state and the accessible names taken from the captions.
    void applyRules();
    bool filterTyping(QKeyEvent* key);
    void BtnStartClick();
    void BtnSetupClick();
    void addName(const QString& name);
    void showError(const QString& text);

    std::unique_ptr<Ui::FrmLogin> m_ui;
    Widgets::TLanguage* m_lang;
    Locations m_locations;
    Foundation::Configuration m_configuration;
    WorkRunner m_runWork;
    QList<Topic> m_topics; // the file of each line of the topic list
    NamesList m_names;
    bool m_shownOnce = false;
    bool m_namesErrorShown = false;
    bool m_closing = false;
};

} // namespace Station
