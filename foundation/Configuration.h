#pragma once

#include "ConfigKeys.h"
#include "Profile.h"
#include "ProfileData.h"

#include <QString>

namespace Foundation {

// The configuration file (or a quick-start file) read and written through
// the keys table; every single-key read sees the file as it is at that
// moment, and read() gives many keys from one read of the file.
class Configuration
{
public:
    // The keys as the file held them when it was read.
    class Values
    {
    public:
        explicit Values(ProfileData data) : m_data(std::move(data)) {}

        bool readBool(ConfigKey key) const;
        int readInteger(ConfigKey key) const;
        QString readString(ConfigKey key) const;

    private:
        ProfileData m_data;
    };

    explicit Configuration(QString path) : m_profile(std::move(path)) {}

    const Profile& profile() const { return m_profile; }
    const QString& path() const { return m_profile.path(); }

    Values read() const { return Values(m_profile.read()); }
    bool readBool(ConfigKey key) const { return read().readBool(key); }
    int readInteger(ConfigKey key) const { return read().readInteger(key); }
    QString readString(ConfigKey key) const { return read().readString(key); }
    static QString defaultText(ConfigKey key);

    // Throw Foundation::Error "Unable to write to <file>" on failure.
    void writeBool(ConfigKey key, bool value) const;
    void writeInteger(ConfigKey key, int value) const;
    void writeString(ConfigKey key, const QString& value) const;

private:
    Profile m_profile;
};

} // namespace Foundation
