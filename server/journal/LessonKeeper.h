#pragma once

#include <QObject>

namespace Statistics {
class TScorehaller;
}

namespace Server {

class LessonJournal;

// Keeps the server's live lesson in its journal. Made beside a fresh
// endpoint, it brings back the journal's latest lesson when that began
// today, every session with its rows, reports and state, so that a
// restarted server shows what it showed and a station still at work goes
// on reporting to its row; otherwise it begins a new lesson. From then on
// every session event the endpoint accepts is recorded. Both must outlive
// the keeper.
class LessonKeeper : public QObject
{
    Q_OBJECT

public:
    LessonKeeper(Statistics::TScorehaller& endpoint, LessonJournal& journal,
                 QObject* parent = nullptr);

    // What the start brought back: the lesson continued (0 when a new one
    // began), its events replayed and those that could not be.
    struct Resumed
    {
        qint64 lesson = 0;
        qsizetype events = 0;
        qsizetype refused = 0;
    };
    const Resumed& resumed() const { return m_resumed; }

    // Ends the lesson and begins the next: the finished works leave the
    // endpoint, the running ones go on into the new lesson. Returns how many
    // works left.
    qsizetype clearTable();

private:
    Statistics::TScorehaller& m_endpoint;
    LessonJournal& m_journal;
    Resumed m_resumed;
};

} // namespace Server
