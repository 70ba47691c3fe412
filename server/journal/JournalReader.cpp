/*
 * Opens a lesson journal read-only and checks it before any read: the file must exist, hold the
 * journal's tables, and carry a schema version this program knows. After that, each read passes
 * straight to JournalTables on the one connection.
 */
#include "JournalReader.h"

#include "JournalTables.h"
#include "SqliteConnection.h"

#include <foundation/Error.h>

#include <QFileInfo>

namespace Server {

JournalReader::JournalReader(const QString& path)
{
    // SQLite would report a missing file as one it cannot open.
    if (!QFileInfo(path).isFile())
        throw Foundation::Error(QStringLiteral("%1: no such journal").arg(path));
    m_db = std::make_unique<SqliteConnection>(path, SqliteConnection::Access::ReadOnly);
    m_db->open();
    // Only a newer version is refused; an older journal is read as it stands, since no migration
    // runs here.
    const JournalTables::Contents contents = JournalTables::inspect(*m_db);
    if (contents.kind != JournalTables::Contents::Kind::Journal)
        throw Foundation::Error(QStringLiteral("%1: not a lesson journal").arg(path));
    if (contents.version > JournalTables::SchemaVersion)
        throw Foundation::Error(
            QStringLiteral("%1: written by a newer program (journal version %2, this program "
                           "reads up to %3)")
                .arg(path, QString::number(contents.version),
                     QString::number(JournalTables::SchemaVersion)));
}

JournalReader::~JournalReader() = default;

std::optional<LessonInfo> JournalReader::latestLesson() const
{
    return JournalTables::latestLesson(*m_db);
}

QList<LessonInfo> JournalReader::lessons() const
{
    return JournalTables::lessons(*m_db);
}

std::vector<JournalEvent> JournalReader::events(qint64 lesson) const
{
    return JournalTables::events(*m_db, lesson);
}

} // namespace Server
