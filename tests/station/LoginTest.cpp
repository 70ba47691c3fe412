/*
 * Exercises the functions a station uses between login and the start of work, mostly as
 * parameterized tables with each case named after the rule it shows. The login rules take typed
 * text and return whether work may start or which character a keystroke becomes. The quick-start
 * helpers turn a comma text into file names and back, and file names into the indexes of ticked
 * topics. The NamesList, Locations and topic tests work on real files in temporary folders. For
 * Locations they set KVILANT_HOME and the current folder and restore them afterwards.
 */
#include "TestUtil.h"

#include <foundation/Codec.h>
#include <foundation/Error.h>
#include <foundation/Identity.h>
#include <station/engine/Locations.h>
#include <station/engine/LoginRules.h>
#include <station/engine/NamesList.h>
#include <station/engine/QuickStart.h>
#include <station/engine/SetupOptions.h>
#include <station/engine/Topics.h>

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

using namespace Station;
using TestUtil::readAll;
using TestUtil::u8;
using TestUtil::writeAll;

namespace {

// typed is UTF-8 text, ticked says whether a topic is ticked, and allowed is the expected verdict.
struct StartCase
{
    const char* name;
    const char* typed;
    bool ticked;
    bool allowed;
};

class StartRule : public ::testing::TestWithParam<StartCase>
{
};

TEST_P(StartRule, NameAndTicks)
{
    EXPECT_EQ(startAllowed(u8(GetParam().typed), GetParam().ticked), GetParam().allowed);
}

// After trimming, the name needs a second word and a first word of at least three characters, "Яна
// Л" shows five characters in all are too few, and a topic must be ticked.
INSTANTIATE_TEST_SUITE_P(
    Login, StartRule,
    ::testing::Values(StartCase{"FirstWordOfThree", "Яна Ли", true, true},
                      StartCase{"NoTopicTicked", "Яна Ли", false, false},
                      StartCase{"FirstWordOfTwo", "Ян Ли", true, false},
                      StartCase{"FirstWordOfTwoButLong", "Ян Лиходеев", true, false},
                      StartCase{"OneLongWord", "Константинопольский", true, false},
                      StartCase{"FiveCharacters", "Яна Л", true, false},
                      StartCase{"BlanksAroundAreTrimmed", "   Яна Ли   ", true, true},
                      StartCase{"TrimmedToOneWord", "  Иванова  ", true, false},
                      StartCase{"DoubleBlankInside", "Яна  Ли", true, true},
                      StartCase{"Empty", "", true, false}),
    [](const auto& info) { return std::string(info.param.name); });

// caret is the insert position within text.
struct TypingCase
{
    const char* name;
    const char* text;
    int caret;
    char16_t typed;
    char16_t result; // 0: dropped
};

class TypingFilter : public ::testing::TestWithParam<TypingCase>
{
};

// filterTyped returns the character to insert, or nothing when the keystroke is dropped.
TEST_P(TypingFilter, TypedCharacter)
{
    const TypingCase& c = GetParam();
    const std::optional<QChar> result = filterTyped(u8(c.text), c.caret, QChar(c.typed));
    if (c.result == 0)
        EXPECT_FALSE(result.has_value());
    else
        EXPECT_EQ(result, QChar(c.result));
}

// A letter at the start or after a blank is capitalized, ё and Latin letters included. A second
// blank is dropped, while letters inside a word, digits and a first blank pass unchanged.
INSTANTIATE_TEST_SUITE_P(
    Login, TypingFilter,
    ::testing::Values(TypingCase{"CyrillicAtTheStart", "", 0, u'и', u'И'},
                      TypingCase{"YoAtTheStart", "", 0, u'ё', u'Ё'},
                      TypingCase{"LatinAtTheStart", "", 0, u'p', u'P'},
                      TypingCase{"InFrontOfText", "ванов", 0, u'и', u'И'},
                      TypingCase{"AfterABlank", "Иванов ", 7, u'п', u'П'},
                      TypingCase{"BlankAfterABlank", "Иванов ", 7, u' ', 0},
                      TypingCase{"InsideAWord", "Иван", 4, u'О', u'О'},
                      TypingCase{"LowerInsideAWord", "Иван", 4, u'о', u'о'},
                      TypingCase{"FirstBlank", "Иванов", 6, u' ', u' '},
                      TypingCase{"AfterABlankInTheMiddle", "Иванов Петр", 7, u'с', u'С'},
                      TypingCase{"DigitAfterABlank", "Иванов ", 7, u'2', u'2'}),
    [](const auto& info) { return std::string(info.param.name); });

struct CommaCase
{
    const char* name;
    const char* text;
    std::vector<const char*> items;
};

class CommaText : public ::testing::TestWithParam<CommaCase>
{
};

TEST_P(CommaText, Items)
{
    QStringList items;
    for (const char* item : GetParam().items)
        items.append(u8(item));
    EXPECT_EQ(parseCommaText(u8(GetParam().text)), items);
}

// Blanks and commas both separate unless quoted, and a doubled quote inside quotes is one quote.
// An unclosed quote runs to the end, an empty quoted item or one between two commas is kept as an
// empty name, and empty input gives no items.
INSTANTIATE_TEST_SUITE_P(
    QuickStart, CommaText,
    ::testing::Values(
        CommaCase{"Commas", "A.QST,B.QSZ", {"A.QST", "B.QSZ"}},
        CommaCase{"Blanks", "A.QST B.QSZ", {"A.QST", "B.QSZ"}},
        CommaCase{"BlanksAroundCommas", "  A.QST ,  B.QSZ  ", {"A.QST", "B.QSZ"}},
        CommaCase{"QuotedBlankAndComma", "\"A B.QST\",\"C,D.QSZ\"", {"A B.QST", "C,D.QSZ"}},
        CommaCase{"DoubledQuote", "\"say \"\"hi\"\".QST\"", {"say \"hi\".QST"}},
        CommaCase{"EmptyQuoted", "\"\"", {""}},
        CommaCase{"EmptyBetweenCommas", "A,,B", {"A", "", "B"}},
        CommaCase{"UnclosedQuoteRunsToTheEnd", "\"A B", {"A B"}},
        CommaCase{"Cyrillic", "Дроби.QST,\"Фигуры 5.QSZ\"", {"Дроби.QST", "Фигуры 5.QSZ"}},
        CommaCase{"Nothing", "", {}}),
    [](const auto& info) { return std::string(info.param.name); });

// What a quick-start save writes, and that it reads back as the names.
TEST(QuickStart, CommaTextQuotesOnlyWhatNeedsIt)
{
    // The names to save and the exact text commaText must produce for them.
    struct Case
    {
        std::vector<const char*> names;
        const char* text;
    };
    // A name with a blank, tab, comma or quote is quoted, and so is an empty name, while plain
    // names, Cyrillic included, stay bare. Each text must also parse back to its names.
    for (const Case& c : {Case{{"A B.QST", "C.QSZ"}, "\"A B.QST\",C.QSZ"},
                          Case{{"say \"hi\".QST"}, "\"say \"\"hi\"\".QST\""},
                          Case{{"C,D.QSZ", "Дроби.QST"}, "\"C,D.QSZ\",Дроби.QST"},
                          Case{{"TAB\t.QST"}, "\"TAB\t.QST\""},
                          Case{{""}, "\"\""},
                          Case{{}, ""}}) {
        QStringList names;
        for (const char* name : c.names)
            names.append(u8(name));
        EXPECT_EQ(commaText(names), u8(c.text));
        EXPECT_EQ(parseCommaText(commaText(names)), names) << c.text;
    }
}

// The server list shows "." for this computer and every other by name,
// each once.
TEST(SetupServers, EntriesFromReplyAddresses)
{
    // The host name is compared with this computer's without regard to case, so testpc becomes
    // ".". A repeat is dropped, keeping first-seen order, and an address holding only a host still
    // gives its name.
    const QStringList addresses{QStringLiteral("\\\\OTHERPC\\mailslot\\kv2stat\\srvr"),
                                QStringLiteral("\\\\testpc\\mailslot\\kv2stat\\srvr"),
                                QStringLiteral("\\\\OTHERPC\\mailslot\\kv2stat\\srvr"),
                                QStringLiteral("\\\\BARE")};
    EXPECT_EQ(serverEntries(addresses, QStringLiteral("TESTPC")),
              (QStringList{QStringLiteral("OTHERPC"), QStringLiteral("."), QStringLiteral("BARE")}));
}

TEST(SetupOptionsFolder, SlashAppendedUnlessThere)
{
    // A trailing backslash counts as already ending the path, and an empty path stays empty rather
    // than becoming "/".
    EXPECT_EQ(statisticsFolder(QStringLiteral("/srv/stat")), QStringLiteral("/srv/stat/"));
    EXPECT_EQ(statisticsFolder(QStringLiteral("/")), QStringLiteral("/"));
    EXPECT_EQ(statisticsFolder(QStringLiteral("C:\\Stat\\")), QStringLiteral("C:\\Stat\\"));
    EXPECT_EQ(statisticsFolder(QString()), QString());
}

// Each topic carries only a file name, which is all the quick-start matching uses.
QList<Topic> topics(std::initializer_list<const char*> names)
{
    QList<Topic> list;
    for (const char* name : names)
        list.append(Topic{QString::fromLatin1(name), QString()});
    return list;
}

struct TickCase
{
    const char* name;
    const char* files;
    QList<int> ticked;
};

class QuickStartFiles : public ::testing::TestWithParam<TickCase>
{
};

TEST_P(QuickStartFiles, TicksTheTopicsNamed)
{
    // The indexes 0 to 5 that the cases expect refer to this list.
    const QList<Topic> list = topics({"A.QST", "AA.QST", "A B.QST", "X.QST", "Y.QSZ", "BA.QST"});
    EXPECT_EQ(quickStartTicks(list, QString::fromLatin1(GetParam().files)), GetParam().ticked);
}

// Names match whole and without regard to case, and .QST and .QSZ of one base name pick the same
// topic. The indexes follow list order, and an unquoted blank splits a name into two items that
// match nothing.
INSTANTIATE_TEST_SUITE_P(
    QuickStart, QuickStartFiles,
    ::testing::Values(TickCase{"WholeNamesOnly", "A.QST", {0}},
                      TickCase{"NoSubstringOfAName", "BA.QST", {5}},
                      TickCase{"WithoutRegardToCase", "a.qst,y.qsz", {0, 4}},
                      TickCase{"CompiledFileNamesItsSource", "X.QSZ", {3}},
                      TickCase{"SourceNamesItsCompiledFile", "Y.QST", {4}},
                      TickCase{"QuotedNameWithABlank", "\"A B.QST\",X.QST", {2, 3}},
                      TickCase{"UnquotedNameWithABlankIsTwoItems", "A B.QST", {}},
                      TickCase{"ListOrderWhateverTheItemsOrder", "Y.QSZ,A.QST", {0, 4}},
                      TickCase{"ExtensionMustMatchAsWell", "A.QS,A,A.QSTX", {}},
                      TickCase{"Nothing", "", {}}),
    [](const auto& info) { return std::string(info.param.name); });

class Names : public ::testing::Test
{
protected:
    // Each test gets a fresh configuration file in its own temporary folder.
    QString path() const { return m_dir.filePath(QStringLiteral("Kvilant2.ini")); }
    QTemporaryDir m_dir;
};

TEST_F(Names, ReadSortedWithoutRegardToCaseEachOnce)
{
    // Count says 6, but key 3 is empty and is skipped, and ПЕТРОВ ИВАН repeats key 1 and is
    // dropped. Ёлкин lands between Борисов and петров, so the order is not by raw code points,
    // where Ё comes before А.
    writeAll(path(), Foundation::Codec::toCp1251(
                         u8("[Options]\r\nMode=1\r\n[Families]\r\nCount=6\r\n1=петров Иван\r\n"
                            "2=Алексеева Ольга\r\n3=\r\n4=Ёлкин Андрей\r\n5=ПЕТРОВ ИВАН\r\n"
                            "6=Борисов Глеб\r\n")));
    const NamesList list = NamesList::read(Foundation::Configuration(path()));
    EXPECT_EQ(list.names(), (QStringList{u8("Алексеева Ольга"), u8("Борисов Глеб"),
                                         u8("Ёлкин Андрей"), u8("петров Иван")}));
}

TEST_F(Names, CountReadsNoFurtherThanTheKeysThereAre)
{
    // A huge Count reads only the keys 1 and 2 that exist, and a negative Count reads none even
    // though key 1 is there.
    writeAll(path(), "[Families]\r\nCount=2000000000\r\n1=Ivanov Petr\r\n2=Abramov Ivan\r\n");
    EXPECT_EQ(NamesList::read(Foundation::Configuration(path())).names(),
              (QStringList{QStringLiteral("Abramov Ivan"), QStringLiteral("Ivanov Petr")}));
    writeAll(path(), "[Families]\r\nCount=-3\r\n1=Ivanov Petr\r\n");
    EXPECT_TRUE(NamesList::read(Foundation::Configuration(path())).names().isEmpty());
}

// add returns the index where the name landed, or -1 for a name already present in any case:
// Петров 0, Алексеева 0 in front of it, борисов 1, ПЕТРОВ иван -1.
TEST_F(Names, AddedOnceAtTheSortedPlace)
{
    NamesList list;
    EXPECT_EQ(list.add(u8("Петров Иван")), 0);
    EXPECT_EQ(list.add(u8("Алексеева Ольга")), 0);
    EXPECT_EQ(list.add(u8("борисов Глеб")), 1);
    EXPECT_EQ(list.add(u8("ПЕТРОВ иван")), -1);
    EXPECT_TRUE(list.contains(u8("алексеева ольга")));
    EXPECT_EQ(list.names(),
              (QStringList{u8("Алексеева Ольга"), u8("борисов Глеб"), u8("Петров Иван")}));
}

// The section moves to the end of the file.
TEST_F(Names, WrittenAsTheSectionAfreshKeepingTheRest)
{
    // The section holds keys 1 and 3 with Count 3. After one name is added, it is rewritten after
    // [Options] with keys 1 to 3 in sorted order and a blank line before it, and the comment and
    // [Options] are kept.
    writeAll(path(), Foundation::Codec::toCp1251(
                         u8("; teacher's note\r\n[Families]\r\nCount=3\r\n1=Старый Ученик\r\n"
                            "3=Юдин Яков\r\n[Options]\r\nMode=1\r\n")));
    const Foundation::Configuration configuration(path());
    NamesList list = NamesList::read(configuration);
    list.add(u8("Андреев Пётр"));
    list.write(configuration);
    EXPECT_EQ(readAll(path()),
              Foundation::Codec::toCp1251(
                  u8("; teacher's note\r\n[Options]\r\nMode=1\r\n\r\n[Families]\r\nCount=3\r\n"
                     "1=Андреев Пётр\r\n2=Старый Ученик\r\n3=Юдин Яков\r\n")));
}

TEST_F(Names, FileThatCannotBeWrittenRaisesTheError)
{
    // The path lies in folders that do not exist, so write must throw Foundation::Error whose
    // message names the path.
    const QString missing = m_dir.filePath(QStringLiteral("no/such/folder/quick.kqs"));
    NamesList list;
    list.add(QStringLiteral("Ivanov Petr"));
    try {
        list.write(Foundation::Configuration(missing));
        FAIL() << "no error";
    } catch (const Foundation::Error& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Unable to write to ") + missing);
    }
}

// KVILANT_HOME names the program folder, as the tests' program folders do.
class StationLocations : public ::testing::Test
{
protected:
    // Set before any test body calls Locations::fix and unset in the destructor; the application
    // name stays set.
    StationLocations()
    {
        qputenv("KVILANT_HOME", m_dir.path().toUtf8());
        QCoreApplication::setApplicationName(QStringLiteral("Kvilant2"));
    }
    ~StationLocations() override { qunsetenv("KVILANT_HOME"); }
    QString folder() const { return m_dir.path() + u'/'; }
    QTemporaryDir m_dir;
};

TEST_F(StationLocations, ConfigurationBesideTheProgramStatisticsInTheDataFolder)
{
    // With no arguments the configuration sits beside the program and statistics go to the
    // identity's data folder.
    const Locations locations = Locations::fix({});
    EXPECT_EQ(locations.ProgramFolder, folder());
    EXPECT_EQ(locations.ConfigurationFile, folder() + QStringLiteral("Kvilant2.ini"));
    EXPECT_FALSE(locations.QuickStart);
    EXPECT_EQ(locations.StatisticsFolder, Foundation::Identity::dataFolder());
}

TEST_F(StationLocations, ConfigurationFoundWithoutRegardToCaseStatisticsFromUsePath)
{
    // The upper-case file name is accepted, and its UsePath replaces the data folder.
    writeAll(folder() + QStringLiteral("KVILANT2.INI"), "[Options]\r\nUsePath=/srv/stat/\r\n");
    const Locations locations = Locations::fix({});
    EXPECT_EQ(locations.ConfigurationFile, folder() + QStringLiteral("KVILANT2.INI"));
    EXPECT_EQ(locations.StatisticsFolder, QStringLiteral("/srv/stat/"));
}

TEST_F(StationLocations, QuickStartFileExpandedToAFullPath)
{
    QTemporaryDir work;
    writeAll(work.filePath(QStringLiteral("lesson.kqs")), "[Options]\r\nUsePath=/srv/lesson/\r\n");
    // fix resolves the relative file name against the current folder, so the folder is switched
    // only around the call.
    const QString saved = QDir::currentPath();
    QDir::setCurrent(work.path());
    const Locations locations =
        Locations::fix({QStringLiteral("lesson.kqs"), QStringLiteral("ignored")});
    QDir::setCurrent(saved);
    // The quick-start file becomes the configuration, and its UsePath sets the statistics folder.
    EXPECT_TRUE(locations.QuickStart);
    EXPECT_EQ(locations.ConfigurationFile, work.filePath(QStringLiteral("lesson.kqs")));
    EXPECT_EQ(locations.StatisticsFolder, QStringLiteral("/srv/lesson/"));
}

TEST(TopicList, SortedByNameWithoutRegardToCase)
{
    // b.qst and B.QSZ share a base name and only b.qst is listed; the file contents play no part.
    QTemporaryDir dir;
    for (const char* name : {"b.qst", "A.QST", "c.QSZ", "B.QSZ"})
        writeAll(dir.filePath(QString::fromLatin1(name)), "x");
    QStringList names;
    for (const Topic& t : listTopics(dir.path()))
        names.append(t.FileName);
    EXPECT_EQ(names, (QStringList{QStringLiteral("A.QST"), QStringLiteral("b.qst"),
                                  QStringLiteral("c.QSZ")}));
}

TEST(TopicList, FolderThatCannotBeListedHasNoTopics)
{
    // A missing path, a plain file and a folder without permissions all give an empty list rather
    // than an error.
    QTemporaryDir dir;
    writeAll(dir.filePath(QStringLiteral("file")), "x");
    EXPECT_TRUE(listTopics(dir.filePath(QStringLiteral("missing"))).isEmpty());
    EXPECT_TRUE(listTopics(dir.filePath(QStringLiteral("file"))).isEmpty());
    if (::geteuid() != 0) { // root lists any folder
        const QString closed = dir.filePath(QStringLiteral("closed"));
        QDir().mkdir(closed);
        writeAll(closed + QStringLiteral("/A.QST"), "x");
        // Takes every permission away so the folder cannot be listed.
        QFile::setPermissions(closed, QFileDevice::Permissions());
        EXPECT_TRUE(listTopics(closed).isEmpty());
        // Gives the permissions back so QTemporaryDir can remove the folder.
        QFile::setPermissions(closed, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
}

} // namespace
