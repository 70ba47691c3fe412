#pragma once

#include <foundation/Configuration.h>

#include <QString>
#include <QStringList>

namespace Station {

// The fifteen option keys of the configuration file as the setup dialog
// shows and saves them: the values as stored, each with its default.
struct SetupOptions
{
    bool HideMark = false;
    bool HideDate = false;
    bool HideTime = false;
    bool HideQstNum = false;
    bool HideQstTime = false;
    bool HideTotalTime = false;
    bool ControlMode = false;
    bool MixQst = true;
    bool MixAns = true;
    bool ShowRightAnswers = true;
    int TimeLimit = 0;       // seconds; 0: no limit
    int QstLimit = 5;
    int GlobalTimeLimit = 0; // minutes; 0: no limit
    QString UsePath;         // the statistics folder, ending with "/"
    QString Scorehall = QStringLiteral(".");

    static SetupOptions read(const Foundation::Configuration& configuration);
    // Writes the keys one by one in the order above; the first key that
    // cannot be written throws Foundation::Error ("Unable to write to
    // <file>") and the keys after it stay as they were.
    void save(const Foundation::Configuration& configuration) const;
};

// A statistics folder text as it is saved and used: with "/" appended
// unless it is empty or already ends with a folder separator.
QString statisticsFolder(const QString& text);

// The entry of the server list for a server's reply address
// ("\\NAME\mailslot\..."): "." for this computer (OWN, compared without
// regard to case), else the computer's name.
QString serverEntry(const QString& replyAddress, const QString& own);
// The entries for every answering server, each once, in order of the answers.
QStringList serverEntries(const QStringList& replyAddresses, const QString& own);

} // namespace Station
