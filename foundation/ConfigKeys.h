/*
 * Declares the configuration keys, the kind of value each holds and one constexpr table giving
 * every key's section, name, type and default. configKeyInfo indexes the table with the enum's
 * integer value, so the rows must stay in enumerator order and the array size must match the
 * enumerator count.
 */
#pragma once

#include <QString>

#include <array>

namespace Foundation {

// Chooses whether a row's default comes from numberDefault or from textDefault.
enum class KeyType
{
    Boolean,
    Integer,
    String
};

// Every key of the station's configuration (and quick-start) file.
enum class ConfigKey
{
    Mode,
    MixQst,
    MixAns,
    HideMark,
    HideDate,
    HideTime,
    HideQstNum,
    HideQstTime,
    HideTotalTime,
    ShowRightAnswers,
    TimeLimit,
    GlobalTimeLimit,
    QstLimit,
    UsePath,
    Scorehall,
    Files,
    // The only key outside Options: it is stored as Count in the Families section.
    FamiliesCount,
};

struct ConfigKeyInfo
{
    ConfigKey key;
    const char16_t* section;
    const char16_t* name;
    KeyType type;
    // A boolean's default is true when this is nonzero, as with MixQst's 1.
    int numberDefault;           // booleans and integers
    const char16_t* textDefault; // strings; nullptr = the station's data folder
};

// The one table of configuration keys with their section, type and default,
// used by reading, writing and the setup dialog alike.
inline constexpr std::array<ConfigKeyInfo, 17> ConfigKeys{{
    {ConfigKey::Mode, u"Options", u"Mode", KeyType::Boolean, 0, u""},
    {ConfigKey::MixQst, u"Options", u"MixQst", KeyType::Boolean, 1, u""},
    {ConfigKey::MixAns, u"Options", u"MixAns", KeyType::Boolean, 1, u""},
    {ConfigKey::HideMark, u"Options", u"HideMark", KeyType::Boolean, 0, u""},
    {ConfigKey::HideDate, u"Options", u"HideDate", KeyType::Boolean, 0, u""},
    {ConfigKey::HideTime, u"Options", u"HideTime", KeyType::Boolean, 0, u""},
    {ConfigKey::HideQstNum, u"Options", u"HideQstNum", KeyType::Boolean, 0, u""},
    {ConfigKey::HideQstTime, u"Options", u"HideQstTime", KeyType::Boolean, 0, u""},
    {ConfigKey::HideTotalTime, u"Options", u"HideTotalTime", KeyType::Boolean, 0, u""},
    {ConfigKey::ShowRightAnswers, u"Options", u"ShowRightAnswers", KeyType::Boolean, 1, u""},
    {ConfigKey::TimeLimit, u"Options", u"TimeLimit", KeyType::Integer, 0, u""},
    {ConfigKey::GlobalTimeLimit, u"Options", u"GlobalTimeLimit", KeyType::Integer, 0, u""},
    {ConfigKey::QstLimit, u"Options", u"QstLimit", KeyType::Integer, 5, u""},
    {ConfigKey::UsePath, u"Options", u"UsePath", KeyType::String, 0, nullptr},
    {ConfigKey::Scorehall, u"Options", u"Scorehall", KeyType::String, 0, u"."},
    {ConfigKey::Files, u"Options", u"Files", KeyType::String, 0, u""},
    {ConfigKey::FamiliesCount, u"Families", u"Count", KeyType::Integer, 0, u""},
}};

// In debug builds this asserts that the row found holds the requested key, which catches a table
// out of enum order.
const ConfigKeyInfo& configKeyInfo(ConfigKey key);

} // namespace Foundation
