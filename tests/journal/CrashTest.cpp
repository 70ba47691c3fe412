#include "JournalFixture.h"
#include "ProbeEvents.h"

#include <server/journal/LessonJournal.h>

#include <QProcess>

#include <gtest/gtest.h>

using namespace Server;
using JournalFixture::Place;
using JournalFixture::waitUntil;

namespace {

struct Progress
{
    quint32 event;
    qint64 printedAtMs;
};

// The probe's "recorded N TIME" lines among LINES.
QList<Progress> progress(const QList<QByteArray>& lines)
{
    QList<Progress> out;
    for (const QByteArray& line : lines) {
        const QList<QByteArray> words = line.trimmed().split(' ');
        if (words.size() == 3 && words[0] == "recorded")
            out.append({words[1].toUInt(), words[2].toLongLong()});
    }
    return out;
}

// A server killed with SIGKILL in the middle of a lesson: the database
// opens as it is, and every event recorded more than a second before the
// kill is in it, in order, with nothing missing before the last one kept.
TEST(JournalCrash, KillNineKeepsEveryEventOlderThanASecond)
{
    Place place;
    QProcess probe;
    probe.start(QStringLiteral(JOURNAL_PROBE), {place.path()});
    ASSERT_TRUE(probe.waitForStarted());
    QByteArray out;
    const auto lines = [&] {
        out += probe.readAllStandardOutput();
        return out.split('\n');
    };
    // Long enough for several batches to be committed and one to be on
    // its way when the kill comes.
    ASSERT_TRUE(waitUntil(
        [&] {
            const QList<Progress> seen = progress(lines());
            return seen.size() > 1 && seen.back().printedAtMs - seen.front().printedAtMs >= 1500;
        },
        20000))
        << probe.readAllStandardError().toStdString();
    probe.kill();
    const qint64 killedAtMs = QDateTime::currentMSecsSinceEpoch();
    ASSERT_TRUE(probe.waitForFinished());
    ASSERT_EQ(probe.exitStatus(), QProcess::CrashExit);

    const QList<QByteArray> all = lines();
    ASSERT_TRUE(all.front().startsWith("lesson "));
    const qint64 lesson = all.front().mid(7).toLongLong();
    quint32 olderThanASecond = 0;
    for (const Progress& p : progress(all)) {
        if (p.printedAtMs <= killedAtMs - 1000)
            olderThanASecond = p.event;
    }
    ASSERT_GT(olderThanASecond, 0u);

    LessonJournal journal(place.path());
    EXPECT_EQ(journal.opening().problem, LessonJournal::Problem::None)
        << journal.opening().reason.toStdString();
    const std::vector<JournalEvent> kept = journal.events(lesson);
    ASSERT_GT(kept.size(), std::size_t(olderThanASecond))
        << "lost events recorded more than a second before the kill";
    for (std::size_t n = 0; n < kept.size(); ++n) {
        ASSERT_EQ(kept[n].sessionId, n);
        ASSERT_EQ(kept[n].payload, probePayload(quint32(n)));
    }
    RecordProperty("events_kept", int(kept.size()));
    RecordProperty("events_required", int(olderThanASecond) + 1);
}

} // namespace
