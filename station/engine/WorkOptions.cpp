/*
 * Builds the work options from the stored setup options, converting the work limit to seconds and
 * dropping hide flags for countdowns that have no limit.
 */
#include "WorkOptions.h"

#include "SetupOptions.h"

#include <algorithm>
#include <cstdint>

namespace Station {

WorkOptions WorkOptions::read(const Foundation::Configuration& configuration)
{
    const SetupOptions stored = SetupOptions::read(configuration);
    WorkOptions o;
    o.ControlMode = stored.ControlMode;
    o.MixQst = stored.MixQst;
    o.MixAns = stored.MixAns;
    o.QstTimeLimit = stored.TimeLimit;
    // Minutes to seconds, kept inside 32 bits for absurd hand-edited values.
    const qint64 workSeconds = qint64(stored.GlobalTimeLimit) * 60;
    // For example, 90 minutes gives 5400 seconds. A negative value stays negative, which means no
    // limit.
    o.WorkTimeLimit = int(std::clamp<qint64>(workSeconds, INT32_MIN, INT32_MAX));
    o.QstLimit = stored.QstLimit;
    o.ShowRightAnswers = stored.ShowRightAnswers;
    o.Scorehall = stored.Scorehall;
    // With no limit there is no countdown, so its hide flag stays false.
    o.HideTotalTime = o.WorkTimeLimit > 0 && stored.HideTotalTime;
    o.HideQstTime = o.QstTimeLimit > 0 && stored.HideQstTime;
    o.HideMark = stored.HideMark;
    o.HideQstNum = stored.HideQstNum;
    o.HideDate = stored.HideDate;
    o.HideTime = stored.HideTime;
    return o;
}

} // namespace Station
