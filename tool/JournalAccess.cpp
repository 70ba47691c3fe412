/*
 * Helpers shared by the commands that read the lesson journal. They open a journal and report a
 * failure as one line, parse and look up lesson ids, replay a lesson's events into a session book,
 * and format text and moments for output. openJournal turns the reader's constructor exception
 * into a nullptr and an error line. failureLine passes its text through cellText, so a message
 * with line breaks still prints as one line.
 */
#include "JournalAccess.h"

#include <foundation/Error.h>
#include <server/journal/JournalReader.h>
#include <statistics/SessionBook.h>
#include <statistics/StatMessages.h>

#include <QRegularExpression>
#include <QTextStream>

namespace Tool {

std::unique_ptr<Server::JournalReader> openJournal(const QString& command, const QString& path,
                                                   QTextStream& err)
{
    try {
        return std::make_unique<Server::JournalReader>(path);
    } catch (const Foundation::Error& e) {
        err << "kv2tool " << command << ": " << failureLine(path, e.message()) << '\n';
        return nullptr;
    }
}

QString failureLine(const QString& path, const QString& message)
{
    // The reader names the file where it fails to open it; a statement that
    // fails later names itself instead.
    return cellText(message.startsWith(path) ? message : path + QStringLiteral(": ") + message);
}

std::optional<qint64> parseLessonId(const QString& text)
{
    bool ok = false;
    const qint64 id = text.toLongLong(&ok);
    // toLongLong fails on "", "1.5" or "x", and id < 1 rejects "0" and negatives, so each of these
    // is a bad lesson id.
    if (!ok || id < 1)
        return std::nullopt;
    return id;
}

std::optional<Server::LessonInfo> findLesson(const Server::JournalReader& reader, qint64 id)
{
    // A linear scan over every lesson; the first one with the id is returned.
    for (const Server::LessonInfo& lesson : reader.lessons())
        if (lesson.id == id)
            return lesson;
    return std::nullopt;
}

Replay replayLesson(const Server::JournalReader& reader, qint64 lesson,
                    Statistics::SessionBook& book)
{
    // The payloads are read as the endpoint reads a datagram's record.
    Statistics::registerStatisticsClasses();
    Replay replay;
    for (const Server::JournalEvent& event : reader.events(lesson)) {
        ++replay.events;
        // A refused event is only counted, and the replay goes on with the events after it.
        if (!book.replay(event))
            ++replay.refused;
    }
    return replay;
}

QString cellText(QString text)
{
    // Static, so the pattern is built once and reused by every call.
    static const QRegularExpression breaks(QStringLiteral("[\\t\\r\\n]"));
    return text.replace(breaks, QStringLiteral(" "));
}

QString isoTime(const QDateTime& moment)
{
    if (!moment.isValid())
        return {};
    const QDateTime local = moment.toLocalTime();
    return local.toOffsetFromUtc(local.offsetFromUtc()).toString(Qt::ISODateWithMs);
}

QString localTime(const QDateTime& moment)
{
    if (!moment.isValid())
        return {};
    return moment.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

} // namespace Tool
