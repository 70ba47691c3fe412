// The open verb and the tables shown through it, offscreen: a replaced verb
// records what would have been opened.
#include "TestUtil.h"
#include "spreadsheet/StatisticsFixture.h"

#include <widgets/OpenVerb.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using TestUtil::readAll;

// Tests Widgets::showStatistics and Widgets::openAsWorkbook offscreen, with the open verb replaced
// by a recorder of the paths it is given. Everything happens inside one temporary folder, with
// TMPDIR pointed at its tmp subfolder. init creates the stat and tmp subfolders, redirects TMPDIR
// and installs the recorder. cleanup puts back the default verb and TMPDIR and removes both
// subfolders, so each test starts with no statistics file and an empty temporary folder.
class OpenVerbTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QStringList m_opened;
    // Read when the object is built, before any init changes TMPDIR, so cleanup can put back the
    // value the process started with.
    QByteArray m_savedTmpDir = qgetenv("TMPDIR");

    QString statistics() const { return m_dir.filePath(QStringLiteral("stat/STAT_KV2.TXT")); }
    QString temporary() const { return m_dir.filePath(QStringLiteral("tmp")); }

private Q_SLOTS:
    void init()
    {
        QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("stat")));
        QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("tmp")));
        qputenv("TMPDIR", temporary().toUtf8());
        m_opened.clear();
        // The recorder captures this, and cleanup clears it again with an empty function.
        Widgets::setOpenVerb([this](const QString& path) { m_opened.append(path); });
    }
    void cleanup()
    {
        Widgets::setOpenVerb({});
        qputenv("TMPDIR", m_savedTmpDir);
        QDir(m_dir.filePath(QStringLiteral("stat"))).removeRecursively();
        QDir(temporary()).removeRecursively();
    }

    void statisticsOpenAsAFreshWorkbookEachTime()
    {
        StatisticsFixture::writeTwoWorks(statistics());
        const QByteArray before = readAll(statistics());
        Widgets::showStatistics(statistics());
        Widgets::showStatistics(statistics());

        QCOMPARE(m_opened.size(), 2);
        // Each call makes its own workbook rather than reusing the one from the call before.
        QVERIFY(m_opened[0] != m_opened[1]);
        for (const QString& path : m_opened) {
            const QFileInfo workbook(path);
            QCOMPARE(workbook.fileName(), QStringLiteral("STAT_KV2.xlsx"));
            // The workbook sits in a fresh folder named "kv2-…" directly under QDir::tempPath(),
            // which follows TMPDIR and so points at temporary().
            QCOMPARE(workbook.dir().dirName().left(4), QStringLiteral("kv2-"));
            QCOMPARE(QFileInfo(workbook.dir().path()).dir().path(), QDir::tempPath());
            // An xlsx file is a ZIP archive, which starts with the bytes "PK".
            QVERIFY(readAll(path).startsWith("PK"));
        }
        // Only a converted copy is written; the statistics file itself is left byte for byte as it
        // was.
        QCOMPARE(readAll(statistics()), before);
    }

    void statisticsFileItselfWhenNoWorkbook_data()
    {
        QTest::addColumn<bool>("statisticsFileExists");
        QTest::addColumn<QString>("temporaryFolder");
        // Three ways no workbook can be made: there is no statistics file, TMPDIR names a folder
        // that does not exist, or TMPDIR names the statistics file, which is not a folder.
        QTest::newRow("statistics file missing") << false << QString();
        QTest::newRow("temporary folder missing") << true << QStringLiteral("missing");
        QTest::newRow("temporary folder is a file") << true << QStringLiteral("stat/STAT_KV2.TXT");
    }
    void statisticsFileItselfWhenNoWorkbook()
    {
        QFETCH(bool, statisticsFileExists);
        QFETCH(QString, temporaryFolder);
        if (statisticsFileExists)
            StatisticsFixture::writeTwoWorks(statistics());
        if (!temporaryFolder.isEmpty())
            qputenv("TMPDIR", m_dir.filePath(temporaryFolder).toUtf8());
        const QByteArray before = readAll(statistics());
        const QStringList rootBefore = QDir(QStringLiteral("/")).entryList();
        const QStringList currentBefore = QDir::current().entryList();

        Widgets::showStatistics(statistics());
        // In every row the verb gets the statistics path itself, exactly once.
        QCOMPARE(m_opened, QStringList{statistics()});
        QCOMPARE(readAll(statistics()), before);
        // Nowhere else either: not in the root or the current folder.
        QCOMPARE(QDir(QStringLiteral("/")).entryList(), rootBefore);
        QCOMPARE(QDir::current().entryList(), currentBefore);
        // No workbook folder is left behind in the real temporary folder.
        QVERIFY(QDir(temporary()).isEmpty());
    }

    void workbookThatCannotBeWrittenOpensNothing()
    {
        QString error;
        // The relative target lies in folders that do not exist, so writing fails and false is
        // returned.
        QVERIFY(!Widgets::openAsWorkbook({{QStringLiteral("A")}, {}},
                                         QStringLiteral("no/such/KV2_EXPT.xlsx"), &error));
        // The error text names the file that could not be written.
        QVERIFY(error.contains(QStringLiteral("KV2_EXPT.xlsx")));
        QVERIFY(m_opened.isEmpty());
        // Its fresh folder went with it.
        QVERIFY(QDir(temporary()).isEmpty());
    }
};

QTEST_MAIN(OpenVerbTest)
#include "OpenVerbTest.moc"
