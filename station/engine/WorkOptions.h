#pragma once

#include <foundation/Configuration.h>

#include <QString>

namespace Station {

// The options that shape one work, read from one read of the configuration
// file at Start, each key with its default.
struct WorkOptions
{
    bool ControlMode = false;
    bool MixQst = true;
    bool MixAns = true;
    int QstTimeLimit = 0;  // seconds; 0 or less: none
    int WorkTimeLimit = 0; // seconds; 0 or less: none
    int QstLimit = 5;
    bool ShowRightAnswers = true;
    bool HideQstTime = false;
    bool HideTotalTime = false;
    bool HideMark = false;
    bool HideQstNum = false;
    bool HideDate = false;
    bool HideTime = false;
    QString Scorehall = QStringLiteral(".");

    // The hide options of the two countdowns are read only when their limit
    // is set; the work limit is stored in minutes.
    static WorkOptions read(const Foundation::Configuration& configuration);
};

} // namespace Station
