#include "SqliteConnection.h"

#include <foundation/Error.h>

#include <QSqlError>

#include <atomic>

namespace Server {
namespace {

// SQLite's primary result codes that the journal tells apart; Qt reports
// extended codes, whose low byte is the primary one.
constexpr int SqliteCantOpen = 14;
constexpr int SqliteCorrupt = 11;
constexpr int SqliteNotADatabase = 26;
constexpr int SqliteReadOnly = 8;

int resultCode(const QSqlError& error)
{
    bool ok = false;
    const int code = error.nativeErrorCode().toInt(&ok);
    return ok ? code & 0xFF : 0;
}

QString connectionName()
{
    static std::atomic<int> next{0};
    return QStringLiteral("kv2-journal-%1").arg(next.fetch_add(1));
}

} // namespace

SqliteConnection::SqliteConnection(const QString& path, Access access)
    : m_name(connectionName()), m_path(path),
      m_db(QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name))
{
    m_db.setDatabaseName(path);
    QString options = QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(BusyTimeoutMs);
    if (access == Access::ReadOnly)
        options += QStringLiteral(";QSQLITE_OPEN_READONLY");
    m_db.setConnectOptions(options);
}

SqliteConnection::~SqliteConnection()
{
    m_db.close();
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_name);
}

void SqliteConnection::fail(const QString& what, int code, const QString& detail)
{
    m_lastCode = code;
    throw Foundation::Error(QStringLiteral("%1: %2").arg(what, detail));
}

void SqliteConnection::fail(const QString& what, const QSqlError& error)
{
    // SQLite's own words where there are any, Qt's otherwise.
    const QString detail =
        error.databaseText().isEmpty() ? error.driverText() : error.databaseText();
    fail(what, resultCode(error), detail);
}

void SqliteConnection::open()
{
    if (!m_db.isValid())
        fail(m_path, 0, QStringLiteral("the QSQLITE driver of Qt SQL is not installed"));
    if (!m_db.open())
        fail(m_path, m_db.lastError());
    // SQLite opens lazily: reading the header now makes a file that is no
    // database, or cannot be read, fail here with SQLite's own words.
    pragmaNumber(QStringLiteral("schema_version"));
}

void SqliteConnection::exec(const QString& sql)
{
    QSqlQuery query(m_db);
    if (!query.exec(sql))
        fail(sql, query.lastError());
}

QSqlQuery SqliteConnection::prepare(const QString& sql)
{
    QSqlQuery query(m_db);
    query.setForwardOnly(true);
    if (!query.prepare(sql))
        fail(sql, query.lastError());
    return query;
}

void SqliteConnection::run(QSqlQuery& query)
{
    if (!query.exec())
        fail(query.lastQuery(), query.lastError());
}

// Never throws: a failure is already on its way. A failed COMMIT may have
// ended the transaction already, and then this one fails harmlessly.
void SqliteConnection::rollback() noexcept
{
    QSqlQuery query(m_db);
    query.exec(QStringLiteral("ROLLBACK"));
}

bool SqliteConnection::fileAtFault() const
{
    switch (m_lastCode) {
    case SqliteCantOpen:
    case SqliteCorrupt:
    case SqliteNotADatabase:
    case SqliteReadOnly:
        return true;
    default:
        return false;
    }
}

void SqliteConnection::useWriteAheadLog()
{
    QSqlQuery query(m_db);
    if (!query.exec(QStringLiteral("PRAGMA journal_mode=WAL")))
        fail(m_path, query.lastError());
    // SQLite answers with the mode it is in, which stays the old one where
    // it cannot switch (a file it may not write).
    if (!query.next() || query.value(0).toString().compare(u"wal", Qt::CaseInsensitive) != 0)
        fail(m_path, SqliteReadOnly, QStringLiteral("cannot use a write-ahead log"));
    exec(QStringLiteral("PRAGMA synchronous=FULL"));
}

void SqliteConnection::checkIntegrity()
{
    QSqlQuery query(m_db);
    if (!query.exec(QStringLiteral("PRAGMA quick_check")))
        fail(m_path, query.lastError());
    // One row "ok", or up to a hundred rows each naming a fault.
    if (!query.next())
        fail(m_path, query.lastError());
    const QString first = query.value(0).toString();
    if (first != u"ok")
        fail(m_path, SqliteCorrupt, first);
}

qint64 SqliteConnection::pragmaNumber(const QString& name)
{
    QSqlQuery query(m_db);
    if (!query.exec(QStringLiteral("PRAGMA %1").arg(name)) || !query.next())
        fail(m_path, query.lastError());
    return query.value(0).toLongLong();
}

bool SqliteConnection::vacuumWhenSparse()
{
    const qint64 pages = pragmaNumber(QStringLiteral("page_count"));
    const qint64 free = pragmaNumber(QStringLiteral("freelist_count"));
    if (free * 4 <= pages)
        return false;
    exec(QStringLiteral("VACUUM"));
    return true;
}

} // namespace Server
