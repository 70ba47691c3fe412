#pragma once

#include <QString>
#include <QStringList>

namespace Station {

// Where the station finds its files, fixed once at program start.
struct Locations
{
    QString ProgramFolder;     // the topics and the topic titles; ends with "/"
    QString ConfigurationFile; // the program's ".ini" there, or a quick-start file
    bool QuickStart = false;   // the configuration file is a quick-start file
    QString StatisticsFolder;  // UsePath of the configuration file, else the data folder

    // ARGUMENTS are the program's arguments without the program itself: a
    // first argument names a quick-start file (a relative path is taken
    // from the working folder), used as the configuration file for the
    // whole run. Otherwise the configuration file is the program's name with
    // ".ini" in the program folder, found without regard to case.
    static Locations fix(const QStringList& arguments);
};

} // namespace Station
