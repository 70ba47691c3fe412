/*
 * Resolves each key's section, name and default through configKeyInfo, reading from a ProfileData
 * snapshot and writing through the Profile.
 */
#include "Configuration.h"

#include "Identity.h"

namespace Foundation {
namespace {

QString str(const char16_t* text)
{
    return QString::fromUtf16(text);
}

} // namespace

bool Configuration::Values::readBool(ConfigKey key) const
{
    const auto& info = configKeyInfo(key);
    // The numeric default becomes a boolean by comparison with zero, so MixQst defaults to true.
    return m_data.readBool(str(info.section), str(info.name), info.numberDefault != 0);
}

int Configuration::Values::readInteger(ConfigKey key) const
{
    const auto& info = configKeyInfo(key);
    return m_data.readInteger(str(info.section), str(info.name), info.numberDefault);
}

QString Configuration::Values::readString(ConfigKey key) const
{
    const auto& info = configKeyInfo(key);
    // String reads take defaultText(), so UsePath falls back to the data folder.
    return m_data.readString(str(info.section), str(info.name), defaultText(key));
}

QString Configuration::defaultText(ConfigKey key)
{
    const auto& info = configKeyInfo(key);
    // Only a null textDefault calls Identity::dataFolder(); Scorehall returns its own ".".
    return info.textDefault ? str(info.textDefault) : Identity::dataFolder();
}

void Configuration::writeBool(ConfigKey key, bool value) const
{
    const auto& info = configKeyInfo(key);
    m_profile.writeBool(str(info.section), str(info.name), value);
}

void Configuration::writeInteger(ConfigKey key, int value) const
{
    const auto& info = configKeyInfo(key);
    m_profile.writeInteger(str(info.section), str(info.name), value);
}

void Configuration::writeString(ConfigKey key, const QString& value) const
{
    const auto& info = configKeyInfo(key);
    m_profile.writeString(str(info.section), str(info.name), value);
}

} // namespace Foundation
