/*
 * Fixes the station's file locations from the program arguments: the program folder, whether this
 * is a quick start, the configuration file, and the statistics folder read from that file.
 */
#include "Locations.h"

#include <foundation/Configuration.h>
#include <foundation/Identity.h>

#include <QFileInfo>

namespace Station {

Locations Locations::fix(const QStringList& arguments)
{
    namespace Identity = Foundation::Identity;
    Locations locations;
    locations.ProgramFolder = Identity::programFolder();
    // An empty first argument counts as none, so the program's own .ini is used.
    locations.QuickStart = !arguments.isEmpty() && !arguments.front().isEmpty();
    locations.ConfigurationFile =
        locations.QuickStart
            ? QFileInfo(arguments.front()).absoluteFilePath()
            : Identity::findFileNoCase(locations.ProgramFolder,
                                       Identity::programName() + QStringLiteral(".ini"));
    locations.StatisticsFolder = Foundation::Configuration(locations.ConfigurationFile)
                                     .readString(Foundation::ConfigKey::UsePath);
    return locations;
}

} // namespace Station
