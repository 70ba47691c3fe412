#include "WorkOptions.h"

#include <algorithm>
#include <cstdint>

namespace Station {

using Foundation::ConfigKey;

WorkOptions WorkOptions::read(const Foundation::Configuration& configuration)
{
    const Foundation::Configuration::Values config = configuration.read();
    WorkOptions o;
    o.ControlMode = config.readBool(ConfigKey::Mode);
    o.MixQst = config.readBool(ConfigKey::MixQst);
    o.MixAns = config.readBool(ConfigKey::MixAns);
    o.QstTimeLimit = config.readInteger(ConfigKey::TimeLimit);
    // Minutes to seconds, kept inside 32 bits for absurd hand-edited values.
    const qint64 workSeconds = qint64(config.readInteger(ConfigKey::GlobalTimeLimit)) * 60;
    o.WorkTimeLimit = int(std::clamp<qint64>(workSeconds, INT32_MIN, INT32_MAX));
    o.QstLimit = config.readInteger(ConfigKey::QstLimit);
    o.ShowRightAnswers = config.readBool(ConfigKey::ShowRightAnswers);
    o.Scorehall = config.readString(ConfigKey::Scorehall);
    if (o.WorkTimeLimit > 0)
        o.HideTotalTime = config.readBool(ConfigKey::HideTotalTime);
    if (o.QstTimeLimit > 0)
        o.HideQstTime = config.readBool(ConfigKey::HideQstTime);
    o.HideMark = config.readBool(ConfigKey::HideMark);
    o.HideQstNum = config.readBool(ConfigKey::HideQstNum);
    o.HideDate = config.readBool(ConfigKey::HideDate);
    o.HideTime = config.readBool(ConfigKey::HideTime);
    return o;
}

} // namespace Station
