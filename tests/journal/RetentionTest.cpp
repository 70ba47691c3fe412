/*
 * Opening a LessonJournal with a retention in days must delete lessons begun longer ago than that,
 * and compact the file only when much of it is left free. Each case writes an "old" and a "recent"
 * lesson with payloads padded by 2000 bytes through a journal opened with retention 0. It then
 * ages the old lesson through a direct SQL update and reopens the file with the case's retention.
 * The titles left, the opening's deletedLessons count, SQLite's freelist_count and the file size
 * are compared with the case's expectations.
 */
#include "JournalFixture.h"

#include <server/journal/LessonJournal.h>

#include <QFileInfo>

#include <gtest/gtest.h>

using namespace Server;
using JournalFixture::event;
using JournalFixture::Place;
using JournalFixture::Sql;
using Kind = JournalEvent::Kind;

namespace {

struct RetentionCase
{
    const char* name;
    int retentionDays;
    int oldLessonAgeDays;
    // The old lesson's share of the file: a large one leaves the file
    // mostly free once it is deleted.
    int oldEvents;
    int recentEvents;
    bool oldKept;
    bool vacuumed;
};

void PrintTo(const RetentionCase& c, std::ostream* os)
{
    *os << c.name;
}

class JournalRetention : public ::testing::TestWithParam<RetentionCase>
{
};

TEST_P(JournalRetention, DeletesOldLessonsAndVacuumsASparseFile)
{
    const RetentionCase& c = GetParam();
    Place place;
    {
        // Retention 0 keeps everything, as the NoneKeepsEverything case shows, so this first open
        // deletes nothing.
        LessonJournal journal(place.path(), 0);
        journal.beginLesson(QStringLiteral("old"));
        for (int n = 0; n < c.oldEvents; ++n) {
            JournalEvent e = event(n, Kind::Updated);
            e.payload += QByteArray(2000, 'o');
            journal.record(e);
        }
        journal.beginLesson(QStringLiteral("recent"));
        for (int n = 0; n < c.recentEvents; ++n) {
            JournalEvent e = event(n, Kind::Updated);
            e.payload += QByteArray(2000, 'r');
            journal.record(e);
        }
    }
    // Only the old lesson's start is moved back, to the case's age in days.
    Sql(place.path())
        .exec(QStringLiteral("UPDATE lessons SET start_ms = %1 WHERE title = 'old'")
                  .arg(JournalFixture::daysAgo(c.oldLessonAgeDays)));
    const qint64 sizeBefore = QFileInfo(place.path()).size();

    QStringList titles;
    {
        LessonJournal journal(place.path(), c.retentionDays);
        EXPECT_EQ(journal.opening().deletedLessons, c.oldKept ? 0 : 1);
        for (const LessonInfo& lesson : journal.lessons())
            titles.append(lesson.title);
        EXPECT_EQ(journal.events(journal.latestLesson()->id).size(), std::size_t(c.recentEvents));
    }
    EXPECT_EQ(titles, c.oldKept ? QStringList({QStringLiteral("old"), QStringLiteral("recent")})
                                : QStringList({QStringLiteral("recent")}));
    // freelist_count is the number of unused pages in the file; a VACUUM leaves it at 0.
    const qint64 freePages = Sql(place.path()).number(QStringLiteral("PRAGMA freelist_count"));
    if (c.vacuumed) {
        EXPECT_EQ(freePages, 0);
        EXPECT_LT(QFileInfo(place.path()).size(), sizeBefore / 2);
    } else if (!c.oldKept) {
        EXPECT_GT(freePages, 0) << "a little free room is not worth a VACUUM";
    }
}

// 91 days against a 90-day retention is deleted and 89 is kept; in the last case 400 of the 420
// padded events belong to the deleted lesson, which leaves the file mostly free, so it is vacuumed
// to under half its size.
INSTANTIATE_TEST_SUITE_P(
    Cases, JournalRetention,
    ::testing::Values(RetentionCase{"OlderThanTheRetentionGoes", 90, 91, 20, 200, false, false},
                      RetentionCase{"WithinTheRetentionStays", 90, 89, 20, 200, true, false},
                      RetentionCase{"NoneKeepsEverything", 0, 4000, 20, 20, true, false},
                      RetentionCase{"AMostlyFreeFileIsVacuumed", 30, 31, 400, 20, false, true}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
