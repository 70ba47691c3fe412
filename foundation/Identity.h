#pragma once

#include <QString>

#include <cstdint>

// Who and where this process is, and the clock the timing rules use.
namespace Foundation::Identity {

// The host name's first label in capitals, cut to 15 characters;
// KVILANT_COMPUTER_NAME overrides it.
QString computerName();
// The login name of the process owner; KVILANT_USER_NAME overrides it.
QString userName();
// Milliseconds since boot, kept to 32 bits so that it wraps.
std::uint32_t tickCount();
// The folder for temporary files, ending with "/".
QString tempFolder();
// The station's own data folder, $XDG_DATA_HOME/kvilant2/
// (~/.local/share/kvilant2/), ending with "/" and created when missing: it
// lasts across restarts, unlike the temporary folder.
QString dataFolder();
// The folder that holds the topics, the configuration file, the topic
// titles and the language files, ending with "/": KVILANT_HOME when set;
// the executable's folder when it is writable (a portable or build layout)
// and is not the folder the programs are installed to; otherwise
// $XDG_DATA_HOME/kvilant2/ (~/.local/share/kvilant2/), created when missing.
QString programFolder();
// Where an installed package keeps the language files and sample topics it
// ships, ending with "/": share/kvilant2/ beside the executable's bin/.
QString packageDataFolder();
// The program's name without folder and extension ("Kvilant2"), which names
// its language files.
QString programName();
// The path of NAME inside FOLDER, found without regard to letter case; the
// path as given (folder + name) when no entry matches.
QString findFileNoCase(const QString& folder, const QString& name);

} // namespace Foundation::Identity
