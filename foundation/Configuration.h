#pragma once

#include "ConfigKeys.h"
#include "Profile.h"

#include <QString>

namespace Foundation {

// The configuration file (or a quick-start file) read and written through
// the keys table; every read sees the file as it is at that moment.
class Configuration
{
public:
    explicit Configuration(QString path) : m_profile(std::move(path)) {}

    const Profile& profile() const { return m_profile; }
    const QString& path() const { return m_profile.path(); }

    bool readBool(ConfigKey key) const;
    int readInteger(ConfigKey key) const;
    QString readString(ConfigKey key) const;
    QString defaultText(ConfigKey key) const;

    // Throw Foundation::Error "Unable to write to <file>" on failure.
    void writeBool(ConfigKey key, bool value) const;
    void writeInteger(ConfigKey key, int value) const;
    void writeString(ConfigKey key, const QString& value) const;

private:
    Profile m_profile;
};

} // namespace Foundation
