#pragma once

#include <server/journal/JournalRecords.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>

#include <functional>
#include <ostream>

#include <gtest/gtest.h>

// Readable failure messages for events (found by argument lookup).
namespace Server {
inline void PrintTo(const JournalEvent& e, std::ostream* os)
{
    *os << "{kind " << int(e.kind) << ", " << e.arrived.toMSecsSinceEpoch() << " ms, "
        << e.computer.toStdString() << ", session " << e.sessionId << ", " << e.payload.size()
        << " bytes}";
}
} // namespace Server

namespace JournalFixture {

// A journal's place in a temporary folder of its own, in a subfolder that
// does not exist yet, as on a first start.
class Place
{
public:
    QString folder() const { return m_dir.filePath(QStringLiteral("scorehall")); }
    QString path() const { return folder() + QStringLiteral("/scorehall.sqlite"); }
    QString root() const { return m_dir.path(); }
    // The names in the journal's folder, sorted.
    QStringList files() const { return QDir(folder()).entryList(QDir::Files, QDir::Name); }

private:
    QTemporaryDir m_dir;
};

// A connection of the test's own to a database file, to build or change
// one behind the journal's back.
class Sql
{
public:
    explicit Sql(const QString& path)
        : m_name(QStringLiteral("journal-test-%1").arg(++counter())),
          m_db(QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name))
    {
        m_db.setDatabaseName(path);
        if (!m_db.open())
            ADD_FAILURE() << m_db.lastError().text().toStdString();
    }
    ~Sql()
    {
        m_db.close();
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_name);
    }

    void exec(const QString& statement)
    {
        QSqlQuery query(m_db);
        if (!query.exec(statement))
            ADD_FAILURE() << statement.toStdString() << ": "
                          << query.lastError().text().toStdString();
    }

    qint64 number(const QString& statement)
    {
        QSqlQuery query(m_db);
        if (!query.exec(statement) || !query.next()) {
            ADD_FAILURE() << statement.toStdString();
            return -1;
        }
        return query.value(0).toLongLong();
    }

private:
    static int& counter()
    {
        static int n = 0;
        return n;
    }

    QString m_name;
    QSqlDatabase m_db;
};

// An event whose every field says which one it is.
inline Server::JournalEvent event(int n, Server::JournalEvent::Kind kind)
{
    Server::JournalEvent e;
    e.kind = kind;
    e.arrived = QDateTime::fromMSecsSinceEpoch(1'725'000'000'000 + n * 1'234);
    e.computer = QStringLiteral("PC%1").arg(n, 2, 10, QLatin1Char('0'));
    e.sessionId = 0x9E370000u + std::uint32_t(n);
    e.payload =
        QByteArray("\x00\xFF record ", 10) + QByteArray::number(n) + QByteArray(n % 7, '\xE0');
    return e;
}

// Runs the event loop until DONE holds or the time runs out.
inline bool waitUntil(const std::function<bool()>& done, int milliseconds)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > milliseconds)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(5);
    }
    return true;
}

// Milliseconds since 1970 a number of days ago.
inline qint64 daysAgo(int days)
{
    return QDateTime::currentDateTime().addDays(-days).toMSecsSinceEpoch();
}

} // namespace JournalFixture
