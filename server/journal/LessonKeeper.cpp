#include "LessonKeeper.h"

#include "LessonJournal.h"

#include <foundation/Error.h>
#include <statistics/Scorehaller.h>

namespace Server {

LessonKeeper::LessonKeeper(Statistics::TScorehaller& endpoint, LessonJournal& journal,
                           QObject* parent)
    : QObject(parent), m_endpoint(endpoint), m_journal(journal)
{
    if (!journal.isOpen())
        return;
    try {
        const std::optional<LessonInfo> latest = journal.latestLesson();
        if (latest && latest->beganToday()) {
            for (const JournalEvent& event : journal.events(latest->id)) {
                ++m_resumed.events;
                if (!endpoint.replay(event))
                    ++m_resumed.refused;
            }
            journal.continueLesson(latest->id);
            m_resumed.lesson = latest->id;
        } else {
            journal.beginLesson();
        }
    } catch (const Foundation::Error&) {
        // The journal failed as it was read: the server runs on with what
        // was replayed, and records into a lesson of its own if it can.
        try {
            if (journal.currentLesson() == 0)
                journal.beginLesson();
        } catch (const Foundation::Error&) {
        }
    }
    connect(&endpoint, &Statistics::TScorehaller::sessionEvent, this,
            [this](const Statistics::SessionEvent& event) { m_journal.record(event); });
}

qsizetype LessonKeeper::clearTable()
{
    QList<std::uint32_t> running;
    for (const auto& session : m_endpoint.Sessions())
        if (session->Id != 0)
            running.append(session->Id);
    try {
        m_journal.beginLesson(QString(), running);
    } catch (const Foundation::Error&) {
        // The table is cleared all the same; the journal's own signals say
        // why it fails.
    }
    return m_endpoint.book().dropFinished();
}

} // namespace Server
