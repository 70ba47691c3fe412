/*
 * Reads and writes the setup dialog's options in the configuration file, and builds the server
 * list from servers' reply addresses. read takes all fifteen keys from one read of the file, while
 * save writes them one key at a time. serverEntry reduces a reply address to a computer name, or
 * "." for this one.
 */
#include "SetupOptions.h"

namespace Station {

using Foundation::ConfigKey;

SetupOptions SetupOptions::read(const Foundation::Configuration& configuration)
{
    // One snapshot of the file, so every option comes from the same state of it.
    const Foundation::Configuration::Values config = configuration.read();
    SetupOptions o;
    o.HideMark = config.readBool(ConfigKey::HideMark);
    o.HideDate = config.readBool(ConfigKey::HideDate);
    o.HideTime = config.readBool(ConfigKey::HideTime);
    o.HideQstNum = config.readBool(ConfigKey::HideQstNum);
    o.HideQstTime = config.readBool(ConfigKey::HideQstTime);
    o.HideTotalTime = config.readBool(ConfigKey::HideTotalTime);
    o.ControlMode = config.readBool(ConfigKey::Mode);
    o.MixQst = config.readBool(ConfigKey::MixQst);
    o.MixAns = config.readBool(ConfigKey::MixAns);
    o.ShowRightAnswers = config.readBool(ConfigKey::ShowRightAnswers);
    o.TimeLimit = config.readInteger(ConfigKey::TimeLimit);
    o.QstLimit = config.readInteger(ConfigKey::QstLimit);
    o.GlobalTimeLimit = config.readInteger(ConfigKey::GlobalTimeLimit);
    o.UsePath = config.readString(ConfigKey::UsePath);
    o.Scorehall = config.readString(ConfigKey::Scorehall);
    return o;
}

void SetupOptions::save(const Foundation::Configuration& configuration) const
{
    configuration.writeBool(ConfigKey::HideMark, HideMark);
    configuration.writeBool(ConfigKey::HideDate, HideDate);
    configuration.writeBool(ConfigKey::HideTime, HideTime);
    configuration.writeBool(ConfigKey::HideQstNum, HideQstNum);
    configuration.writeBool(ConfigKey::HideQstTime, HideQstTime);
    configuration.writeBool(ConfigKey::HideTotalTime, HideTotalTime);
    configuration.writeBool(ConfigKey::Mode, ControlMode);
    configuration.writeBool(ConfigKey::MixQst, MixQst);
    configuration.writeBool(ConfigKey::MixAns, MixAns);
    configuration.writeBool(ConfigKey::ShowRightAnswers, ShowRightAnswers);
    configuration.writeInteger(ConfigKey::TimeLimit, TimeLimit);
    configuration.writeInteger(ConfigKey::QstLimit, QstLimit);
    configuration.writeInteger(ConfigKey::GlobalTimeLimit, GlobalTimeLimit);
    configuration.writeString(ConfigKey::UsePath, UsePath);
    configuration.writeString(ConfigKey::Scorehall, Scorehall);
}

QString statisticsFolder(const QString& text)
{
    // E.g. "D:\Stat" becomes "D:\Stat/", while "D:\Stat\" stays as it is and an empty text stays
    // empty.
    if (text.isEmpty() || text.endsWith(u'/') || text.endsWith(u'\\'))
        return text;
    return text + u'/';
}

QString serverEntry(const QString& replyAddress, const QString& own)
{
    QStringView name(replyAddress);
    // All leading backslashes go, and the text up to the next one is the name: "\\PC7\mailslot\x"
    // gives "PC7".
    while (name.startsWith(u'\\'))
        name = name.mid(1);
    name = name.left(name.indexOf(u'\\'));
    // A match with this computer's name gives ".", the same entry as the default Scorehall value.
    if (name.compare(own, Qt::CaseInsensitive) == 0)
        return QStringLiteral(".");
    return name.toString();
}

QStringList serverEntries(const QStringList& replyAddresses, const QString& own)
{
    QStringList entries;
    for (const QString& address : replyAddresses) {
        const QString entry = serverEntry(address, own);
        // Several servers on one computer, or repeated answers, give one entry, kept at the place
        // of the first answer.
        if (!entries.contains(entry))
            entries.append(entry);
    }
    return entries;
}

} // namespace Station
