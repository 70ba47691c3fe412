#pragma once

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>

class QSqlError;

namespace Server {

// One connection to the journal's database through Qt SQL's QSQLITE driver,
// and the only code that knows the database is SQLite: its pragmas, its
// integrity check, its free pages, the column types it spells its own way,
// and what its result codes mean. Everything else is portable SQL run
// through exec and prepare. A connection is used by the thread that made it
// only, as Qt SQL requires.
class SqliteConnection
{
public:
    enum class Access
    {
        ReadWrite,
        ReadOnly,
    };

    // How long a statement waits for another connection's write lock.
    static constexpr int BusyTimeoutMs = 1000;

    // Nothing is opened yet: open() does that, so that a failure to open
    // can be told apart like any other (fileAtFault).
    SqliteConnection(const QString& path, Access access);
    ~SqliteConnection();
    SqliteConnection(const SqliteConnection&) = delete;
    SqliteConnection& operator=(const SqliteConnection&) = delete;

    // Each of these throws Foundation::Error with SQLite's own words.
    void open();
    void exec(const QString& sql);
    QSqlQuery prepare(const QString& sql);
    void run(QSqlQuery& query);
    // Runs WORK in one transaction that takes the write lock at its start
    // (so two writers never deadlock half-way through) and commits it; a
    // failure rolls it back and is thrown on.
    template <class Work> void transaction(Work&& work)
    {
        exec(QStringLiteral("BEGIN IMMEDIATE"));
        try {
            work();
            exec(QStringLiteral("COMMIT"));
        } catch (...) {
            rollback();
            throw;
        }
    }

    // Whether the last failure lies in the file itself (not a database,
    // damaged, not writable, not openable), so that starting afresh beside
    // it helps; otherwise the cause is around it (another writer, a full
    // disk, an I/O error) and the file must be left as it is.
    bool fileAtFault() const;

    // Write-ahead log with synchronous=FULL: when commit returns, the
    // transaction is in the log on disk, and a killed process or a power
    // cut loses nothing committed.
    void useWriteAheadLog();
    // Throws when SQLite finds the file damaged (PRAGMA quick_check).
    void checkIntegrity();
    // VACUUM when more than a quarter of the file's pages are free; true
    // when it ran.
    bool vacuumWhenSparse();

    // The column types SQLite spells its own way: an id the database
    // assigns on insert, and a byte string.
    static QString autoIdColumn() { return QStringLiteral("INTEGER PRIMARY KEY"); }
    static QString bytesColumn() { return QStringLiteral("BLOB"); }

    QSqlDatabase& database() { return m_db; }

private:
    [[noreturn]] void fail(const QString& what, int code, const QString& detail);
    [[noreturn]] void fail(const QString& what, const QSqlError& error);
    qint64 pragmaNumber(const QString& name);
    void rollback() noexcept;

    QString m_name;
    QString m_path;
    QSqlDatabase m_db;
    int m_lastCode = 0;
};

} // namespace Server
