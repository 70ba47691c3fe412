/*
 * Holds the journal's SQL: the schema's migration steps, lesson rows, and the event rows written
 * for each lesson. inspect tells an empty, foreign or journal database apart and reads its
 * version, and migrate runs every step above that version. The remaining functions insert, update,
 * read and delete rows through SqliteConnection's prepare and run. Times are stored as
 * milliseconds since the epoch, and a null end_ms marks a lesson still running.
 */
#include "JournalTables.h"

#include "SqliteConnection.h"

#include <foundation/Error.h>

#include <QSqlDatabase>
#include <QVariant>

namespace Server::JournalTables {
namespace {

// Step N brings a journal of version N - 1 to version N; an empty database
// takes every step. A later version appends its step (ALTER TABLE, new
// tables, copied rows) and raises SchemaVersion; steps are never changed
// once released.
struct MigrationStep
{
    int version;
    QStringList statements;
};

// Steps are listed in ascending version order, which migrate relies on to apply them one after
// another.
QList<MigrationStep> migrationSteps()
{
    const QString id = SqliteConnection::autoIdColumn();
    return {
        {1,
         {
             QStringLiteral("CREATE TABLE journal_schema (version INTEGER NOT NULL)"),
             QStringLiteral("INSERT INTO journal_schema (version) VALUES (0)"),
             QStringLiteral("CREATE TABLE lessons ("
                            "id %1, "
                            "start_ms BIGINT NOT NULL, "
                            "end_ms BIGINT, "
                            "title VARCHAR(%2) NOT NULL)")
                 .arg(id)
                 .arg(MaxTitleLength),
             QStringLiteral("CREATE INDEX lessons_by_start ON lessons (start_ms)"),
             QStringLiteral("CREATE TABLE events ("
                            "id %1, "
                            "lesson_id BIGINT NOT NULL REFERENCES lessons (id), "
                            "arrived_ms BIGINT NOT NULL, "
                            "computer VARCHAR(%2) NOT NULL, "
                            "session_id BIGINT NOT NULL, "
                            "kind SMALLINT NOT NULL CHECK (kind IN (0, 1, 2)), "
                            "payload %3 NOT NULL)")
                 .arg(id)
                 .arg(MaxComputerLength)
                 .arg(SqliteConnection::bytesColumn()),
             QStringLiteral("CREATE INDEX events_by_lesson ON events (lesson_id, id)"),
         }},
    };
}

// A text column is NOT NULL, and Qt binds a null QString as NULL.
QString notNull(const QString& text)
{
    return text.isNull() ? QStringLiteral("") : text;
}

// An invalid time binds a typed null, so setLessonEnd with an invalid END clears end_ms and the
// lesson reads as running again.
QVariant millis(const QDateTime& time)
{
    return time.isValid() ? QVariant(time.toMSecsSinceEpoch())
                          : QVariant(QMetaType::fromType<qint64>());
}

QDateTime fromMillis(const QVariant& value)
{
    // A null column, such as the end of a running lesson, gives an invalid QDateTime.
    return value.isNull() ? QDateTime() : QDateTime::fromMSecsSinceEpoch(value.toLongLong());
}

QList<LessonInfo> readLessons(SqliteConnection& db, const QString& where)
{
    // The LEFT JOIN keeps lessons with no events, and COUNT(e.id) counts only matched rows, so
    // such a lesson shows 0 events. WHERE is spliced in before GROUP BY and comes only from this
    // file's callers.
    QSqlQuery query =
        db.prepare(QStringLiteral("SELECT l.id, l.start_ms, l.end_ms, l.title, COUNT(e.id) "
                                  "FROM lessons l LEFT JOIN events e ON e.lesson_id = l.id %1 "
                                  "GROUP BY l.id, l.start_ms, l.end_ms, l.title ORDER BY l.id")
                       .arg(where));
    db.run(query);
    QList<LessonInfo> out;
    while (query.next()) {
        LessonInfo lesson;
        lesson.id = query.value(0).toLongLong();
        lesson.start = fromMillis(query.value(1));
        lesson.end = fromMillis(query.value(2));
        lesson.title = query.value(3).toString();
        lesson.eventCount = query.value(4).toLongLong();
        out.append(lesson);
    }
    return out;
}

} // namespace

Contents inspect(SqliteConnection& db)
{
    const QStringList tables = db.database().tables();
    // A database with no tables gives the default Contents rather than Foreign.
    if (tables.isEmpty())
        return {};
    for (const QString& table :
         {QStringLiteral("journal_schema"), QStringLiteral("lessons"), QStringLiteral("events")}) {
        // A missing journal table makes the database Foreign; names are compared
        // case-insensitively, as SQLite treats them.
        if (!tables.contains(table, Qt::CaseInsensitive))
            return {Contents::Kind::Foreign, 0};
    }
    QSqlQuery query = db.prepare(QStringLiteral("SELECT version FROM journal_schema"));
    db.run(query);
    bool number = false;
    // A missing row or a version that is not an integer counts as Foreign, like a version below 1.
    const int version = query.next() ? query.value(0).toInt(&number) : 0;
    if (!number || version < 1)
        return {Contents::Kind::Foreign, 0};
    return {Contents::Kind::Journal, version};
}

void migrate(SqliteConnection& db, int from)
{
    // Starting from 0 runs every step. Each step's version is written right after its statements,
    // so the stored version names the last step that ran.
    for (const MigrationStep& step : migrationSteps()) {
        if (step.version <= from)
            continue;
        for (const QString& statement : step.statements)
            db.exec(statement);
        QSqlQuery mark = db.prepare(QStringLiteral("UPDATE journal_schema SET version = ?"));
        mark.addBindValue(step.version);
        db.run(mark);
    }
}

qint64 insertLesson(SqliteConnection& db, const QDateTime& start, const QString& title)
{
    QSqlQuery query = db.prepare(QStringLiteral(
        "INSERT INTO lessons (start_ms, end_ms, title) VALUES (?, NULL, ?) RETURNING id"));
    query.addBindValue(start.toMSecsSinceEpoch());
    // The title is cut to MaxTitleLength characters, the column's declared length.
    query.addBindValue(notNull(title.left(MaxTitleLength)));
    db.run(query);
    if (!query.next())
        throw Foundation::Error(QStringLiteral("a new lesson got no id"));
    return query.value(0).toLongLong();
}

bool setLessonEnd(SqliteConnection& db, qint64 lesson, const QDateTime& end)
{
    QSqlQuery query = db.prepare(QStringLiteral("UPDATE lessons SET end_ms = ? WHERE id = ?"));
    query.addBindValue(millis(end));
    query.addBindValue(lesson);
    db.run(query);
    // False when no lesson has that id.
    return query.numRowsAffected() > 0;
}

bool setLessonTitle(SqliteConnection& db, qint64 lesson, const QString& title)
{
    QSqlQuery query = db.prepare(QStringLiteral("UPDATE lessons SET title = ? WHERE id = ?"));
    query.addBindValue(notNull(title.left(MaxTitleLength)));
    query.addBindValue(lesson);
    db.run(query);
    return query.numRowsAffected() > 0;
}

QList<LessonInfo> lessons(SqliteConnection& db)
{
    return readLessons(db, QString());
}

std::optional<LessonInfo> latestLesson(SqliteConnection& db)
{
    const QList<LessonInfo> latest =
        readLessons(db, QStringLiteral("WHERE l.id = (SELECT MAX(id) FROM lessons)"));
    if (latest.isEmpty())
        return std::nullopt;
    return latest.front();
}

std::vector<JournalEvent> events(SqliteConnection& db, qint64 lesson)
{
    QSqlQuery query =
        db.prepare(QStringLiteral("SELECT kind, arrived_ms, computer, session_id, payload "
                                  "FROM events WHERE lesson_id = ? ORDER BY id"));
    query.addBindValue(lesson);
    db.run(query);
    std::vector<JournalEvent> out;
    while (query.next()) {
        const int kind = query.value(0).toInt();
        // A kind outside Opened to Done fails the whole read rather than being skipped.
        if (kind < int(JournalEvent::Kind::Opened) || kind > int(JournalEvent::Kind::Done))
            throw Foundation::Error(QStringLiteral("an event of lesson %1 has the unknown kind %2")
                                        .arg(lesson)
                                        .arg(kind));
        JournalEvent event;
        event.kind = JournalEvent::Kind(kind);
        event.arrived = fromMillis(query.value(1));
        event.computer = query.value(2).toString();
        // session_id is stored as a BIGINT from a 32-bit id and is cast back here.
        event.sessionId = std::uint32_t(query.value(3).toLongLong());
        event.payload = query.value(4).toByteArray();
        out.push_back(std::move(event));
    }
    return out;
}

int copyRunningSession(SqliteConnection& db, qint64 from, qint64 to, std::uint32_t session)
{
    // The session's events from its last opening on: an id is unique only
    // among the sessions running at one time.
    QSqlQuery query = db.prepare(QStringLiteral(
        "INSERT INTO events (lesson_id, arrived_ms, computer, session_id, kind, payload) "
        "SELECT ?, arrived_ms, computer, session_id, kind, payload FROM events "
        "WHERE lesson_id = ? AND session_id = ? AND id >= "
        "(SELECT MAX(id) FROM events WHERE lesson_id = ? AND session_id = ? AND kind = ?) "
        "ORDER BY id"));
    query.addBindValue(to);
    query.addBindValue(from);
    query.addBindValue(qint64(session));
    query.addBindValue(from);
    query.addBindValue(qint64(session));
    query.addBindValue(int(JournalEvent::Kind::Opened));
    db.run(query);
    return query.numRowsAffected();
}

int deleteLessonsBefore(SqliteConnection& db, const QDateTime& cutoff)
{
    const qint64 ms = cutoff.toMSecsSinceEpoch();
    // Events go first because they reference their lesson. Lessons count as old only when they
    // start strictly before CUTOFF.
    QSqlQuery events = db.prepare(QStringLiteral(
        "DELETE FROM events WHERE lesson_id IN (SELECT id FROM lessons WHERE start_ms < ?)"));
    events.addBindValue(ms);
    db.run(events);
    QSqlQuery lessons = db.prepare(QStringLiteral("DELETE FROM lessons WHERE start_ms < ?"));
    lessons.addBindValue(ms);
    db.run(lessons);
    // The count is of lessons deleted, not of events.
    return lessons.numRowsAffected();
}

EventWriter::EventWriter(SqliteConnection& db)
    : m_db(db), m_insert(db.prepare(QStringLiteral(
                    "INSERT INTO events (lesson_id, arrived_ms, computer, session_id, kind, "
                    "payload) VALUES (?, ?, ?, ?, ?, ?)")))
{}

void EventWriter::insert(qint64 lesson, const JournalEvent& event)
{
    m_insert.bindValue(0, lesson);
    m_insert.bindValue(1, event.arrived.toMSecsSinceEpoch());
    // The computer name is cut to MaxComputerLength characters, and a null one is stored as an
    // empty text to satisfy NOT NULL.
    m_insert.bindValue(2, notNull(event.computer.left(MaxComputerLength)));
    m_insert.bindValue(3, qint64(event.sessionId));
    m_insert.bindValue(4, int(event.kind));
    // A null QByteArray would be bound as NULL; an empty one is no bytes.
    m_insert.bindValue(5, event.payload.isNull() ? QByteArray("") : event.payload);
    m_db.run(m_insert);
}

} // namespace Server::JournalTables
