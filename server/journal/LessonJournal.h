#pragma once

#include "JournalRecords.h"

#include <QList>
#include <QObject>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace Server {

class SqliteConnection;

// The server's lesson journal: every session event the endpoint accepted,
// in the lesson it belongs to, kept in one SQLite database in WAL mode.
//
// A worker thread owns the database. record() only queues an event, so the
// caller never waits for the disk; the worker commits what was queued in
// one transaction BatchWindowMs after the first event of the batch, with
// synchronous=FULL, so a killed server loses at most the events of that
// window. A failed commit keeps its events queued and is tried again every
// RetryDelayMs. Everything else waits for the worker, behind the events
// queued before it, and throws Foundation::Error when the database fails.
//
// Opening never stops the server. A file that is not SQLite, is damaged,
// holds other tables or a newer version of these is renamed aside (with
// its -wal and -shm, the time in the name) and a fresh journal is started;
// where the folder cannot be written, or the file is held by another
// writer, the journal is off and the file left alone. opening() says what
// happened, in a sentence for the window's status.
class LessonJournal : public QObject
{
    Q_OBJECT

public:
    static constexpr int DefaultRetentionDays = 90;
    static constexpr int BatchWindowMs = 200;
    static constexpr int RetryDelayMs = 1000;
    // Events queued beyond this (a disk that stopped taking writes) are
    // dropped and counted rather than filling memory.
    static constexpr qsizetype MaxQueuedBytes = 256 * 1024 * 1024;

    enum class Problem
    {
        None,
        // Not an SQLite file, or SQLite finds it damaged: kept aside.
        Damaged,
        // An SQLite file without the journal's tables: kept aside.
        ForeignSchema,
        // A journal written by a newer program: kept aside.
        NewerSchema,
        // The file is held by another writer, or the disk fails: the
        // journal is off and the file left as it is.
        Unavailable,
        // The folder cannot be made or written: the journal is off.
        FolderUnwritable,
    };

    struct Opening
    {
        Problem problem = Problem::None;
        // Whether events are being kept: false means running without a
        // journal.
        bool open = false;
        // What the teacher should be told; empty when nothing went wrong.
        QString reason;
        // Where the bad file went; empty when nothing was kept aside.
        QString keptAside;
        // Lessons deleted for being older than the retention.
        int deletedLessons = 0;
    };

    // $XDG_DATA_HOME/kvilant2/scorehall/scorehall.sqlite.
    static QString defaultPath();

    // Opens or creates the journal at PATH (its folder too) and waits for
    // that. Lessons begun more than RETENTION_DAYS days ago are deleted
    // (0 keeps everything), and the file is vacuumed when more than a
    // quarter of it is then free.
    explicit LessonJournal(const QString& path = defaultPath(),
                           int retentionDays = DefaultRetentionDays, QObject* parent = nullptr);
    // Commits everything recorded, then closes.
    ~LessonJournal() override;

    const Opening& opening() const { return m_opening; }
    bool isOpen() const { return m_opening.open; }
    const QString& path() const { return m_path; }

    // Ends the current lesson, if any, and begins a new one that new events
    // go to; returns its id (0 without a journal). The RUNNING sessions of
    // the lesson that ends go on in the new one: their events so far are
    // copied into it, so that it replays them whole.
    qint64 beginLesson(const QString& title = QString(),
                       const QList<std::uint32_t>& running = {});
    // Makes lesson ID current again: it runs on, its end time cleared.
    void continueLesson(qint64 id);
    // Gives the current lesson its end time; until a lesson is begun or
    // continued, events are not kept.
    void endLesson();
    // 0 when no lesson is current.
    qint64 currentLesson() const { return m_currentLesson; }
    void setTitle(qint64 lesson, const QString& title);

    std::optional<LessonInfo> latestLesson();
    QList<LessonInfo> lessons();
    std::vector<JournalEvent> events(qint64 lesson);

    // Queues EVENT for the current lesson; never waits for the disk.
    void record(JournalEvent event);
    // Waits until everything recorded so far has been committed, or its
    // commit has failed.
    void flush();
    // Events not kept: recorded with no current lesson, beyond
    // MaxQueuedBytes, or still failing when the journal closed.
    quint64 droppedEvents() const { return m_dropped.load(); }

Q_SIGNALS:
    // The first of a run of failed commits; the events stay queued.
    void writeFailed(const QString& reason);
    // A commit succeeded after failures.
    void writesResumed();

private:
    class Worker;

    // Runs WORK on the worker thread with the database and waits for it;
    // does nothing without a journal.
    void call(const std::function<void(SqliteConnection&)>& work);

    QString m_path;
    Opening m_opening;
    qint64 m_currentLesson = 0;
    std::atomic<quint64> m_dropped{0};
    std::unique_ptr<Worker> m_worker;
};

} // namespace Server
