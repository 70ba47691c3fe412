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
// The path of NAME inside FOLDER, found without regard to letter case; the
// path as given (folder + name) when no entry matches.
QString findFileNoCase(const QString& folder, const QString& name);

} // namespace Foundation::Identity
