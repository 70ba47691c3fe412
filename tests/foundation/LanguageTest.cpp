/*
 * Exercises TLanguage: finding a language file beside the program or in a data folder by the
 * current locale's language abbreviation, reading texts from its "-Messages-" section, and falling
 * back to built-in defaults. The fixture sets a locale whose abbreviation is RUS before each test
 * and restores the system locale afterwards. With it, the program folder is searched for the .lng
 * name, then the three-letter name, then the two-letter one, and only then the data folder. The
 * last suite loads each shipped English file directly and compares every message with the message
 * table.
 */
#include "TestUtil.h"

#include <foundation/Codec.h>
#include <foundation/Language.h>
#include <foundation/Profile.h>

#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Foundation;
using TestUtil::u8;
using TestUtil::writeAll;

namespace {

class LanguageFiles : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Locale ru;
        ru.languageAbbreviation = QStringLiteral("RUS");
        Locale::setCurrent(ru);
    }
    // Locale::setCurrent is global state, so it must be restored or later tests would search under
    // RUS.
    void TearDown() override { Locale::setCurrent(Locale::fromSystem()); }

    // The program path has no extension; the searched names add .lng, .RUS or .RU to it.
    QString program() const { return m_dir.filePath(QStringLiteral("Kvilant2")); }
    // The default content is a bare section header, so a file made this way is found but holds no
    // keys.
    void create(const char* name, const QByteArray& content = "[-Messages-]\r\n")
    {
        writeAll(m_dir.filePath(QString::fromLatin1(name)), content);
    }
    QTemporaryDir m_dir;
};

TEST_F(LanguageFiles, NoFileMeansDefaults)
{
    TLanguage lang(program());
    EXPECT_FALSE(lang.FindLanguageFile());
    EXPECT_TRUE(lang.LanguageFile().isEmpty());
    // With no file, text gives the built-in default, conversions such as %5.2g included.
    EXPECT_EQ(lang.text(Msg::rsMarkFmt), u8("Набрано баллов: %5.2g из %d\r\nВаша оценка: %4.1f"));
}

TEST_F(LanguageFiles, SearchOrderLngThenThreeLettersThenTwo)
{
    TLanguage lang(program());
    // Files are added from lowest to highest priority, so each new one must win over those already
    // there.
    create("Kvilant2.RU");
    ASSERT_TRUE(lang.FindLanguageFile());
    EXPECT_TRUE(lang.LanguageFile().endsWith(QStringLiteral("/Kvilant2.RU")));
    create("Kvilant2.RUS");
    ASSERT_TRUE(lang.FindLanguageFile());
    EXPECT_TRUE(lang.LanguageFile().endsWith(QStringLiteral("/Kvilant2.RUS")));
    create("Kvilant2.lng");
    ASSERT_TRUE(lang.FindLanguageFile());
    EXPECT_TRUE(lang.LanguageFile().endsWith(QStringLiteral("/Kvilant2.lng")));
}

TEST_F(LanguageFiles, DataFolderIsSearchedAfterEveryNameInTheProgramFolder)
{
    QTemporaryDir data;
    writeAll(data.filePath(QStringLiteral("Kvilant2.lng")), "[-Messages-]\r\n");
    TLanguage lang(program(), data.path());
    ASSERT_TRUE(lang.FindLanguageFile());
    EXPECT_EQ(lang.LanguageFile(), data.filePath(QStringLiteral("Kvilant2.lng")));
    // Any name in the program folder wins over the data folder's .lng, which is searched after all
    // of them.
    create("Kvilant2.RU");
    ASSERT_TRUE(lang.FindLanguageFile());
    EXPECT_EQ(lang.LanguageFile(), m_dir.filePath(QStringLiteral("Kvilant2.RU")));
}

TEST_F(LanguageFiles, GetMessageReadsTheFileAnewEachTime)
{
    TLanguage lang(program());
    create("Kvilant2.lng", "[-Messages-]\r\nrsCaption=Kvilant II - \r\n");
    ASSERT_TRUE(lang.FindLanguageFile());
    // The unquoted value loses its trailing space.
    EXPECT_EQ(lang.text(Msg::rsCaption), QStringLiteral("Kvilant II -"));
    EXPECT_EQ(lang.text(Msg::rsTopics), u8("по теме:"));
    // Upper-case section and key still match, the value is read as one byte per character, and the
    // quotes keep the trailing space; FindLanguageFile is not called again, so text rereads the
    // file.
    create("Kvilant2.lng", Codec::toCp1251(u8("[-MESSAGES-]\r\nRSCAPTION=\"Квилант - \"\r\n")));
    EXPECT_EQ(lang.text(Msg::rsCaption), u8("Квилант - "));
}

TEST_F(LanguageFiles, FormatFallsBackWhenTheFileTextDoesNotFit)
{
    TLanguage lang(program());
    // rsQstNumber keeps two integer conversions and is used as written; rsQuestCount gives %s
    // where its default takes a number, so format uses the default text.
    create("Kvilant2.lng", "[-Messages-]\r\nrsQstNumber=No. %d of %d\r\nrsQuestCount=%s\r\n");
    ASSERT_TRUE(lang.FindLanguageFile());
    EXPECT_EQ(lang.format(Msg::rsQstNumber, {2LL, 10LL}), QStringLiteral("No. 2 of 10"));
    EXPECT_EQ(lang.format(Msg::rsQuestCount, {3LL}), u8("Общее количество вопросов: 3"));
}

// A text shown without formatting falls back as well: a conversion the
// default does not have would be shown as it is.
TEST_F(LanguageFiles, TextsFallBackWhenTheirConversionsDiffer)
{
    TLanguage lang(program());
    create("Kvilant2.lng", "[-Messages-]\r\nrsConfirmClose=Really quit, %s?\r\n"
                           "rsTopics=on %d topics\r\nrsFinished=You finished 100%\r\n"
                           "rsCaption=Kvilant II - \r\n");
    ASSERT_TRUE(lang.FindLanguageFile());
    // The first three file texts carry conversions their defaults lack, so each default is
    // returned; rsCaption has none and is used.
    EXPECT_EQ(lang.text(Msg::rsConfirmClose), defaultMessage(Msg::rsConfirmClose));
    // GetMessage takes the key by name and a fallback; "on %d topics" has a conversion the
    // fallback lacks, so the fallback comes back.
    EXPECT_EQ(lang.GetMessage(QStringLiteral("rsTopics"), u8("по теме:")), u8("по теме:"));
    EXPECT_EQ(lang.text(Msg::rsFinished), defaultMessage(Msg::rsFinished));
    EXPECT_EQ(lang.text(Msg::rsCaption), QStringLiteral("Kvilant II -"));
}

// Locales that mean no translation look for no file, not even the ".lng".
TEST_F(LanguageFiles, NoFileUnderTheCLocale)
{
    // An empty abbreviation stands for a locale with no translation.
    Locale c;
    c.languageAbbreviation.clear();
    Locale::setCurrent(c);
    create("Kvilant2.lng");
    TLanguage lang(program());
    EXPECT_FALSE(lang.FindLanguageFile());
}

TEST(LanguageSeparator, BlankStoresSlash)
{
    TLanguage lang(QStringLiteral("/nowhere/Kvilant2"));
    // A separator of blanks only is stored as "/"; one with any other character keeps its spaces.
    lang.setSeparator(QStringLiteral("   "));
    EXPECT_EQ(lang.Separator(), QStringLiteral("/"));
    lang.setSeparator(QStringLiteral(" . "));
    EXPECT_EQ(lang.Separator(), QStringLiteral(" . "));
}

TEST(MessageTable, EveryMessageHasItsRowAndItsKey)
{
    // Each row's id must equal its index, and each key must start with "rs".
    for (size_t i = 0; i < Messages.entries.size(); ++i) {
        EXPECT_EQ(size_t(Messages.entries[i].id), i);
        EXPECT_TRUE(QString::fromUtf16(Messages.entries[i].key).startsWith(QStringLiteral("rs")));
    }
}

} // namespace

namespace {

// The English language file as built, for every English name it ships under:
// every message translated, each with the conversions of its default.
TEST(EnglishLanguageFile, TranslatesEveryMessageWithMatchingConversions)
{
    // The three English names are loaded by setLanguageFile, not found through the locale search.
    for (const char* name : {"Kvilant2.ENU", "Kvilant2.ENG", "Kvilant2.EN"}) {
        SCOPED_TRACE(name);
        TLanguage lang(QStringLiteral("/nowhere/Kvilant2"));
        lang.setLanguageFile(QStringLiteral(KV2_BINARY_DIR "/share/kvilant2/") +
                             QString::fromLatin1(name));
        ASSERT_TRUE(QFileInfo::exists(lang.LanguageFile()));
        for (const MessageInfo& info : Messages.entries) {
            const QString key = QString::fromUtf16(info.key);
            // The file's own text: GetMessage would fall back from a text
            // that does not fit.
            const QString text =
                Profile(lang.LanguageFile()).readString(QStringLiteral("-Messages-"), key, {});
            SCOPED_TRACE(key.toStdString());
            EXPECT_FALSE(text.isEmpty());
            EXPECT_EQ(conversionKinds(text), conversionKinds(defaultMessage(info.id)));
            // Only these three formats may equal their defaults; every other file text must differ
            // from its default.
            if (key != QLatin1String("rsStatFmt") && key != QLatin1String("rsTimeFmt") &&
                key != QLatin1String("rsDateFmt")) {
                EXPECT_NE(text, defaultMessage(info.id));
            }
        }
    }
}

} // namespace
