#pragma once

#include <QString>

namespace Station {

// Starts the statistics server program "Scorehall" on this computer, shown
// normally and independent of the station: the one in FOLDER (the
// station's own folder) when there is one, else the one found on PATH.
// False when there is none or it cannot be started.
bool startServerProgram(const QString& folder);

} // namespace Station
