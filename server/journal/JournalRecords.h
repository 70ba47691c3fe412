#pragma once

#include <statistics/SessionEvent.h>

#include <QDateTime>
#include <QString>

namespace Server {

// The journal keeps the session events the server endpoint accepted as
// the endpoint tells of them.
using JournalEvent = Statistics::SessionEvent;

// A lesson as the journal lists it.
struct LessonInfo
{
    qint64 id = 0;
    QDateTime start;
    // Invalid while the lesson runs.
    QDateTime end;
    QString title;
    qint64 eventCount = 0;

    // Whether the lesson began on this computer's current local date.
    bool beganToday() const { return start.toLocalTime().date() == QDate::currentDate(); }
};

} // namespace Server
