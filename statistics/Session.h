#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>

namespace Statistics {

// One work as the server knows it: opened by TSMSessionInit, brought up to
// date by TSMSessionUpdate, closed by TSMSessionDone.
struct TSession
{
    // The id the station's messages find it by; 0 once finished.
    std::uint32_t Id = 0;
    QString PupilName;
    // 0 running, 1 completed, 2 broken off by the pupil.
    std::uint8_t State = 0;
    // "K" control mode, "T" training mode.
    QString Mode;
    std::uint32_t QuestionNo = 0;
    double Points = 0;
    double MaxPoints = 0;
    QString SchoolMark;
    // Days since 30 December 1899, local time.
    double StartTime = 0;
    double LastTime = 0;
    QString ComputerName;
    QString UserName;
    // The station's reply address; text messages to it go there.
    QString Address;
    QString Topics;
    // One report per checked answer, in the order they arrived.
    QStringList Details;
    // The characters of all of Details, held against the server's limits.
    qsizetype DetailsChars = 0;
};

} // namespace Statistics
