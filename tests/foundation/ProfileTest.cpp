/*
 * Covers the INI-style profile: Profile reads and writes one key at a time in a file,
 * Configuration maps ConfigKey values to their sections, names and defaults, and ProfileData
 * parses and re-emits bytes in memory. Reads match section and key names without case, trim and
 * unquote values, and fall back to defaults on a missing file, section or key or an unparsable
 * number. Writes change only the line concerned and keep every other byte and its line ends; they
 * make missing files and sections, and throw Error "Unable to write to" plus the path when the
 * file or a name cannot be written. Two tests change permissions, one forking a child that gives
 * up root.
 */
#include "TestUtil.h"

#include <foundation/Codec.h>
#include <foundation/Configuration.h>
#include <foundation/Error.h>
#include <foundation/Identity.h>
#include <foundation/Profile.h>
#include <foundation/ProfileData.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

using namespace Foundation;
using TestUtil::readAll;
using TestUtil::u8;
using TestUtil::writeAll;

namespace {

class ProfileFile : public ::testing::Test
{
protected:
    // Every file lives in the fixture's own temporary folder, removed after each test.
    QString path(const char* name = "Kvilant2.ini") const
    {
        return m_dir.filePath(QString::fromLatin1(name));
    }
    QTemporaryDir m_dir;
};

struct IntegerCase
{
    const char* text;
    int expected;
};

class IntegerValues : public ProfileFile, public ::testing::WithParamInterface<IntegerCase>
{
};

TEST_P(IntegerValues, ReadWithDefaultFive)
{
    // QstLimit's default is 5, so 5 marks every text the reader rejects.
    writeAll(path(), QByteArray("[Options]\r\nQstLimit=") + GetParam().text + "\r\n");
    EXPECT_EQ(Configuration(path()).readInteger(ConfigKey::QstLimit), GetParam().expected);
}

// 0x and $ prefixes read as hex, spaces and a sign are accepted; empty text, trailing letters, a
// bare 0x and a number past int range all give 5.
INSTANTIATE_TEST_SUITE_P(Profile, IntegerValues,
                         ::testing::Values(IntegerCase{"0x10", 16}, IntegerCase{"$10", 16},
                                           IntegerCase{"  12  ", 12}, IntegerCase{"-3", -3},
                                           IntegerCase{"abc", 5}, IntegerCase{"", 5},
                                           IntegerCase{"12abc", 5}, IntegerCase{"0x", 5},
                                           IntegerCase{"99999999999", 5}));

TEST_F(ProfileFile, MissingFileSectionOrKeyGivesTheDefaults)
{
    const Configuration config(path());
    // The file does not exist yet, so each key gives its own default.
    EXPECT_FALSE(config.readBool(ConfigKey::Mode));
    EXPECT_TRUE(config.readBool(ConfigKey::MixQst));
    EXPECT_EQ(config.readInteger(ConfigKey::QstLimit), 5);
    EXPECT_EQ(config.readString(ConfigKey::Scorehall), QStringLiteral("."));
    EXPECT_EQ(config.readString(ConfigKey::UsePath), Identity::dataFolder());
    EXPECT_TRUE(config.readString(ConfigKey::UsePath).endsWith(u'/'));
}

TEST_F(ProfileFile, NamesCompareWithoutCaseAndValuesAreTrimmedAndUnquoted)
{
    // Names match without case and spaces round them drop; double or single quotes are removed but
    // keep what is inside them, spaces included.
    writeAll(path(), "[options]\r\n  MIXQST = 0 \r\nscorehall=\"  TEACHER \"\r\n"
                     "UsePath='C:\\Stat\\'\r\n");
    const Configuration config(path());
    EXPECT_FALSE(config.readBool(ConfigKey::MixQst));
    EXPECT_EQ(config.readString(ConfigKey::Scorehall), QStringLiteral("  TEACHER "));
    EXPECT_EQ(config.readString(ConfigKey::UsePath), QStringLiteral("C:\\Stat\\"));
}

TEST_F(ProfileFile, BooleansAreAnyNonZeroNumber)
{
    // Any number that parses to non-zero is true: 2 is true and 0x0 false.
    writeAll(path(), "[Options]\nMode=2\nMixAns=0x0\nHideMark=yes\n");
    const Configuration config(path());
    EXPECT_TRUE(config.readBool(ConfigKey::Mode));
    EXPECT_FALSE(config.readBool(ConfigKey::MixAns));
    EXPECT_FALSE(config.readBool(ConfigKey::HideMark)); // not a number: default 0
}

TEST_F(ProfileFile, LongValuesAreCutAt2047Characters)
{
    // A 3000-character value reads back as its first 2047.
    writeAll(path(), "[Options]\r\nFiles=" + QByteArray(3000, 'x') + "\r\n");
    EXPECT_EQ(Configuration(path()).readString(ConfigKey::Files).size(), 2047);
}

TEST_F(ProfileFile, WritingOneKeyKeepsEveryOtherByte)
{
    // The comment line, the blank line, the second section and its non-ASCII bytes must all pass
    // through writes unchanged.
    const QByteArray before = "; station settings\r\n[Options]\r\nMode=0\r\nQstLimit=7\r\n\r\n"
                              "[Families]\r\nCount=2\r\n1=\xC8\xE2\xE0\xED\xEE\xE2\r\n2=Petrov\r\n";
    writeAll(path(), before);
    const Configuration config(path());
    // Only "Mode=0" becomes "Mode=1"; no other byte moves.
    config.writeBool(ConfigKey::Mode, true);
    QByteArray expected = before;
    expected.replace("Mode=0", "Mode=1");
    EXPECT_EQ(readAll(path()), expected);

    // A new key goes after the section's last line, before the blank line.
    config.writeInteger(ConfigKey::TimeLimit, 30);
    expected.replace("QstLimit=7\r\n", "QstLimit=7\r\nTimeLimit=30\r\n");
    EXPECT_EQ(readAll(path()), expected);

    // A new section is appended; [Families] stays as it was.
    Profile(path()).writeString(QStringLiteral("Extra"), QStringLiteral("Key"), u8("Да"));
    // A new section follows a blank line, with CRLF line ends and the value as one byte per
    // character.
    expected += "\r\n[Extra]\r\nKey=\xC4\xE0\r\n";
    EXPECT_EQ(readAll(path()), expected);
}

TEST_F(ProfileFile, WritingKeepsLfLineEndsAndAFileWithoutFinalLineEnd)
{
    writeAll(path(), "[Options]\nMode=0\n[Families]\nCount=0");
    // Replacing a value keeps the LF ends and the missing final line end.
    Configuration(path()).writeInteger(ConfigKey::FamiliesCount, 1);
    EXPECT_EQ(readAll(path()), QByteArray("[Options]\nMode=0\n[Families]\nCount=1"));
    Profile(path()).writeString(QStringLiteral("Families"), QStringLiteral("1"),
                                QStringLiteral("A"));
    // Appending after an unterminated last line first ends it with CRLF, then writes the new key.
    EXPECT_EQ(readAll(path()), QByteArray("[Options]\nMode=0\n[Families]\nCount=1\r\n1=A\r\n"));
}

TEST_F(ProfileFile, MissingFileIsCreatedOnWrite)
{
    Configuration(path()).writeString(ConfigKey::Scorehall, QStringLiteral("TEACHER"));
    // A missing file is made holding the section header and the key, each ended by CRLF.
    EXPECT_EQ(readAll(path()), QByteArray("[Options]\r\nScorehall=TEACHER\r\n"));
}

TEST_F(ProfileFile, EraseSectionRemovesOnlyThatSection)
{
    writeAll(path(), "[Families]\r\nCount=1\r\n1=A\r\n[Options]\r\nMode=1\r\n");
    const Profile profile(path());
    // The lower-case name still matches [Families], which goes with all its keys while [Options]
    // stays.
    profile.eraseSection(QStringLiteral("families"));
    EXPECT_EQ(readAll(path()), QByteArray("[Options]\r\nMode=1\r\n"));
    EXPECT_EQ(profile.keys(QStringLiteral("Options")), QStringList{QStringLiteral("Mode")});
}

TEST_F(ProfileFile, UnwritableFileRaisesUnableToWrite)
{
    // A path under folders that do not exist cannot be made; the message carries the full path.
    const QString missingFolder = m_dir.filePath(QStringLiteral("no/such/folder/x.ini"));
    try {
        Profile(missingFolder).writeInteger(QStringLiteral("Options"), QStringLiteral("Mode"), 1);
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Unable to write to ") + missingFolder);
    }

    if (geteuid() != 0) { // root writes read-only files anyway
        writeAll(path(), "[Options]\r\n");
        QFile::setPermissions(path(), QFile::ReadOwner);
        // The file is readable only by its owner; the write throws and the contents stay as they
        // were.
        EXPECT_THROW(Configuration(path()).writeBool(ConfigKey::Mode, true), Error);
        EXPECT_EQ(readAll(path()), QByteArray("[Options]\r\n"));
    }
}

TEST_F(ProfileFile, WrittenValuesNeverOpenANewLineOrKey)
{
    // A typed name is written into [Families]; its line breaks and NULs must
    // not smuggle in keys or sections of their own.
    const Profile profile(path());
    QString name = u8("Иванов\r\n2=Петров\n[Options]\rMode=1");
    name += QChar(0);
    name += u'x';
    // Each CR, LF and NUL becomes one space, so "\r\n" turns into two spaces, and the value is
    // written one byte per character.
    profile.writeString(QStringLiteral("Families"), QStringLiteral("1"), name);
    EXPECT_EQ(readAll(path()),
              "[Families]\r\n1=" + Codec::toCp1251(u8("Иванов  2=Петров [Options] Mode=1 x")) +
                  "\r\n");
    // The file thus keeps a single key and no [Options] section.
    EXPECT_EQ(profile.keys(QStringLiteral("Families")), QStringList{QStringLiteral("1")});
    EXPECT_FALSE(profile.hasSection(QStringLiteral("Options")));
}

TEST_F(ProfileFile, NamesThatCannotBeWrittenAsTheyAreRaiseUnableToWrite)
{
    writeAll(path(), "[Options]\r\nMode=1\r\n");
    const Profile profile(path());
    const QString options = QStringLiteral("Options");
    // Keys with '=', brackets, line breaks, a NUL, a leading ';' or space, or empty, and sections
    // with ']' or CR, a leading '[', or empty: none can be written as it stands, so each throws.
    const std::pair<QString, QString> names[] = {
        {options, QStringLiteral("a=b")},
        {options, QStringLiteral("[Families]")},
        {options, QStringLiteral("a\r\nb")},
        {options, QStringLiteral("a\nb")},
        {options, QString(QChar(0))},
        {options, QStringLiteral("; note")},
        {options, QStringLiteral(" Mode")},
        {options, QString()},
        {QStringLiteral("a]b"), QStringLiteral("k")},
        {QStringLiteral("a\rb"), QStringLiteral("k")},
        {QStringLiteral("[a"), QStringLiteral("k")},
        {QString(), QStringLiteral("k")},
    };
    for (const auto& [section, key] : names) {
        try {
            profile.writeString(section, key, QStringLiteral("v"));
            ADD_FAILURE() << "written: [" << section.toStdString() << "] " << key.toStdString();
        } catch (const Error& e) {
            EXPECT_EQ(e.message(), QStringLiteral("Unable to write to ") + path());
        }
    }
    // After all twelve refusals the file is byte for byte as before.
    EXPECT_EQ(readAll(path()), QByteArray("[Options]\r\nMode=1\r\n"));
}

TEST_F(ProfileFile, WritableFileInAFolderThatIsNotIsWrittenInPlace)
{
    // The atomic write needs a temporary file beside the target; a folder
    // that refuses one must not stop a write the file itself allows. Root
    // writes anywhere, so the write runs in a child that gives up root.
    writeAll(path(), "[Options]\r\nMode=0\r\n");
    // The file is writable by anyone while the folder can only be read and searched, so nothing
    // new can be made beside the file.
    QFile::setPermissions(path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther |
                                      QFile::WriteOther);
    QFile::setPermissions(m_dir.path(),
                          QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther);
    // The child can give up root for good without the test process losing it.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        constexpr uid_t Nobody = 65534;
        // Root's own groups go too: a group of root's would give the child
        // the group's rights (none) on root's folder and file.
        if (::geteuid() == 0 &&
            (::setgroups(0, nullptr) != 0 || ::setgid(Nobody) != 0 || ::setuid(Nobody) != 0))
            ::_exit(3);
        if (::access(QFile::encodeName(path()).constData(), W_OK) != 0)
            ::_exit(3); // the temporary folder lies where this user cannot reach
        // Exit codes: 0 written, 1 thrown, 3 the test cannot run here.
        try {
            Configuration(path()).writeBool(ConfigKey::Mode, true);
            ::_exit(0);
        } catch (...) {
            ::_exit(1);
        }
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // Folder write permission comes back before any assertion, so the temporary folder can still
    // be removed.
    QFile::setPermissions(m_dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 3)
        GTEST_SKIP() << "no user without root's rights can reach the file here";
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(readAll(path()), QByteArray("[Options]\r\nMode=1\r\n"));
}

TEST_F(ProfileFile, HandWrittenUtf8FileIsReadAndWrittenAsUtf8)
{
    // A UTF-8 file with LF ends reads as UTF-8, and the new key is appended in UTF-8 with CRLF.
    writeAll(path(), u8("[Families]\nCount=1\n1=Иванов\n").toUtf8());
    const Profile profile(path());
    EXPECT_EQ(profile.readString(QStringLiteral("Families"), QStringLiteral("1"), {}),
              u8("Иванов"));
    profile.writeString(QStringLiteral("Families"), QStringLiteral("2"), u8("Петров"));
    EXPECT_EQ(readAll(path()), u8("[Families]\nCount=1\n1=Иванов\n2=Петров\r\n").toUtf8());
}

// Editors that add a byte-order mark on every save leave several; the first
// line is still the section, and every key written reads back.
TEST_F(ProfileFile, AnyNumberOfByteOrderMarks)
{
    const QByteArray mark("\xEF\xBB\xBF");
    // A sample file starts with three marks; the others are built with one, two and four.
    const QByteArray fromTheField = readAll(QStringLiteral(KV2_TEST_DATA) +
                                            QStringLiteral("/profile-three-byte-order-marks.ini"));
    ASSERT_TRUE(fromTheField.startsWith(mark.repeated(3) + "[Options]"));
    for (const QByteArray& bytes : {fromTheField, mark + "[Options]\r\nQstLimit=7\r\n",
                                    mark.repeated(2) + "[Options]\r\nQstLimit=7\r\n",
                                    mark.repeated(4) + "[Options]\r\nQstLimit=7\r\n"}) {
        SCOPED_TRACE(bytes.toHex().toStdString());
        writeAll(path(), bytes);
        const Profile profile(path());
        const QString options = QStringLiteral("Options");
        EXPECT_EQ(profile.readInteger(options, QStringLiteral("QstLimit"), 5), 7);
        profile.writeInteger(options, QStringLiteral("Mode"), 1);
        EXPECT_EQ(profile.readInteger(options, QStringLiteral("Mode"), 0), 1);
        EXPECT_EQ(profile.readInteger(options, QStringLiteral("QstLimit"), 5), 7);
        // Each mark stays and the new key is appended at the section's end.
        EXPECT_EQ(readAll(path()), bytes + "Mode=1\r\n");
    }
}

TEST_F(ProfileFile, OneReadServesManyKeysAsTheFileWasThen)
{
    writeAll(path(), "[Options]\r\nMode=1\r\nQstLimit=7\r\n");
    const Configuration config(path());
    // read takes one snapshot; values taken from it ignore the write that follows.
    const Configuration::Values values = config.read();
    config.writeInteger(ConfigKey::QstLimit, 9);
    EXPECT_TRUE(values.readBool(ConfigKey::Mode));
    EXPECT_EQ(values.readInteger(ConfigKey::QstLimit), 7);
    EXPECT_EQ(values.readString(ConfigKey::Scorehall), QStringLiteral("."));
    // A single-key read sees the file as it is now.
    EXPECT_EQ(config.readInteger(ConfigKey::QstLimit), 9);
}

TEST(ProfileData, ParsedAndWrittenInMemory)
{
    const QByteArray bytes = "; names\n[Families]\nCount=1\n1=A\r";
    // parse then toBytes gives the bytes back unchanged, lone CR and comment included; keys list
    // in file order and match without case.
    ProfileData data = ProfileData::parse(bytes);
    EXPECT_EQ(data.toBytes(), bytes);
    EXPECT_EQ(data.keys(QStringLiteral("families")),
              (QStringList{QStringLiteral("Count"), QStringLiteral("1")}));
    EXPECT_TRUE(
        data.writeString(QStringLiteral("Families"), QStringLiteral("2"), QStringLiteral("B")));
    // The last line's lone CR becomes a whole line end before the new line.
    EXPECT_EQ(data.toBytes(), QByteArray("; names\n[Families]\nCount=1\n1=A\r\n2=B\r\n"));
    // An empty ProfileData emits no bytes and its reads give the defaults.
    EXPECT_TRUE(ProfileData().toBytes().isEmpty());
    EXPECT_EQ(ProfileData().readInteger(QStringLiteral("Options"), QStringLiteral("Mode"), 3), 3);
}

TEST(ConfigKeysTable, EveryKeyHasItsRow)
{
    // Each row's key must equal its index.
    for (size_t i = 0; i < ConfigKeys.size(); ++i)
        EXPECT_EQ(size_t(ConfigKeys[i].key), i);
}

} // namespace
