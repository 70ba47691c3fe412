/*
 * Runs the lesson journal on its own worker thread, which alone holds the SQLite connection. The
 * constructor's start() opens the database on that thread: an existing file is judged read-only
 * first, a bad file is renamed aside and a fresh one is tried once, and the thread serves only
 * when opening succeeded. record() pushes events onto a queue guarded by a mutex, and serve()
 * drains it in batches once the batch window has passed. Every other public method posts a task
 * through call() and blocks on a future, so each task runs after the events queued before it have
 * been written. stop() sets a flag, the loop commits what remains, and the thread destroys the
 * connection before it exits.
 */
#include "LessonJournal.h"

#include "JournalTables.h"
#include "SqliteConnection.h"

#include <foundation/Error.h>
#include <foundation/Identity.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <future>
#include <mutex>
#include <thread>

namespace Server {
namespace {

using Clock = std::chrono::steady_clock;

// The files SQLite keeps beside a database in WAL mode; they belong to it
// and go wherever it goes.
const QStringList CompanionSuffixes = {QStringLiteral("-wal"), QStringLiteral("-shm")};

bool folderWritable(const QString& folder)
{
    // Creating a real file is the test; QTemporaryFile removes the probe again when it is
    // destroyed at return.
    QTemporaryFile probe(folder + QStringLiteral("/.journal-probe-XXXXXX"));
    return probe.open();
}

// Renames the database and its companions to a free name with the time in
// it, beside them: "scorehall-bad-20240905-081500.sqlite" and so on, so
// the kept file and its log still open together. Empty when a rename
// failed: then what was renamed goes back, since a log left behind without
// its database would be lost.
QString keepAside(const QString& path)
{
    const QFileInfo info(path);
    // The suffix keeps its dot, or is empty for a name without one, so a counter goes before it:
    // x.sqlite becomes x-bad-<time>.sqlite, then x-bad-<time>-2.sqlite.
    const QString suffix = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
    const QString stem = info.absolutePath() + QLatin1Char('/') + info.completeBaseName() +
                         QStringLiteral("-bad-") +
                         QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    // The empty ending stands for the database itself, so a candidate name counts as taken when
    // the database or either companion already exists under it.
    const QStringList endings = QStringList{QString()} + CompanionSuffixes;
    const auto taken = [&endings](const QString& name) {
        for (const QString& ending : endings) {
            if (QFileInfo::exists(name + ending))
                return true;
        }
        return false;
    };
    QString aside = stem + suffix;
    // Counting starts at 2, so a second clash within the same second gets -2, the next -3.
    for (int n = 2; taken(aside); ++n)
        aside = stem + QLatin1Char('-') + QString::number(n) + suffix;
    QStringList moved;
    // moved records each rename that succeeded, so a failure undoes exactly those and no others.
    for (const QString& ending : endings) {
        if (!QFileInfo::exists(path + ending))
            continue;
        if (!QFile::rename(path + ending, aside + ending)) {
            for (const QString& back : moved)
                QFile::rename(aside + back, path + back);
            return QString();
        }
        moved.append(ending);
    }
    return aside;
}

// One try at opening PATH as a journal.
struct Attempt
{
    LessonJournal::Problem problem = LessonJournal::Problem::None;
    QString detail;
    // Set only by a successful attempt; every failure hands back no connection.
    std::unique_ptr<SqliteConnection> db;
    // Lessons removed by the retention delete inside this attempt's transaction.
    int deletedLessons = 0;
};

// The problem a failure of DB shows, with SQLite's words.
Attempt failed(const SqliteConnection& db, const Foundation::Error& error)
{
    using Problem = LessonJournal::Problem;
    // fileAtFault chooses between keeping the file aside (Damaged) and leaving it alone with the
    // journal off (Unavailable).
    return {db.fileAtFault() ? Problem::Damaged : Problem::Unavailable, error.message(), nullptr,
            0};
}

// A missing file skips judging and leaves contents at version 0, so migrate builds the tables from
// nothing. A failure of either connection gives Damaged or Unavailable; inspection can give
// ForeignSchema, or NewerSchema with the found version in detail.
Attempt attempt(const QString& path, int retentionDays)
{
    using Problem = LessonJournal::Problem;
    using Kind = JournalTables::Contents::Kind;
    // An existing file is judged through a read-only connection first, so
    // that a file kept aside is kept as it was found: a connection that
    // may write would fold the log into it when it closes.
    JournalTables::Contents contents;
    if (QFileInfo::exists(path)) {
        SqliteConnection judge(path, SqliteConnection::Access::ReadOnly);
        try {
            judge.open();
            // A failed check throws into failed() like any other error of the judging connection.
            judge.checkIntegrity();
            contents = JournalTables::inspect(judge);
        } catch (const Foundation::Error& error) {
            return failed(judge, error);
        }
        if (contents.kind == Kind::Foreign)
            return {Problem::ForeignSchema, QString(), nullptr, 0};
        // Refused before any writable connection exists, so the file is renamed aside exactly as
        // found.
        if (contents.version > JournalTables::SchemaVersion)
            return {Problem::NewerSchema, QString::number(contents.version), nullptr, 0};
    }
    auto db = std::make_unique<SqliteConnection>(path, SqliteConnection::Access::ReadWrite);
    try {
        db->open();
        db->useWriteAheadLog();
        int deleted = 0;
        // Migration and the retention delete share one transaction, so they commit together.
        db->transaction([&] {
            JournalTables::migrate(*db, contents.version);
            // 0 or less keeps every lesson; 90 deletes those begun before now minus 90 days.
            if (retentionDays > 0)
                deleted = JournalTables::deleteLessonsBefore(
                    *db, QDateTime::currentDateTime().addDays(-retentionDays));
        });
        // Vacuum runs after the commit, so its failure cannot turn an opened journal into a failed
        // attempt.
        try {
            db->vacuumWhenSparse();
        } catch (const Foundation::Error&) {
            // Only the file's size suffers (VACUUM needs room for a copy of
            // the database); the next start tries again.
        }
        return {Problem::None, QString(), std::move(db), deleted};
    } catch (const Foundation::Error& error) {
        return failed(*db, error);
    }
}

// Builds the status sentence for a renamed file: the problem found, then its new name. Only
// Damaged, ForeignSchema and NewerSchema reach here, since open() returns earlier for the others.
QString keptAsideReason(const LessonJournal::Opening& opening, const QString& path,
                        const QString& detail)
{
    using Problem = LessonJournal::Problem;
    QString found;
    switch (opening.problem) {
    case Problem::Damaged:
        found = QStringLiteral("Журнал уроков %1 повреждён (%2).").arg(path, detail);
        break;
    case Problem::ForeignSchema:
        found = QStringLiteral("Файл %1 не является журналом уроков.").arg(path);
        break;
    case Problem::NewerSchema:
        found = QStringLiteral("Журнал уроков %1 записан более новой версией программы "
                               "(версия %2).")
                    .arg(path, detail);
        break;
    default:
        break;
    }
    return found +
           QStringLiteral(" Он сохранён как %1, начат новый журнал.").arg(opening.keptAside);
}

} // namespace

// Members under m_mutex are used by both the caller's thread and the worker; m_db, m_writer and
// m_failing are used by the worker alone.
class LessonJournal::Worker
{
public:
    explicit Worker(LessonJournal& journal) : m_journal(journal) {}

    // Starts the thread and waits until it has opened the journal; the
    // thread ends at once when there is none.
    Opening start(const QString& path, int retentionDays)
    {
        std::promise<Opening> opened;
        std::future<Opening> opening = opened.get_future();
        // The promise moves into the thread, which fulfils it once opening is decided and before
        // serving; the writer and connection are then destroyed on the thread that made them.
        m_thread = std::thread([this, path, retentionDays, opened = std::move(opened)]() mutable {
            Opening result = open(path, retentionDays);
            const bool serving = result.open;
            opened.set_value(std::move(result));
            if (serving)
                serve();
            m_writer.reset();
            m_db.reset();
        });
        // Blocks the constructor until opening is decided. A thread that did not open is already
        // leaving, so it is joined here and stop() later finds nothing to join.
        Opening result = opening.get();
        if (!result.open)
            m_thread.join();
        return result;
    }

    // Commits what is queued and ends the thread.
    void stop()
    {
        if (!m_thread.joinable())
            return;
        {
            std::lock_guard lock(m_mutex);
            // Set under the lock so serve() cannot miss it between checking the flag and waiting.
            m_stopping = true;
        }
        m_wake.notify_one();
        m_thread.join();
    }

    // False when the queue is full.
    bool enqueue(qint64 lesson, JournalEvent&& event)
    {
        // The cost counts the Queued record, the payload's size and two bytes per QChar of the
        // computer name: a payload of size 100 from a 10-character name costs sizeof(Queued) + 100
        // + 20.
        const qsizetype bytes = qsizetype(sizeof(Queued)) + event.payload.size() +
                                event.computer.size() * qsizetype(sizeof(QChar));
        std::lock_guard lock(m_mutex);
        // Checked before adding, so the total never passes MaxQueuedBytes; a refused event is left
        // to the caller to count as dropped.
        if (m_queuedBytes + bytes > MaxQueuedBytes)
            return false;
        // Only the first event of a batch sets the deadline and wakes the worker, which is waiting
        // without a timeout; later events ride the same window, so a steady stream is committed
        // once per BatchWindowMs.
        const bool first = m_queue.empty();
        if (first)
            m_due = Clock::now() + std::chrono::milliseconds(BatchWindowMs);
        m_queue.push_back({lesson, std::move(event), bytes});
        m_queuedBytes += bytes;
        if (first)
            m_wake.notify_one();
        return true;
    }

    // Runs TASK on the thread after committing what is queued.
    void post(std::function<void()> task)
    {
        {
            std::lock_guard lock(m_mutex);
            m_tasks.push_back(std::move(task));
        }
        m_wake.notify_one();
    }

    // Used by tasks run on the worker thread while it serves.
    SqliteConnection& db() { return *m_db; }

private:
    struct Queued
    {
        qint64 lesson;
        JournalEvent event;
        qsizetype bytes;
    };

    // One attempt on PATH. Unavailable leaves the file and gives up; any other problem renames it
    // aside and tries a fresh file once. reason stays set even when the fresh file serves.
    Opening open(const QString& path, int retentionDays)
    {
        Opening opening;
        const QString folder = QFileInfo(path).absolutePath();
        // mkpath also succeeds for a folder that already exists, so the probe is what shows
        // whether it takes writes.
        if (!QDir().mkpath(folder) || !folderWritable(folder)) {
            opening.problem = Problem::FolderUnwritable;
            opening.reason =
                QStringLiteral("Папка %1 недоступна для записи: журнал уроков не ведётся.")
                    .arg(folder);
            return opening;
        }
        Attempt first = attempt(path, retentionDays);
        opening.problem = first.problem;
        if (first.problem == Problem::None)
            return serving(opening, std::move(first));
        if (first.problem == Problem::Unavailable) {
            opening.reason =
                QStringLiteral("Журнал уроков %1 не открывается (%2): журнал уроков не ведётся.")
                    .arg(path, first.detail);
            return opening;
        }
        opening.keptAside = keepAside(path);
        if (opening.keptAside.isEmpty()) {
            opening.reason = QStringLiteral("Журнал уроков %1 нельзя открыть (%2) и нельзя "
                                            "переименовать: журнал уроков не ведётся.")
                                 .arg(path, first.detail);
            return opening;
        }
        opening.reason = keptAsideReason(opening, path, first.detail);
        // No file is left at PATH now, so this attempt skips judging and migrates from version 0.
        Attempt fresh = attempt(path, retentionDays);
        if (fresh.problem != Problem::None) {
            opening.reason += QStringLiteral(" Новый журнал не создан (%1): журнал уроков не "
                                             "ведётся.")
                                  .arg(fresh.detail);
            return opening;
        }
        return serving(opening, std::move(fresh));
    }

    Opening serving(Opening opening, Attempt&& attempt)
    {
        m_db = std::move(attempt.db);
        // The writer is made only after m_db holds the connection it prepares its statement on.
        m_writer.emplace(*m_db);
        opening.open = true;
        opening.deletedLessons = attempt.deletedLessons;
        return opening;
    }

    // Waits until a task or stop arrives, or until a non-empty queue's deadline passes. Tasks and
    // stop cut the batch window short, so the events queued before a task are written before it
    // runs.
    void serve()
    {
        for (;;) {
            std::deque<Queued> batch;
            std::vector<std::function<void()>> tasks;
            bool stopping = false;
            {
                std::unique_lock lock(m_mutex);
                for (;;) {
                    if (m_stopping || !m_tasks.empty())
                        break;
                    if (m_queue.empty())
                        m_wake.wait(lock);
                    else if (Clock::now() >= m_due)
                        break;
                    else
                        m_wake.wait_until(lock, m_due);
                }
                // The queue and the tasks are taken whole, so the lock is held only for these
                // swaps and never during disk writes.
                batch.swap(m_queue);
                // Reset with the queue so record() can fill it again while this batch is written;
                // write() adds the batch's bytes back if it fails.
                m_queuedBytes = 0;
                tasks.swap(m_tasks);
                stopping = m_stopping;
            }
            if (!batch.empty())
                write(batch, stopping);
            for (const auto& task : tasks)
                task();
            if (stopping)
                return;
        }
    }

    // Inserts the batch in one transaction through the prepared writer. On failure the batch goes
    // back in front of the queue, or is counted dropped when LAST, since no later loop would retry
    // it. Signals are queued to the journal's thread: writeFailed on the first failure of a run,
    // writesResumed on the next success.
    void write(std::deque<Queued>& batch, bool last)
    {
        try {
            m_db->transaction([&] {
                for (const Queued& queued : batch)
                    m_writer->insert(queued.lesson, queued.event);
            });
            if (m_failing) {
                m_failing = false;
                QMetaObject::invokeMethod(
                    &m_journal, [journal = &m_journal] { Q_EMIT journal->writesResumed(); },
                    Qt::QueuedConnection);
            }
        } catch (const Foundation::Error& error) {
            if (last) {
                // m_dropped is atomic, so the worker counts here while droppedEvents() reads it on
                // another thread.
                m_journal.m_dropped += batch.size();
                return;
            }
            // Back in front of what was queued meanwhile, in order.
            qsizetype bytes = 0;
            for (const Queued& queued : batch)
                bytes += queued.bytes;
            std::lock_guard lock(m_mutex);
            for (Queued& queued : m_queue)
                batch.push_back(std::move(queued));
            // If batch a, b failed while c was queued, the queue becomes a, b, c.
            m_queue = std::move(batch);
            m_queuedBytes += bytes;
            // The retry deadline replaces the batch window, so a failing disk is tried once per
            // RetryDelayMs rather than in a loop.
            m_due = Clock::now() + std::chrono::milliseconds(RetryDelayMs);
            if (!m_failing) {
                m_failing = true;
                QMetaObject::invokeMethod(
                    &m_journal,
                    [journal = &m_journal, reason = error.message()] {
                        Q_EMIT journal->writeFailed(reason);
                    },
                    Qt::QueuedConnection);
            }
        }
    }

    LessonJournal& m_journal;
    std::thread m_thread;

    // Shared between the threads, under m_mutex.
    std::mutex m_mutex;
    std::condition_variable m_wake;
    // A deque, so that a long queue never stalls record() while it is
    // copied to a larger block.
    std::deque<Queued> m_queue;
    // The summed cost of everything in m_queue, as computed by enqueue().
    qsizetype m_queuedBytes = 0;
    // When the queued batch is to be committed.
    Clock::time_point m_due;
    std::vector<std::function<void()>> m_tasks;
    bool m_stopping = false;

    // The worker thread's own.
    std::unique_ptr<SqliteConnection> m_db;
    std::optional<JournalTables::EventWriter> m_writer;
    // Makes each run of failures produce one writeFailed and one writesResumed.
    bool m_failing = false;
};

QString LessonJournal::defaultPath()
{
    // The result of dataFolder() is joined without a separator.
    return Foundation::Identity::dataFolder() + QStringLiteral("scorehall/scorehall.sqlite");
}

LessonJournal::LessonJournal(const QString& path, int retentionDays, QObject* parent)
    : QObject(parent), m_path(path), m_worker(std::make_unique<Worker>(*this))
{
    // m_opening does not change after this.
    m_opening = m_worker->start(path, retentionDays);
}

LessonJournal::~LessonJournal()
{
    m_worker->stop();
}

// Posts WORK and blocks on its future, so a call also waits for every event queued before it, and
// an exception WORK throws is rethrown here by get(). Capturing WORK by reference works because
// this thread waits until the task has run.
void LessonJournal::call(const std::function<void(SqliteConnection&)>& work)
{
    if (!isOpen())
        return;
    // Shared, so that the worker may still be leaving set_value when this
    // thread has already returned.
    const auto done = std::make_shared<std::promise<void>>();
    std::future<void> finished = done->get_future();
    m_worker->post([this, &work, done] {
        try {
            work(m_worker->db());
            done->set_value();
        } catch (...) {
            done->set_exception(std::current_exception());
        }
    });
    finished.get();
}

qint64 LessonJournal::beginLesson(const QString& title, const QList<std::uint32_t>& running)
{
    const qint64 previous = m_currentLesson;
    qint64 id = 0;
    call([&](SqliteConnection& db) {
        // Ending the previous lesson, inserting the new one and copying the running sessions share
        // one transaction and one timestamp, so they commit or fail together.
        db.transaction([&] {
            const QDateTime now = QDateTime::currentDateTime();
            if (previous != 0)
                JournalTables::setLessonEnd(db, previous, now);
            id = JournalTables::insertLesson(db, now, title);
            if (previous != 0)
                for (const std::uint32_t session : running)
                    JournalTables::copyRunningSession(db, previous, id, session);
        });
    });
    // id stays 0 without a journal, and a thrown error skips this too, so the current lesson
    // changes only after a commit.
    if (id != 0)
        m_currentLesson = id;
    return id;
}

void LessonJournal::continueLesson(qint64 id)
{
    bool found = false;
    call([&](SqliteConnection& db) { found = JournalTables::setLessonEnd(db, id, QDateTime()); });
    // call() runs nothing without a journal, so found is meaningless then and must not be read as
    // a missing lesson.
    if (!isOpen())
        return;
    if (!found)
        throw Foundation::Error(QStringLiteral("The journal has no lesson %1").arg(id));
    m_currentLesson = id;
}

void LessonJournal::endLesson()
{
    const qint64 lesson = m_currentLesson;
    if (lesson == 0)
        return;
    call([&](SqliteConnection& db) {
        JournalTables::setLessonEnd(db, lesson, QDateTime::currentDateTime());
    });
    // Reached only when the update did not throw; from here record() drops events until a lesson
    // is begun or continued.
    m_currentLesson = 0;
}

void LessonJournal::setTitle(qint64 lesson, const QString& title)
{
    call([&](SqliteConnection& db) { JournalTables::setLessonTitle(db, lesson, title); });
}

std::optional<LessonInfo> LessonJournal::latestLesson()
{
    std::optional<LessonInfo> latest;
    call([&](SqliteConnection& db) { latest = JournalTables::latestLesson(db); });
    return latest;
}

QList<LessonInfo> LessonJournal::lessons()
{
    QList<LessonInfo> all;
    call([&](SqliteConnection& db) { all = JournalTables::lessons(db); });
    return all;
}

std::vector<JournalEvent> LessonJournal::events(qint64 lesson)
{
    std::vector<JournalEvent> all;
    call([&](SqliteConnection& db) { all = JournalTables::events(db, lesson); });
    return all;
}

void LessonJournal::record(JournalEvent event)
{
    if (!isOpen())
        return;
    if (m_currentLesson == 0) {
        ++m_dropped;
        return;
    }
    // An event without an arrival time gets the moment it was recorded, not the moment its batch
    // commits.
    if (!event.arrived.isValid())
        event.arrived = QDateTime::currentDateTime();
    if (!m_worker->enqueue(m_currentLesson, std::move(event)))
        ++m_dropped;
}

void LessonJournal::flush()
{
    // An empty task is enough: serve() runs it only after writing, or failing to write, everything
    // queued before it.
    call([](SqliteConnection&) {});
}

} // namespace Server
