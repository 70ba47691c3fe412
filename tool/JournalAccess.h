#pragma once

#include <server/journal/JournalRecords.h>

#include <QDateTime>
#include <QString>

#include <memory>
#include <optional>

class QTextStream;

namespace Server {
class JournalReader;
}
namespace Statistics {
class SessionBook;
}

namespace Tool {

// The exit statuses of the commands that read the server's lesson journal.
enum JournalStatus
{
    JournalOk = 0,
    // The file is missing, is not a lesson journal, was written by a newer
    // program, or failed while it was read.
    JournalUnreadable = 1,
    // An unknown option, a missing or extra argument, a bad lesson id.
    JournalBadArguments = 2,
    // The lesson asked for is not in the journal, or it holds none at all.
    JournalNoLesson = 3,
};

// Opens the journal at PATH read-only; nullptr, with a line on ERR that
// names the file and the reason, when it cannot be read.
std::unique_ptr<Server::JournalReader> openJournal(const QString& command, const QString& path,
                                                   QTextStream& err);

// A failure of the journal at PATH as one line that begins with the path.
QString failureLine(const QString& path, const QString& message);

// A lesson id as given on the command line: a whole number from 1 up.
std::optional<qint64> parseLessonId(const QString& text);

// The lesson with that id; nullopt when the journal has none.
std::optional<Server::LessonInfo> findLesson(const Server::JournalReader& reader, qint64 id);

// What a lesson's replay came to: its events, and those the book refused
// (a payload that is not its kind's message, a change the limits refuse).
struct Replay
{
    qsizetype events = 0;
    qsizetype refused = 0;
};

// Replays the events of LESSON into BOOK as the server does at start.
// Throws Foundation::Error when the journal fails as it is read.
Replay replayLesson(const Server::JournalReader& reader, qint64 lesson,
                    Statistics::SessionBook& book);

// TEXT as one cell of a tab-separated line: tabs and line breaks become
// blanks.
QString cellText(QString text);

// A moment in local time with its offset from UTC, to the millisecond
// ("2024-09-02T08:30:00.000+03:00"); empty for an invalid one.
QString isoTime(const QDateTime& moment);

// A moment in local time to the second ("2024-09-02 08:30:00"), for text
// tables; empty for an invalid one.
QString localTime(const QDateTime& moment);

} // namespace Tool
