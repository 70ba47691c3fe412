#pragma once

#include "JournalRecords.h"

#include <QList>
#include <QSqlQuery>

#include <optional>
#include <vector>

namespace Server {

class SqliteConnection;

// The journal's tables and every statement on them, in standard SQL that
// PostgreSQL runs as well: the column types SQLite spells its own way come
// from SqliteConnection, and nothing here is a pragma. Times are stored as
// milliseconds since 1970 (UTC), session ids as 64-bit numbers, since
// standard SQL has no unsigned 32-bit type.
namespace JournalTables {

// The version of the tables this program writes. A database of an older
// version is brought up to it step by step; one of a newer version is not
// touched.
constexpr int SchemaVersion = 1;
// Longer texts are cut to these, which the columns declare.
constexpr qsizetype MaxTitleLength = 200;
constexpr qsizetype MaxComputerLength = 255;

// What a database holds, judged before anything is written to it.
struct Contents
{
    enum class Kind
    {
        Empty,
        Journal,
        Foreign,
    };
    Kind kind = Kind::Empty;
    // The stored version of a journal.
    int version = 0;
};
Contents inspect(SqliteConnection& db);

// Brings a journal of version FROM (0: an empty database) up to
// SchemaVersion, inside the caller's transaction.
void migrate(SqliteConnection& db, int from);

qint64 insertLesson(SqliteConnection& db, const QDateTime& start, const QString& title);
// An invalid END marks the lesson running again. Both are false when
// there is no such lesson.
bool setLessonEnd(SqliteConnection& db, qint64 lesson, const QDateTime& end);
bool setLessonTitle(SqliteConnection& db, qint64 lesson, const QString& title);
// Every lesson with its count of events, oldest first.
QList<LessonInfo> lessons(SqliteConnection& db);
// The lesson begun last, if there is any.
std::optional<LessonInfo> latestLesson(SqliteConnection& db);
// The events of LESSON in the order they were recorded.
std::vector<JournalEvent> events(SqliteConnection& db, qint64 lesson);
// Copies the events of the running SESSION of lesson FROM, from its last
// opening on, into lesson TO, in their order; returns how many.
int copyRunningSession(SqliteConnection& db, qint64 from, qint64 to, std::uint32_t session);
// Deletes the lessons begun before CUTOFF with their events; returns how
// many lessons went.
int deleteLessonsBefore(SqliteConnection& db, const QDateTime& cutoff);

// Inserts events through one prepared statement, for a batch of them.
class EventWriter
{
public:
    explicit EventWriter(SqliteConnection& db);
    void insert(qint64 lesson, const JournalEvent& event);

private:
    SqliteConnection& m_db;
    QSqlQuery m_insert;
};

} // namespace JournalTables
} // namespace Server
