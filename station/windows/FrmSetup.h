#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>

#include <memory>

class QTimer;

namespace Ui {
class FrmSetup;
}

namespace Statistics {
class TStatClient;
class TStatMessage;
} // namespace Statistics

namespace Widgets {
class TLanguage;
}

namespace Station {

struct SetupOptions;

// The setup dialog, opened modally from the login window: the options that
// shape a work, the statistics folder and the server's computer, saved to
// the configuration file (OK) or with the ticked topics to a quick-start
// file (Save); it also shows and clears the statistics file and finds the
// statistics servers of the network. Every button closes it but those of
// the statistics file.
class TFrmSetup : public QDialog
{
    Q_OBJECT

public:
    // CONFIGURATION_FILE is the station's configuration file; STATISTICS_FOLDER
    // the station's statistics folder in memory, which a save replaces;
    // TICKED the file names of the topics ticked on the login window, in
    // list order.
    TFrmSetup(const QString& configurationFile, QString& statisticsFolder, QStringList ticked,
              QWidget* parent = nullptr);
    ~TFrmSetup() override;

    // Where the server program is looked for before PATH; by default the
    // station's own folder.
    void setServerProgramFolder(const QString& folder) { m_serverFolder = folder; }

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void showOptions(const SetupOptions& options);
    SetupOptions shownOptions() const;
    // Writes the options into the file at PATH and makes the shown folder
    // the statistics folder; the error of a key that cannot be written is
    // shown and the keys after it are not written.
    bool SaveOptions(const QString& path);
    QString folder() const;
    QString statisticsFile() const;
    void checkFolder();
    void applyRules();

    void BtnOkClick();
    void BtnSaveClick();
    void BtnAboutClick();
    void SBtnStatsPathClick();
    void BtnShowStatsClick();
    void BtnClearStatsClick();
    void findServers();
    void ClientMessage(Statistics::TStatMessage& message);
    void TimerStatTimer();

    std::unique_ptr<Ui::FrmSetup> m_ui;
    Widgets::TLanguage* m_lang;
    QTimer* m_timerStat;
    QString m_configurationFile;
    QString& m_statisticsFolder;
    QStringList m_ticked;
    QString m_serverFolder;
    std::unique_ptr<Statistics::TStatClient> m_client;
};

} // namespace Station
