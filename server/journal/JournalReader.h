#pragma once

#include "JournalRecords.h"

#include <QList>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace Server {

class SqliteConnection;

// A journal opened read-only, for tools: it writes nothing, not even to
// repair, and reads while the server goes on writing (the write-ahead log
// keeps a reader on the last commit it saw). Used by the thread that made
// it.
class JournalReader
{
public:
    // Throws Foundation::Error when PATH is missing, is not a journal, or
    // was written by a newer program.
    explicit JournalReader(const QString& path);
    ~JournalReader();

    std::optional<LessonInfo> latestLesson() const;
    QList<LessonInfo> lessons() const;
    std::vector<JournalEvent> events(qint64 lesson) const;

private:
    std::unique_ptr<SqliteConnection> m_db;
};

} // namespace Server
