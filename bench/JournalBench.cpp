// The lesson journal under a very large lesson: N sessions (5,000) each
// opened, given R answer reports (40) of about 200 characters, and closed,
// recorded as the server endpoint records them (the object-stream bytes of
// real messages), the reports of all sessions interleaved as a class sends
// them. It prints what record() costs the calling thread, how long the
// worker takes to commit everything, the file's size, how long opening the
// file again takes (with its integrity check), and how long reading the
// lesson back takes: the rows alone, and the rows decoded into messages as
// a replay at start does. Nothing goes to the network.
//
//   bench_journal [--sessions N] [--reports R] [--folder DIR]
#include <foundation/ByteStream.h>
#include <server/journal/LessonJournal.h>
#include <statistics/Scorehaller.h>
#include <statistics/StatMessages.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <numeric>
#include <time.h>
#include <vector>

using namespace Statistics;
using Server::JournalEvent;
using Server::LessonJournal;

namespace {

struct Settings
{
    int sessions = 5000;
    int reports = 40;
    QString folder;
};

Settings parse(const QStringList& args)
{
    Settings out;
    for (qsizetype i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == QLatin1String("--sessions"))
            out.sessions = qBound(1, args[i + 1].toInt(), int(SessionBook::MaxSessions));
        else if (args[i] == QLatin1String("--reports"))
            out.reports = qBound(1, args[i + 1].toInt(), int(SessionBook::MaxReportsPerSession));
        else if (args[i] == QLatin1String("--folder"))
            out.folder = args[i + 1];
    }
    return out;
}

QByteArray record(const TStatMessage& message)
{
    Foundation::OutStream stream;
    message.SaveToStream(stream);
    return stream.data();
}

JournalEvent event(JournalEvent::Kind kind, int session, const TStatMessage& message)
{
    JournalEvent e;
    e.kind = kind;
    e.arrived = QDateTime::currentDateTime();
    e.computer = QStringLiteral("PC%1").arg(session % 250, 3, 10, QLatin1Char('0'));
    e.sessionId = 0x5EED0000u + std::uint32_t(session);
    e.payload = record(message);
    return e;
}

// The lesson in the order a class sends it: every start, then each round
// of answers across all sessions, then every end.
std::vector<JournalEvent> lesson(const Settings& settings, qsizetype& reportChars)
{
    std::vector<JournalEvent> out;
    out.reserve(std::size_t(settings.sessions) * std::size_t(settings.reports + 2));
    for (int s = 0; s < settings.sessions; ++s) {
        TSMSessionInit init;
        init.PupilName = QString::fromUtf8("Ученик %1").arg(s, 5, 10, QLatin1Char('0'));
        init.Mode = QStringLiteral("K");
        init.Topics = QString::fromUtf8("Дроби, Проценты");
        init.Sender = QStringLiteral("\\\\PC%1\\mailslot\\kv2stat\\clnt").arg(s % 250);
        out.push_back(event(JournalEvent::Kind::Opened, s, init));
    }
    const QString details =
        QString::fromUtf8("Вопрос %1. Какой газ преобладает в атмосфере Земли?\r\n"
                          "  [+] Азот  [-] Кислород  [-] Углекислый газ  [-] Аргон\r\n"
                          "Выбрано: Азот. Ответ верный. Баллы: 1 из 1. Время на ответ: 00:00:17. "
                          "Всего: %1 из %1\r\n");
    for (int r = 1; r <= settings.reports; ++r) {
        for (int s = 0; s < settings.sessions; ++s) {
            TSMSessionUpdate update;
            update.SessionId = 0x5EED0000u + std::uint32_t(s);
            update.QuestionNo = std::uint32_t(r);
            update.Points = r - (s % 3) * 0.25;
            update.MaxPoints = r;
            update.SchoolMark = QString::fromUtf8("хорошо");
            update.Details = details.arg(r);
            reportChars = update.Details.size();
            out.push_back(event(JournalEvent::Kind::Updated, s, update));
        }
    }
    for (int s = 0; s < settings.sessions; ++s) {
        TSMSessionDone done;
        done.SessionId = 0x5EED0000u + std::uint32_t(s);
        done.State = 1;
        out.push_back(event(JournalEvent::Kind::Done, s, done));
    }
    return out;
}

// CPU time of this thread: beside the clock time it tells a record() that
// worked long from one that waited for the processor or the lock.
qint64 threadCpuNs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return qint64(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

double ms(qint64 nanoseconds)
{
    return double(nanoseconds) / 1e6;
}

qint64 fileSize(const QString& path)
{
    return QFileInfo(path).size() + QFileInfo(path + QStringLiteral("-wal")).size();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Messages made here take their names from these, not from the system.
    qputenv("KVILANT_COMPUTER_NAME", "TEACHER");
    qputenv("KVILANT_USER_NAME", "teacher");
    registerStatisticsClasses();
    const Settings settings = parse(app.arguments());
    QTemporaryDir temporary(settings.folder.isEmpty()
                                ? QDir::tempPath() + QStringLiteral("/journal-XXXXXX")
                                : settings.folder + QStringLiteral("/journal-XXXXXX"));
    const QString path = temporary.filePath(QStringLiteral("scorehall.sqlite"));

    qsizetype reportChars = 0;
    const std::vector<JournalEvent> events = lesson(settings, reportChars);
    std::printf("%d sessions x %d reports of %lld characters: %zu events, in %s\n",
                settings.sessions, settings.reports, static_cast<long long>(reportChars),
                events.size(), qPrintable(QDir::toNativeSeparators(temporary.path())));

    qint64 lessonId = 0;
    {
        LessonJournal journal(path, 0);
        if (!journal.isOpen()) {
            std::fprintf(stderr, "no journal: %s\n", qPrintable(journal.opening().reason));
            return 1;
        }
        lessonId = journal.beginLesson(QStringLiteral("bench"));
        std::vector<qint64> takes;
        takes.reserve(events.size());
        QElapsedTimer all;
        all.start();
        QElapsedTimer one;
        qint64 longestCpuNs = 0;
        for (const JournalEvent& e : events) {
            const qint64 cpu = threadCpuNs();
            one.start();
            journal.record(e);
            takes.push_back(one.nsecsElapsed());
            longestCpuNs = std::max(longestCpuNs, threadCpuNs() - cpu);
        }
        journal.flush();
        const qint64 committedNs = all.nsecsElapsed();
        std::sort(takes.begin(), takes.end());
        std::printf("record(): %.2f us per event on average, median %.2f us, 99th percentile "
                    "%.2f us, longest %.3f ms (%.3f ms of it in this thread's CPU time)\n",
                    ms(std::accumulate(takes.begin(), takes.end(), qint64(0))) * 1000 /
                        double(events.size()),
                    ms(takes[takes.size() / 2]) * 1000, ms(takes[takes.size() * 99 / 100]) * 1000,
                    ms(takes.back()), ms(longestCpuNs));
        std::printf("everything committed %.0f ms after the first event: %.0f events a second; "
                    "%llu dropped\n",
                    ms(committedNs), double(events.size()) / (double(committedNs) / 1e9),
                    static_cast<unsigned long long>(journal.droppedEvents()));
    }
    std::printf("file: %.1f MiB\n", double(fileSize(path)) / (1024.0 * 1024.0));

    QElapsedTimer clock;
    clock.start();
    LessonJournal journal(path, LessonJournal::DefaultRetentionDays);
    const qint64 openNs = clock.nsecsElapsed();
    std::printf("opening it again (integrity check, retention): %.0f ms\n", ms(openNs));

    clock.restart();
    const std::vector<JournalEvent> read = journal.events(lessonId);
    const qint64 readNs = clock.nsecsElapsed();
    clock.restart();
    std::size_t decoded = 0;
    for (const JournalEvent& e : read) {
        Foundation::InStream stream(e.payload);
        decoded += readMessage(stream) ? 1 : 0;
    }
    const qint64 decodeNs = clock.nsecsElapsed();
    std::printf("reading the lesson back: %zu rows in %.0f ms; decoding them into messages "
                "%.0f ms more; replay %.0f ms in all (aim: under 2000 ms), %.2f times the rows "
                "alone\n",
                read.size(), ms(readNs), ms(decodeNs), ms(readNs + decodeNs),
                double(readNs + decodeNs) / double(readNs));
    if (read.size() != events.size() || decoded != events.size()) {
        std::fprintf(stderr, "read back %zu events, decoded %zu, recorded %zu\n", read.size(),
                     decoded, events.size());
        return 1;
    }
    return 0;
}
