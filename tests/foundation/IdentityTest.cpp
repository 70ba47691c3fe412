/*
 * Checks the host-identity helpers: computer and user names taken from environment overrides or
 * else from the system, the temporary and data folders, and case-blind file lookup. Tests that set
 * an environment variable unset it or restore the saved value, so later tests see the system's
 * own.
 */
#include "TestUtil.h"

#include <foundation/Identity.h>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Foundation;

TEST(Identity, NamesComeFromTheEnvironmentWhenSet)
{
    qputenv("KVILANT_COMPUTER_NAME", "PC12");
    qputenv("KVILANT_USER_NAME", "pupil");
    EXPECT_EQ(Identity::computerName(), QStringLiteral("PC12"));
    EXPECT_EQ(Identity::userName(), QStringLiteral("pupil"));
    // With the overrides gone, the system name must come back non-empty, upper-case, at most 15
    // characters and without a dot.
    qunsetenv("KVILANT_COMPUTER_NAME");
    qunsetenv("KVILANT_USER_NAME");
    const QString host = Identity::computerName();
    EXPECT_FALSE(host.isEmpty());
    EXPECT_LE(host.size(), 15);
    EXPECT_EQ(host, host.toUpper());
    EXPECT_FALSE(host.contains(u'.'));
    EXPECT_FALSE(Identity::userName().isEmpty());
}

TEST(Identity, TempFolderEndsWithSlash)
{
    EXPECT_TRUE(Identity::tempFolder().endsWith(u'/'));
}

// The default statistics folder survives a restart: it is the data folder,
// made when missing, never the temporary folder.
TEST(Identity, DataFolderIsMadeUnderXdgDataHome)
{
    QTemporaryDir dir;
    const QByteArray saved = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", QFile::encodeName(dir.filePath(QStringLiteral("data"))));
    const QString folder = Identity::dataFolder();
    // Put back before the checks, so the override ends with this test whatever they find.
    qputenv("XDG_DATA_HOME", saved);
    EXPECT_EQ(folder, dir.filePath(QStringLiteral("data/kvilant2/")));
    EXPECT_TRUE(QFileInfo(folder).isDir());
}

TEST(Identity, FilesAreFoundWithoutRegardToCase)
{
    QTemporaryDir dir;
    TestUtil::writeAll(dir.filePath(QStringLiteral("algebra.qsz")), "x");
    EXPECT_EQ(Identity::findFileNoCase(dir.path(), QStringLiteral("ALGEBRA.QSZ")),
              dir.filePath(QStringLiteral("algebra.qsz")));
    // A name with no match on disk still yields the folder joined with the name as given, not an
    // empty string.
    EXPECT_EQ(Identity::findFileNoCase(dir.path(), QStringLiteral("missing.qsz")),
              dir.filePath(QStringLiteral("missing.qsz")));
}
